/*
 * Tests HPFForm, a one-sided crossover editor with a typed corner, a slider over the crossover
 * list, step buttons, slope and type controls, and an on/off switch. Unlike HLP_Dlg, it gives a
 * linked follower the same corner instead of moving it by the difference, held inside the
 * follower's own span. g_nSaveHiFreq and g_nSaveLoFreq remember a corner per channel for the
 * switch to bring back. init clears both tables and gives channel 1 known default corners. Each
 * test builds a form with MakeForm, applies one edit through Apply and checks both the changed
 * fields and what the widgets show.
 */
#include "OutputTestSupport.h"
#include "pages/output/HPFForm.h"
#include "widgets/CustomButton.h"
#include "widgets/NumSpin.h"
#include "widgets/PixmapSlider.h"
#include "widgets/myPushButton.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>


Q_DECLARE_METATYPE(HLPData)

namespace {
constexpr int kChannel = 1;
constexpr int kFollower = 2;
constexpr int kUnlinked = 3;
// Channel 1's defaults. A corner never saved comes back through the switch as 63 from here.
const HLPData kDefaultCorners{63, 1, 1, 12500, 1, 1};
} // namespace

class TestHPFForm : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void edits_data();
    void edits();
    void typeButtonFollowsTheSlope_data();
    void typeButtonFollowsTheSlope();
    void showingRemembersCornersThatAreOn();
    void lockedShowsTheDefaultsAndRemembersNothing();
    void lowPassTitleSurvivesALanguageChange();
    void slidersLightTheirLeftPart_data();
    void slidersLightTheirLeftPart();

private:
    void MakeForm(bool high);
    void Apply(const QString &edit);

    ShownForm<HPFForm> m_shown;
};

void TestHPFForm::init()
{
    InitOutputTest();
    // Empty save tables mean no test starts with a remembered corner.
    std::fill(std::begin(g_nSaveHiFreq), std::end(g_nSaveHiFreq), 0);
    std::fill(std::begin(g_nSaveLoFreq), std::end(g_nSaveLoFreq), 0);
    g_DefGroup.output[kChannel].hlp = kDefaultCorners;
    m_shown.begin();
    LinkChannels({kChannel, kFollower}, 4);
}

void TestHPFForm::cleanup()
{
    QCOMPARE(m_shown.end(), 0);
}

void TestHPFForm::MakeForm(bool high)
{
    g_nCurRoute = kChannel;
    auto *form = new HPFForm;
    form->SetHighPass(high);
    // ShowHLPData(false) loads the form. Passing true is what updates the save tables in
    // showingRemembersCornersThatAreOn.
    form->ShowHLPData(false);
    QVERIFY(m_shown.show(form));
}

// "freq <Hz>" typed and committed; "slider <position>"; "plus" and "minus"
// clicked; "slope-slider <index>"; "slope-field <text>" typed;
// "slope-step-up" on the field; "type-slider <index>"; "type-button" and
// "switch" clicked.
void TestHPFForm::Apply(const QString &edit)
{
    // The form uses the HiFreq object names for both sides, so the same lookups drive the low-pass
    // form too.
    const QStringList words = edit.split(QLatin1Char(' '));
    const QString verb = words.value(0);
    const int value = words.value(1).toInt();
    if (verb == QLatin1String("freq"))
        TypeIntoField(m_shown.child<NumSpin>("QSP_HiFreq"), words.value(1));
    else if (verb == QLatin1String("slider"))
        m_shown.child<PixmapSlider>("QSlider_freq")->setValue(value, true);
    else if (verb == QLatin1String("plus"))
        QTest::mouseClick(m_shown.child<CustomButton>("QBtn_DelayAdd"), Qt::LeftButton);
    else if (verb == QLatin1String("minus"))
        QTest::mouseClick(m_shown.child<CustomButton>("QBtn_DelayRedu"), Qt::LeftButton);
    else if (verb == QLatin1String("slope-slider"))
        m_shown.child<PixmapSlider>("QSlider_oct")->setValue(value, true);
    else if (verb == QLatin1String("slope-field"))
        TypeIntoField(m_shown.child<NumSpin>("spinBox_oct"), words.value(1));
    else if (verb == QLatin1String("slope-step-up"))
        m_shown.child<NumSpin>("spinBox_oct")->stepUpValue();
    else if (verb == QLatin1String("type-slider"))
        m_shown.child<PixmapSlider>("QSlider_type")->setValue(value, true);
    else if (verb == QLatin1String("type-button"))
        QTest::mouseClick(m_shown.child<QPushButton>("QBtn_type"), Qt::LeftButton);
    // The theme has no switch pictures, so the switch has no area to click in.
    else if (verb == QLatin1String("switch"))
        m_shown.child<myPushButton>("QB_HiFreq_switch")->click();
    else
        QFAIL(qPrintable(QStringLiteral("unknown edit ") + edit));
}

