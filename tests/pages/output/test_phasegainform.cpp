/*
 * Checks that PhaseGainForm shows channel 1's output record in its gain and bass-phase sliders,
 * fields and polarity button, and writes each edit back to the shared group image. Each test fills
 * the records with Put, builds the form on channel 1 with MakeForm, applies one edit through
 * Apply, and then compares the list of changed fields against the expected one. Channel 2 is
 * linked to channel 1 in init, so most edits must move it by the same amount within its limits,
 * while channel 3 is unlinked and must never change. The speaker type picks the gain scale: 40
 * codes per slider step for the subwoofer and 10 codes per step otherwise.
 */
#include "OutputTestSupport.h"
#include "pages/output/PhaseGainForm.h"
#include "widgets/CustomButton.h"
#include "widgets/NumSpin.h"
#include "widgets/PixmapSlider.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>


namespace {
// Speaker-type codes written into nCHType; the rows below show that the subwoofer type gets its
// own gain scale and that the bass type gets its own phase title.
constexpr int kChannel = 1;
constexpr int kFollower = 2;
constexpr int kUnlinked = 3;
constexpr int kSubwooferType = 22;
constexpr int kBassType = 3;
constexpr int kFullRangeType = 1;

// The part of an output record this form edits.
struct Strip {
    int gain;
    int on;
    int bassPhase;
    int phase;
};

// Writes only these four fields, narrowed to the record's 16- and 8-bit widths; the rest of the
// record keeps whatever it held.
void Put(int ch, const Strip &s)
{
    OutputData &rec = g_CurGroup.output[ch];
    rec.nGain = quint16(s.gain);
    rec.bOn = quint8(s.on);
    rec.nBassPhase = quint8(s.bassPhase);
    rec.nPhase = quint8(s.phase);
}
} // namespace

// Needed so that Strip can be a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(Strip)

class TestPhaseGainForm : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void edits_data();
    void edits();
    void showsTheChannel_data();
    void showsTheChannel();
    void slidersLightTheirLeftPart_data();
    void slidersLightTheirLeftPart();

private:
    void MakeForm(int speakerType);
    void Apply(const QString &edit);

    // Started in init and ended in cleanup, which fails the test unless end() returns 0.
    ShownForm<PhaseGainForm> m_shown;
};

void TestPhaseGainForm::init()
{
    InitOutputTest();
    m_shown.begin();
    // Links the channel with its follower only; kUnlinked stays out of the link, so any edit that
    // reaches it shows up as a c3 line.
    LinkChannels({kChannel, kFollower}, 3);
}

void TestPhaseGainForm::cleanup()
{
    QCOMPARE(m_shown.end(), 0);
}

void TestPhaseGainForm::MakeForm(int speakerType)
{
    // Set before the form is built and filled, since every check expects the form to show
    // kChannel's record.
    g_nCurRoute = kChannel;
    g_SYSData.nCHType[kChannel] = quint8(speakerType);
    auto *form = new PhaseGainForm;
    form->InitGainData();
    QVERIFY(m_shown.show(form));
}

// "gain-field <text>" and "phase-field <text>" typed and committed;
// "gain-slider <position>", "phase-slider <value>"; "plus", "minus" and
// "polarity" clicked.
void TestPhaseGainForm::Apply(const QString &edit)
{
    const QStringList words = edit.split(QLatin1Char(' '));
    const QString verb = words.value(0);
    // The field verbs pass the second word on as text, so a value such as 12.125 keeps its
    // fraction; only the slider verbs use this integer.
    const int value = words.value(1).toInt();
    if (verb == QLatin1String("gain-field"))
        TypeIntoField(m_shown.child<NumSpin>("spinBox_CH_Gain"), words.value(1));
    else if (verb == QLatin1String("phase-field"))
        TypeIntoField(m_shown.child<NumSpin>("spinBox_Phase"), words.value(1));
    else if (verb == QLatin1String("gain-slider"))
        m_shown.child<PixmapSlider>("QSlider_CH_Gain")->setValue(value, true);
    else if (verb == QLatin1String("phase-slider"))
        m_shown.child<PixmapSlider>("QSlider_Phase")->setValue(value, true);
    else if (verb == QLatin1String("plus"))
        QTest::mouseClick(m_shown.child<CustomButton>("QBtn_DelayAdd"), Qt::LeftButton);
    else if (verb == QLatin1String("minus"))
        QTest::mouseClick(m_shown.child<CustomButton>("QBtn_DelayRedu"), Qt::LeftButton);
    else if (verb == QLatin1String("polarity"))
        QTest::mouseClick(m_shown.child<QPushButton>("QBtn_Phase"), Qt::LeftButton);
    else
        QFAIL(qPrintable(QStringLiteral("unknown edit ") + edit));
}