// The saved column goes into the save table of the edited side for channel 1 before the form is
// built.
void TestHPFForm::edits_data()
{
    QTest::addColumn<bool>("high");
    QTest::addColumn<HLPData>("own");
    QTest::addColumn<HLPData>("follower");
    QTest::addColumn<int>("saved");
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QStringList>("expected");

    // Corners: the follower takes the same corner, each held inside its own span.
    QTest::newRow("typed corner: the follower takes the same corner")
        << true << HLPData{80, 1, 3, 5000, 1, 3} << HLPData{100, 1, 3, 3000, 1, 3} << 0 << "freq 120"
        << QStringList{"c1 hifreq 120", "c2 hifreq 120"};
    QTest::newRow("typed above the low-pass: stored as the low-pass")
        << true << HLPData{80, 1, 3, 2000, 1, 3} << HLPData{100, 1, 3, 8000, 1, 3} << 0 << "freq 2500"
        << QStringList{"c1 hifreq 2000", "c2 hifreq 2000"};
    QTest::newRow("a follower stops at its own low-pass")
        << true << HLPData{80, 1, 3, 5000, 1, 3} << HLPData{100, 1, 3, 130, 1, 3} << 0 << "freq 150"
        << QStringList{"c1 hifreq 150", "c2 hifreq 130"};
    QTest::newRow("low-pass typed below the high-pass: stored as the high-pass")
        << false << HLPData{500, 1, 3, 2000, 1, 3} << HLPData{100, 1, 3, 8000, 1, 3} << 0 << "freq 300"
        << QStringList{"c1 lofreq 500", "c2 lofreq 500"};
    QTest::newRow("a low-pass follower stops at its own high-pass")
        << false << HLPData{100, 1, 3, 8000, 1, 3} << HLPData{3000, 1, 3, 8000, 1, 3} << 0 << "freq 1000"
        << QStringList{"c1 lofreq 1000", "c2 lofreq 3000"};
    QTest::newRow("the same corner again writes nothing")
        << true << HLPData{80, 1, 3, 5000, 1, 3} << HLPData{100, 1, 3, 3000, 1, 3} << 0 << "freq 80"
        << QStringList{};
    QTest::newRow("slider: a position of the crossover list")
        << true << HLPData{20, 1, 3, 20000, 1, 3} << HLPData{40, 1, 3, 20000, 1, 3} << 0 << "slider 10"
        << QStringList{QStringLiteral("c1 hifreq %1").arg(g_nCrossFreqTable[10]),
                       QStringLiteral("c2 hifreq %1").arg(g_nCrossFreqTable[10])};
    // From 80, plus moves to the next list position, 90, and the follower takes 90.
    QTest::newRow("plus: the next list position")
        << true << HLPData{80, 1, 3, 5000, 1, 3} << HLPData{100, 1, 3, 3000, 1, 3} << 0 << "plus"
        << QStringList{"c1 hifreq 90", "c2 hifreq 90"};
    // At 20 there is no earlier list position, so minus writes nothing.
    QTest::newRow("minus at the start of the list writes nothing")
        << true << HLPData{20, 1, 3, 5000, 1, 3} << HLPData{100, 1, 3, 3000, 1, 3} << 0 << "minus"
        << QStringList{};
    // Slope and type are copied.
    QTest::newRow("slope from the slider")
        << true << HLPData{100, 1, 3, 8000, 1, 3} << HLPData{100, 1, 1, 8000, 1, 1} << 0 << "slope-slider 7"
        << QStringList{"c1 hioct 7", "c2 hioct 7"};
    // The typed -24 is stored as slope index 3, the index the type button test shows as -24dB/Oct.
    QTest::newRow("slope typed in the field")
        << false << HLPData{100, 1, 1, 8000, 1, 1} << HLPData{100, 1, 1, 8000, 1, 5} << 0 << "slope-field -24"
        << QStringList{"c1 looct 3", "c2 looct 3"};
    // Index 7 is the top slope, so stepping up from it writes nothing.
    QTest::newRow("the field steps no further than 48 dB/Oct")
        << true << HLPData{100, 1, 7, 8000, 1, 3} << HLPData{100, 1, 1, 8000, 1, 1} << 0 << "slope-step-up"
        << QStringList{};
    QTest::newRow("type from the slider")
        << true << HLPData{100, 1, 3, 8000, 1, 3} << HLPData{100, 0, 3, 8000, 0, 3} << 0 << "type-slider 2"
        << QStringList{"c1 hitype 2", "c2 hitype 2"};
    // The type button steps the low-pass type from 2 to 0, and the follower copies it.
    QTest::newRow("type button: Bessel to Linkwitz-Riley")
        << false << HLPData{100, 1, 3, 8000, 2, 3} << HLPData{100, 1, 3, 8000, 1, 3} << 0 << "type-button"
        << QStringList{"c1 lotype 0", "c2 lotype 0"};
    // The switch parks the corner at the band edge and brings the saved one back.
    QTest::newRow("switch parks the high-pass at 20 Hz")
        << true << HLPData{80, 1, 3, 5000, 1, 3} << HLPData{100, 1, 3, 3000, 1, 3} << 0 << "switch"
        << QStringList{"c1 hifreq 20", "c2 hifreq 20"};
    QTest::newRow("switch parks the low-pass at 20 kHz")
        << false << HLPData{80, 1, 3, 5000, 1, 3} << HLPData{100, 1, 3, 3000, 1, 3} << 0 << "switch"
        << QStringList{"c1 lofreq 20000", "c2 lofreq 20000"};
    QTest::newRow("switch brings back the saved corner")
        << true << HLPData{20, 1, 3, 5000, 1, 3} << HLPData{20, 1, 3, 3000, 1, 3} << 150 << "switch"
        << QStringList{"c1 hifreq 150", "c2 hifreq 150"};
    // The saved 150 is above channel 1's low-pass 120, so it comes back as 120. The follower's own
    // low-pass caps it at 100.
    QTest::newRow("the saved corner comes back at most at the low-pass")
        << true << HLPData{20, 1, 3, 120, 1, 3} << HLPData{20, 1, 3, 100, 1, 3} << 150 << "switch"
        << QStringList{"c1 hifreq 120", "c2 hifreq 100"};
    // The saved 800 is below channel 1's high-pass 900, so it comes back as 900, and the follower
    // takes 900.
    QTest::newRow("the saved low-pass comes back at least at the high-pass")
        << false << HLPData{900, 1, 3, 20000, 1, 3} << HLPData{100, 1, 3, 20000, 1, 3} << 800 << "switch"
        << QStringList{"c1 lofreq 900", "c2 lofreq 900"};
    QTest::newRow("a corner never saved comes back as the default")
        << true << HLPData{20, 1, 3, 5000, 1, 3} << HLPData{20, 1, 3, 3000, 1, 3} << 0 << "switch"
        << QStringList{"c1 hifreq 63", "c2 hifreq 63"};
    // The corner is parked at 20 and the saved corner is also 20, so the switch has nothing to
    // change.
    QTest::newRow("parked, with a parked corner saved: nothing")
        << true << HLPData{20, 1, 3, 5000, 1, 3} << HLPData{20, 1, 3, 3000, 1, 3} << 20 << "switch"
        << QStringList{};
}