void TestPhaseGainForm::edits_data()
{
    QTest::addColumn<int>("speakerType");
    QTest::addColumn<Strip>("own");
    QTest::addColumn<Strip>("follower");
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<int>("gainSlider");

    // Subwoofer scale: slider 12 times 40 gives code 480, and the follower moves by the same -120,
    // from 500 to 380.
    QTest::newRow("subwoofer: slider 12 writes 480")
        << kSubwooferType << Strip{600, 1, 20, 0} << Strip{500, 1, 20, 0} << "gain-slider 12"
        << QStringList{"c1 gain 480", "c2 gain 380"} << 12;
    // 485 divided by 40 is 12.125, and the slider takes the whole part, 12.
    QTest::newRow("subwoofer: a field value of 485 puts the slider at 12")
        << kSubwooferType << Strip{600, 1, 20, 0} << Strip{500, 1, 20, 0} << "gain-field 12.125"
        << QStringList{"c1 gain 485", "c2 gain 385"} << 12;
    // One step adds 40: 400 becomes 440, the slider shows 440/40 = 11, and the follower goes from
    // 500 to 540.
    QTest::newRow("subwoofer: plus steps 4 dB")
        << kSubwooferType << Strip{400, 1, 20, 0} << Strip{500, 1, 20, 0} << "plus"
        << QStringList{"c1 gain 440", "c2 gain 540"} << 11;
    QTest::newRow("slider steps of 1 dB")
        << kFullRangeType << Strip{600, 1, 20, 0} << Strip{300, 1, 20, 0} << "gain-slider 45"
        << QStringList{"c1 gain 450", "c2 gain 150"} << 45;
    // Code = 600 + 10 × dB, so -12 dB gives 480 and slider 48; the follower moves by -120, from
    // 590 to 470.
    QTest::newRow("typed dB, offset 600: -12.0 is code 480")
        << kFullRangeType << Strip{600, 1, 20, 0} << Strip{590, 1, 20, 0} << "gain-field -12"
        << QStringList{"c1 gain 480", "c2 gain 470"} << 48;
    // Adding 50 would take the follower from 590 to 640, so it stops at 600, the top code.
    QTest::newRow("a follower is held at 600")
        << kFullRangeType << Strip{500, 1, 20, 0} << Strip{590, 1, 20, 0} << "gain-slider 55"
        << QStringList{"c1 gain 550", "c2 gain 600"} << 55;
    // A follower already at 0 cannot move down, so no c2 line is expected; 299/10 gives slider 29.
    QTest::newRow("minus steps one code and held followers at 0")
        << kFullRangeType << Strip{300, 1, 20, 0} << Strip{0, 1, 20, 0} << "minus"
        << QStringList{"c1 gain 299"} << 29;
    QTest::newRow("a gain edit unmutes the channel and its muted followers")
        << kFullRangeType << Strip{600, 0, 20, 0} << Strip{600, 0, 20, 0} << "gain-slider 50"
        << QStringList{"c1 on 1", "c1 gain 500", "c2 on 1", "c2 gain 500"} << 50;
    // Slider 50 matches the stored 500, so neither the mute flag nor the follower changes.
    QTest::newRow("the same gain again writes nothing")
        << kFullRangeType << Strip{500, 0, 20, 0} << Strip{600, 0, 20, 0} << "gain-slider 50" << QStringList{}
        << 50;
    // The channel's bass phase moves by +10; the follower would reach 205 and is held at 200.
    QTest::newRow("bass phase: a follower at 195 stops at 200")
        << kBassType << Strip{600, 1, 100, 0} << Strip{600, 1, 195, 0} << "phase-slider 110"
        << QStringList{"c1 bass phase 110", "c2 bass phase 200"} << 60;
    // Typed 140 stores 90 on the channel, a move of -10; the follower would reach 15 and is held
    // at 20.
    QTest::newRow("bass phase typed: a follower at 25 stops at 20")
        << kBassType << Strip{600, 1, 100, 0} << Strip{600, 1, 25, 0} << "phase-field 140"
        << QStringList{"c1 bass phase 90", "c2 bass phase 20"} << 60;
    // The link does not carry polarity, so only the c1 phase changes.
    QTest::newRow("polarity inverts the channel only")
        << kFullRangeType << Strip{600, 1, 20, 0} << Strip{600, 1, 20, 0} << "polarity"
        << QStringList{"c1 phase 1"} << 60;
    QTest::newRow("polarity back to normal")
        << kFullRangeType << Strip{600, 1, 20, 1} << Strip{600, 1, 20, 1} << "polarity"
        << QStringList{"c1 phase 0"} << 60;
}