void TestHPFForm::edits()
{
    QFETCH(bool, high);
    QFETCH(HLPData, own);
    QFETCH(HLPData, follower);
    QFETCH(int, saved);
    QFETCH(QString, edit);
    QFETCH(QStringList, expected);
    Cross(kChannel) = own;
    Cross(kFollower) = follower;
    Cross(kUnlinked) = follower;
    (high ? g_nSaveHiFreq : g_nSaveLoFreq)[kChannel] = saved;
    MakeForm(high);
    QSignalSpy reports(m_shown.form(), &HPFForm::hlpChanged);
    const GroupData before = SnapshotCurrentGroup();

    Apply(edit);

    // The step buttons report a moment after the click.
    QTRY_COMPARE(ChangedSince(before), expected);
    QCOMPARE(reports.size(), expected.isEmpty() ? 0 : 1);
    if (!expected.isEmpty())
        QCOMPARE(reports.first().value(0).toInt(), high ? 31 : 32);
    // The widgets show what the channel now holds.
    const HLPData &now = Cross(kChannel);
    const int hz = HLPFreq(now, high);
    QCOMPARE(m_shown.child<NumSpin>("QSP_HiFreq")->value(), hz);
    QCOMPARE(m_shown.child<PixmapSlider>("QSlider_freq")->value(), FindCrossFreqIndex(hz));
    // The switch shows checked exactly when the corner sits at the parked edge: 20 for high-pass,
    // 20000 for low-pass.
    QCOMPARE(m_shown.child<myPushButton>("QB_HiFreq_switch")->isCheckedState(), hz == (high ? 20 : 20000));
    // The slope field and the slope slider both show the stored slope index.
    QCOMPARE(m_shown.child<NumSpin>("spinBox_oct")->value(), HLPSlope(now, high));
    QCOMPARE(m_shown.child<PixmapSlider>("QSlider_oct")->value(), HLPSlope(now, high));
}