void TestPhaseGainForm::edits()
{
    QFETCH(int, speakerType);
    QFETCH(Strip, own);
    QFETCH(Strip, follower);
    QFETCH(QString, edit);
    QFETCH(QStringList, expected);
    QFETCH(int, gainSlider);
    Put(kChannel, own);
    Put(kFollower, follower);
    // The unlinked channel gets the follower's values, so an edit that leaks past the link shows
    // up as a c3 line.
    Put(kUnlinked, follower);
    MakeForm(speakerType);
    // Taken after the form is built, so anything written while the form loads is not counted as
    // part of the edit.
    const GroupData before = SnapshotCurrentGroup();

    Apply(edit);

    // The bass phase is the one field the shared change list leaves out.
    const auto changes = [&before] {
        QStringList list = ChangedSince(before);
        // These summary lines are dropped, so each row lists only the named fields.
        list.removeAll(QStringLiteral("c1 mix and later bytes"));
        list.removeAll(QStringLiteral("c2 mix and later bytes"));
        for (int ch : {kChannel, kFollower}) {
            const int phase = g_CurGroup.output[ch].nBassPhase;
            if (phase != before.output[ch].nBassPhase)
                list << QStringLiteral("c%1 bass phase %2").arg(ch).arg(phase);
        }
        return list;
    };
    // The step buttons report a moment after the click.
    QTRY_COMPARE(changes(), expected);
    const OutputData &now = g_CurGroup.output[kChannel];
    QCOMPARE(m_shown.child<PixmapSlider>("QSlider_CH_Gain")->value(), gainSlider);
    // The gain field's value is the raw code, not the dB shown in its text.
    QCOMPARE(m_shown.child<NumSpin>("spinBox_CH_Gain")->value(), int(now.nGain));
    QCOMPARE(m_shown.child<PixmapSlider>("QSlider_Phase")->value(), int(now.nBassPhase));
    QCOMPARE(m_shown.child<NumSpin>("spinBox_Phase")->value(), int(now.nBassPhase));
    auto *polarity = m_shown.child<QPushButton>("QBtn_Phase");
    QCOMPARE(polarity->isChecked(), now.nPhase != 0);
    // The button's checked state and its label both follow nPhase: one label for inverted and the
    // other for normal.
    QCOMPARE(polarity->text(), now.nPhase != 0 ? QString::fromUtf8("反相") : QString::fromUtf8("正相"));
}

void TestPhaseGainForm::showsTheChannel_data()
{
    QTest::addColumn<int>("speakerType");
    QTest::addColumn<bool>("locked");
    QTest::addColumn<int>("sliderMax");
    QTest::addColumn<int>("sliderValue");
    QTest::addColumn<QString>("gainText");
    QTest::addColumn<QString>("phaseText");
    QTest::addColumn<QString>("polarityText");
    QTest::addColumn<QString>("phaseTitle");
    // Own channel: gain 550, bass phase 65 (90 degrees), inverted.
    QTest::newRow("full range: dB with 600 as 0.0 dB") << kFullRangeType << false << 60 << 55 << "-5.0dB"
                                                        << "90°" << "反相" << "相位";
    QTest::newRow("bass channel: bass phase title") << kBassType << false << 60 << 55 << "-5.0dB" << "90°"
                                                    << "反相" << "低音相位";
    // 550 / 40 = 13.75 is shown as it is, and the slider keeps the whole part, 13 of 15.
    QTest::newRow("subwoofer: the code in steps of 40") << kSubwooferType << false << 15 << 13 << "13.75"
                                                        << "90°" << "反相" << "低音相位";
    // With g_bDataLocked set, the form shows the defaults rather than the record: 0.0 dB, 0° and
    // normal polarity.
    QTest::newRow("locked: the defaults") << kFullRangeType << true << 60 << 60 << "0.0dB" << "0°" << "正相"
                                          << "相位";
    QTest::newRow("locked subwoofer: slider at its top") << kSubwooferType << true << 15 << 15 << "15" << "0°"
                                                         << "正相" << "低音相位";
}

void TestPhaseGainForm::showsTheChannel()
{
    QFETCH(int, speakerType);
    QFETCH(bool, locked);
    QFETCH(int, sliderMax);
    QFETCH(int, sliderValue);
    QFETCH(QString, gainText);
    QFETCH(QString, phaseText);
    QFETCH(QString, polarityText);
    QFETCH(QString, phaseTitle);
    Put(kChannel, Strip{550, 1, 65, 1});
    g_bDataLocked = locked;
    MakeForm(speakerType);
    auto *slider = m_shown.child<PixmapSlider>("QSlider_CH_Gain");
    QCOMPARE(slider->maximum(), sliderMax);
    QCOMPARE(slider->value(), sliderValue);
    QCOMPARE(m_shown.child<NumSpin>("spinBox_CH_Gain")->text(), gainText);
    QCOMPARE(m_shown.child<NumSpin>("spinBox_Phase")->text(), phaseText);
    QCOMPARE(m_shown.child<QPushButton>("QBtn_Phase")->text(), polarityText);
    QCOMPARE(m_shown.child<QLabel>("label_phase_Title")->text(), phaseTitle);
    // A language change reloads the same view.
    m_shown.form()->UpdateLanguage();
    QCOMPARE(m_shown.child<QLabel>("label_phase_Title")->text(), phaseTitle);
    QCOMPARE(m_shown.child<NumSpin>("spinBox_CH_Gain")->text(), gainText);
}

void TestPhaseGainForm::slidersLightTheirLeftPart_data()
{
    QTest::addColumn<QString>("slider");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("grooves");
    // The grooves text is passed to LitUpToHandle as it stands, together with the slider's name
    // and a handle position.
    QTest::newRow("gain") << "QSlider_CH_Gain" << 30 << "SLGAINBack2_H/SLGAINBack_H";
    QTest::newRow("bass phase") << "QSlider_Phase" << 110 << "HLP_Normal/HLP_Focus";
}

void TestPhaseGainForm::slidersLightTheirLeftPart()
{
    QFETCH(QString, slider);
    QFETCH(int, position);
    QFETCH(QString, grooves);
    MakeForm(kFullRangeType);
    QVERIFY(LitUpToHandle(m_shown.form(), slider, position, grooves));
}

QTEST_MAIN(TestPhaseGainForm)
#include "test_phasegainform.moc"