void TestHPFForm::typeButtonFollowsTheSlope_data()
{
    QTest::addColumn<int>("slope");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QString>("slopeText");
    QTest::newRow("6 dB/Oct: no type") << 0 << 2 << "空" << false << "-6dB/Oct";
    QTest::newRow("24 dB/Oct: the type") << 3 << 2 << "贝塞尔" << true << "-24dB/Oct";
    // A type byte past the list shows the same text as 6 dB/Oct, but with the slope at index 3 the
    // controls stay enabled.
    QTest::newRow("a type byte outside the list") << 3 << 5 << "空" << true << "-24dB/Oct";
    // Off, set on the crossover panel, is shown, not asked about as a data error.
    QTest::newRow("off") << 8 << 1 << "巴特沃斯" << true << "关闭";
}

// Only the high-pass form is built. Its type button and type slider are enabled or disabled
// together, and the slope field shows text rather than a number.
void TestHPFForm::typeButtonFollowsTheSlope()
{
    QFETCH(int, slope);
    QFETCH(int, type);
    QFETCH(QString, text);
    QFETCH(bool, enabled);
    QFETCH(QString, slopeText);
    Cross(kChannel) = HLPData{100, quint8(type), quint8(slope), 8000, 1, 1};
    MakeForm(true);
    auto *button = m_shown.child<QPushButton>("QBtn_type");
    QCOMPARE(button->text(), text);
    QCOMPARE(button->isEnabled(), enabled);
    QCOMPARE(m_shown.child<PixmapSlider>("QSlider_type")->isEnabled(), enabled);
    QCOMPARE(m_shown.child<NumSpin>("spinBox_oct")->text(), slopeText);
}

// Channel 1's high-pass is parked at 20, so showing keeps its saved 90. Its low-pass of 3000 is
// saved. The follower's high-pass 250 is saved, while its parked low-pass keeps 7000. The unlinked
// channel is not saved by showing.
void TestHPFForm::showingRemembersCornersThatAreOn()
{
    Cross(kChannel) = HLPData{20, 1, 3, 3000, 1, 3};
    Cross(kFollower) = HLPData{250, 1, 3, 20000, 1, 3};
    Cross(kUnlinked) = HLPData{300, 1, 3, 4000, 1, 3};
    g_nSaveHiFreq[kChannel] = 90;
    g_nSaveLoFreq[kFollower] = 7000;
    MakeForm(true);
    m_shown.form()->ShowHLPData(true);
    // A parked corner keeps the one saved before it was parked.
    QCOMPARE(g_nSaveHiFreq[kChannel], 90);
    QCOMPARE(g_nSaveLoFreq[kChannel], 3000);
    QCOMPARE(g_nSaveHiFreq[kFollower], 250);
    QCOMPARE(g_nSaveLoFreq[kFollower], 7000);
    QCOMPARE(g_nSaveHiFreq[kUnlinked], 0);

    // SaveCrossFreq with one channel saves just that channel. With kOutputChannels it saves
    // nothing, and with -1 it saves every channel, including channel 11 set just before.
    m_shown.form()->SaveCrossFreq(kUnlinked);
    QCOMPARE(g_nSaveHiFreq[kUnlinked], 300);
    // A channel number past the table remembers nothing; -1 remembers all.
    m_shown.form()->SaveCrossFreq(kOutputChannels);
    Cross(11) = HLPData{120, 1, 3, 6000, 1, 3};
    m_shown.form()->SaveCrossFreq(-1);
    QCOMPARE(g_nSaveLoFreq[kUnlinked], 4000);
    QCOMPARE(g_nSaveHiFreq[11], 120);
    QCOMPARE(g_nSaveLoFreq[11], 6000);
}

// Under the data lock, the low-pass form shows channel 1's defaults (12500 Hz, slope 2, type 2)
// instead of its own values. Neither save table is touched.
void TestHPFForm::lockedShowsTheDefaultsAndRemembersNothing()
{
    Cross(kChannel) = HLPData{250, 0, 5, 3000, 0, 5};
    g_DefGroup.output[kChannel].hlp = HLPData{80, 2, 2, 12500, 2, 2};
    g_bDataLocked = true;
    MakeForm(false);
    m_shown.form()->ShowHLPData(true);
    QCOMPARE(m_shown.child<NumSpin>("QSP_HiFreq")->value(), 12500);
    QCOMPARE(m_shown.child<NumSpin>("spinBox_oct")->value(), 2);
    QCOMPARE(m_shown.child<QPushButton>("QBtn_type")->text(), QString::fromUtf8("贝塞尔"));
    QCOMPARE(g_nSaveLoFreq[kChannel], 0);
    QCOMPARE(g_nSaveHiFreq[kFollower], 0);
}

// The low-pass title must not be replaced by the language update.
void TestHPFForm::lowPassTitleSurvivesALanguageChange()
{
    MakeForm(false);
    auto *title = m_shown.child<QLabel>("Label_Name");
    QCOMPARE(title->text(), QString::fromUtf8("低通滤波器"));
    m_shown.form()->UpdateLanguage();
    QCOMPARE(title->text(), QString::fromUtf8("低通滤波器"));
}

// Each row names a slider, a handle position and the pair of groove pictures LitUpToHandle expects
// that slider to draw with.
void TestHPFForm::slidersLightTheirLeftPart_data()
{
    QTest::addColumn<QString>("slider");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("grooves");
    QTest::newRow("type") << "QSlider_type" << 1 << "HLP_Normal/HLP_Focus";
    QTest::newRow("corner") << "QSlider_freq" << 27 << "SLGAINBack2_H/SLGAINBack_H";
    QTest::newRow("slope") << "QSlider_oct" << 4 << "HLP_Normal/HLP_Focus";
}

void TestHPFForm::slidersLightTheirLeftPart()
{
    QFETCH(QString, slider);
    QFETCH(int, position);
    QFETCH(QString, grooves);
    MakeForm(true);
    QVERIFY(LitUpToHandle(m_shown.form(), slider, position, grooves));
}

QTEST_MAIN(TestHPFForm)
#include "test_hpfform.moc"
