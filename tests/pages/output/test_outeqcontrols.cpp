/*
 * Exercises OutEQControls, the editor for one EQ band of one output channel, against the shared
 * output records. init resets the state, starts a ShownForm session, and links channels 1 and 2
 * into group 3 and channel 4 into group 5. As a result, kFollower shares kChannel's group and
 * kOtherGroupChannel does not. Each case seeds bands through Band(ch, band), builds the editor
 * with MakeEditor and applies one edit. It then compares ChangedSince against a snapshot taken
 * just before the edit, and checks what the editor's widgets show.
 */
#include "OutputTestSupport.h"
#include "pages/output/OutEQControls.h"
#include "widgets/MsgPresenter.h"
#include "widgets/NumLabel.h"
#include "widgets/NumSpin.h"
#include "widgets/PixmapSlider.h"
#include "widgets/myPushButton.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {
constexpr int kChannel = 1;
constexpr int kFollower = 2;
constexpr int kOtherGroupChannel = 4;
// Bands are 0-based: the rows named band 31 expect this index as b30, and the number label shows
// band + 1. Only this band turns an all-pass edit of frequency or bandwidth into peaking.
constexpr int kLastBand = kOutputBands - 1;

// One band's starting values: gain, type and, when not 0, frequency.
struct BandStart
{
    // Gain code: 600 is 0 dB and each 10 codes is 1 dB, so the ±12 dB range the rows expect runs
    // from 480 to 720.
    int gain = 600;
    int type = EQ_TYPE_PEAK;
    // 0 keeps whatever frequency the reset left in the record.
    int freq = 0;
};
} // namespace

Q_DECLARE_METATYPE(BandStart)

class TestOutEQControls : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void edits_data();
    void edits();
    void bypassSavesAndRestores_data();
    void bypassSavesAndRestores();
    void enableStates_data();
    void enableStates();
    void lockedShowsTheDefaults();
    void clickingAFieldSelectsTheBand();

private:
    void MakeEditor(int band);
    NumSpin *Field(const QString &name) const;
    void Focus(const QString &edit);
    void Apply(const QString &edit);

    // Holds the editor that MakeEditor shows; cleanup ends the session.
    ShownForm<OutEQControls> m_shown;
};

void TestOutEQControls::init()
{
    InitOutputTest();
    m_shown.begin();
    LinkChannels({kChannel, kFollower}, 3);
    LinkChannels({kOtherGroupChannel}, 5);
}

void TestOutEQControls::cleanup()
{
    // A reload never meets a value its field cannot show.
    QCOMPARE(m_shown.end(), 0);
}

// g_nCurRoute, the band number and m_nRouteID are all set before UpdateEQData, so the load reads
// the seeded band of kChannel. The editor is then handed to m_shown, which must accept it.
void TestOutEQControls::MakeEditor(int band)
{
    g_nCurRoute = kChannel;
    auto *editor = new OutEQControls;
    editor->SetEQNum(band);
    editor->m_nRouteID = kChannel;
    editor->UpdateEQData();
    QVERIFY(m_shown.show(editor));
}

NumSpin *TestOutEQControls::Field(const QString &name) const
{
    // Maps the short field names used in edit strings to the editor's object names.
    static const QMap<QString, QString> objects{{QStringLiteral("freq"), QStringLiteral("QSpin_Freq")},
                                                {QStringLiteral("gain"), QStringLiteral("QSpin_EQDB")},
                                                {QStringLiteral("bw"), QStringLiteral("QSpin_EQBW")}};
    return m_shown.form()->findChild<NumSpin *>(objects.value(name));
}

// A field edit starts with the field taking the focus, which alone already
// selects the band on the page.
void TestOutEQControls::Focus(const QString &edit)
{
    // Only typed and key edits go through a field; slider and click edits leave the focus where it
    // is.
    const QStringList words = edit.split(QLatin1Char(' '));
    if (words.value(0) != QLatin1String("type") && words.value(0) != QLatin1String("key"))
        return;
    NumSpin *field = Field(words.value(1));
    field->setFocus(Qt::MouseFocusReason);
    QVERIFY(field->hasFocus());
}

// "type <field> <text>" (committed as the field commits: when it loses the
// focus), "key <field> up|down", "slider <value>", "click bypass|allpass".
void TestOutEQControls::Apply(const QString &edit)
{
    // QStringList::value gives an empty string for a missing word, so short edit strings never
    // index past the end.
    const QStringList words = edit.split(QLatin1Char(' '));
    const QString verb = words.value(0);
    if (verb == QLatin1String("type")) {
        TypeIntoField(Field(words.value(1)), words.value(2));
    } else if (verb == QLatin1String("key")) {
        QTest::keyClick(Field(words.value(1)), words.value(2) == QLatin1String("up") ? Qt::Key_Up : Qt::Key_Down);
    } else if (verb == QLatin1String("slider")) {
        m_shown.form()->findChild<PixmapSlider *>(QStringLiteral("QSlider_Gain"))->setValue(words.value(1).toInt(), true);
    } else if (verb == QLatin1String("click")) {
        // Any click word other than bypass presses the all-pass button.
        const QString name = words.value(1) == QLatin1String("bypass") ? QStringLiteral("QB_ByPass")
                                                                       : QStringLiteral("QB_allpass");
        QTest::mouseClick(m_shown.form()->findChild<myPushButton *>(name), Qt::LeftButton);
    } else {
        QFAIL(qPrintable(QStringLiteral("unknown edit ") + edit));
    }
}

// Each expected line reads channel, band, field and new value. A gain edit moves the follower by
// the same delta and then clamps to 480..720. For example, 600 to 650 is +50, so a follower at 700
// would reach 750 and stops at 720. Likewise 650 to 500 is -150, so 520 would reach 370 and stops
// at 480. reported says whether eqChanged fires during the edit itself.
void TestOutEQControls::edits_data()
{
    QTest::addColumn<int>("band");
    QTest::addColumn<BandStart>("own");
    QTest::addColumn<BandStart>("follower");
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<bool>("reported");

    QTest::newRow("gain +5 dB; follower at 700 stops at 720")
        << 3 << BandStart{600} << BandStart{700} << "type gain 5"
        << QStringList{"c1 b3 gain 650", "c2 b3 gain 720"} << true;
    QTest::newRow("gain down to -10 dB; follower at 520 stops at 480")
        << 3 << BandStart{650} << BandStart{520} << "type gain -10"
        << QStringList{"c1 b3 gain 500", "c2 b3 gain 480"} << true;
    // The all-pass follower keeps its gain while kChannel's gain moves.
    QTest::newRow("gain skips an all-pass follower")
        << 3 << BandStart{600} << BandStart{600, EQ_TYPE_ALLPASS} << "type gain 3"
        << QStringList{"c1 b3 gain 630"} << true;
    QTest::newRow("gain typed above the range stops at +12 dB")
        << 8 << BandStart{600} << BandStart{600} << "type gain 15"
        << QStringList{"c1 b8 gain 720", "c2 b8 gain 720"} << true;
    QTest::newRow("the gain it already has writes nothing")
        << 3 << BandStart{640} << BandStart{700} << "type gain 4" << QStringList{} << false;
    // One key press moves one code, 0.1 dB; the bandwidth rows likewise go from the reset value to
    // 61 up and 59 down.
    QTest::newRow("gain key up: one step") << 3 << BandStart{600} << BandStart{600} << "key gain up"
                                           << QStringList{"c1 b3 gain 601", "c2 b3 gain 601"} << true;
    QTest::newRow("slider moves the gain and the follower")
        << 12 << BandStart{600} << BandStart{590} << "slider 660"
        << QStringList{"c1 b12 gain 660", "c2 b12 gain 650"} << true;
    QTest::newRow("frequency copied to the follower")
        << 3 << BandStart{600} << BandStart{600} << "type freq 1200"
        << QStringList{"c1 b3 freq 1200", "c2 b3 freq 1200"} << true;
    QTest::newRow("frequency typed below the range stops at 20 Hz")
        << 6 << BandStart{600} << BandStart{600} << "type freq 5"
        << QStringList{"c1 b6 freq 20", "c2 b6 freq 20"} << true;
    // On the last band a frequency edit in all-pass also writes type 0 to both channels; on band 9
    // the type stays.
    QTest::newRow("frequency of band 31 in all-pass ends it, follower too")
        << kLastBand << BandStart{600, EQ_TYPE_ALLPASS} << BandStart{600, EQ_TYPE_ALLPASS} << "type freq 15000"
        << QStringList{"c1 b30 freq 15000", "c1 b30 type 0", "c2 b30 freq 15000", "c2 b30 type 0"} << true;
    QTest::newRow("frequency of another all-pass band keeps its type")
        << 9 << BandStart{600, EQ_TYPE_ALLPASS} << BandStart{600} << "type freq 170"
        << QStringList{"c1 b9 freq 170", "c2 b9 freq 170"} << true;
    QTest::newRow("bandwidth copied to the follower") << 5 << BandStart{600} << BandStart{600} << "key bw up"
                                                      << QStringList{"c1 b5 bw 61", "c2 b5 bw 61"} << true;
    // A bandwidth edit on the last all-pass band resets both channels' frequency to 20000,
    // whatever it was before (12345 and 9000 here), and makes both peaking.
    QTest::newRow("bandwidth of band 31 in all-pass: peaking at its default frequency")
        << kLastBand << BandStart{600, EQ_TYPE_ALLPASS, 12345} << BandStart{600, EQ_TYPE_ALLPASS, 9000}
        << "key bw down"
        << QStringList{"c1 b30 freq 20000", "c1 b30 bw 59", "c1 b30 type 0",
                       "c2 b30 freq 20000", "c2 b30 bw 59", "c2 b30 type 0"}
        << true;
    // Type 3 is the all-pass code these rows see; switching all-pass on sets the gain to 600, 0
    // dB, on both channels.
    QTest::newRow("all-pass on: the default gain, on the follower too")
        << 3 << BandStart{650} << BandStart{700} << "click allpass"
        << QStringList{"c1 b3 gain 600", "c1 b3 type 3", "c2 b3 gain 600", "c2 b3 type 3"} << true;
    QTest::newRow("all-pass off keeps the gain")
        << 3 << BandStart{600, EQ_TYPE_ALLPASS} << BandStart{600, EQ_TYPE_ALLPASS} << "click allpass"
        << QStringList{"c1 b3 type 0", "c2 b3 type 0"} << true;
}

void TestOutEQControls::edits()
{
    QFETCH(int, band);
    QFETCH(BandStart, own);
    QFETCH(BandStart, follower);
    QFETCH(QString, edit);
    QFETCH(QStringList, expected);
    QFETCH(bool, reported);
    // Writes one channel's starting band; the frequency is written only when the row gives one.
    const auto set = [band](int ch, const BandStart &start) {
        Band(ch, band).nGain = quint16(start.gain);
        Band(ch, band).nType = quint8(start.type);
        if (start.freq != 0)
            Band(ch, band).nFreq = quint16(start.freq);
    };
    set(kChannel, own);
    set(kFollower, follower);
    // Channels outside the group must not follow.
    set(0, follower);
    set(kOtherGroupChannel, follower);
    // The editor is built after seeding so it loads the seeded band. Focus comes before the spy
    // and the snapshot, because taking the focus already reports the band, and that report must
    // not count toward reported.
    MakeEditor(band);
    Focus(edit);
    QSignalSpy reports(m_shown.form(), &OutEQControls::eqChanged);
    const GroupData before = SnapshotCurrentGroup();

    Apply(edit);

    QStringList changed = ChangedSince(before);
    // Both lists are sorted, so only the set of changed fields is compared, not the order in which
    // the editor writes them.
    changed.sort();
    expected.sort();
    QCOMPARE(changed, expected);
    QCOMPARE(!reports.isEmpty(), reported);
    // Every report carries the edited band's index.
    for (const QList<QVariant> &report : reports)
        QCOMPARE(report.value(0).toInt(), band);
    // The editor shows what the image now holds.
    const EQData &now = Band(kChannel, band);
    // The gain field is checked only when the band is not all-pass, since in all-pass it is
    // disabled.
    if (now.nType != EQ_TYPE_ALLPASS)
        QCOMPARE(Field(QStringLiteral("gain"))->value(), int(now.nGain));
    QCOMPARE(m_shown.form()->findChild<PixmapSlider *>(QStringLiteral("QSlider_Gain"))->value(), int(now.nGain));
    // The all-pass button reads checked for any type other than peaking.
    QCOMPARE(m_shown.form()->findChild<myPushButton *>(QStringLiteral("QB_allpass"))->isCheckedState(),
             now.nType != EQ_TYPE_PEAK);
    QCOMPARE(Field(QStringLiteral("gain"))->isEnabled(), now.nType != EQ_TYPE_ALLPASS);
}

// The columns hold the starting gains, the saved gains in g_BypassGroup, and what both hold after
// one bypass click. kChannel's own gain decides whether the click bypasses or restores. At 650 the
// band is not flat, so both gains are saved and set to 600. At a flat 600, each channel gets its
// saved gain back, which in the third row also flattens the follower's 610. The button reads
// checked only when the resulting gain is not 600.
void TestOutEQControls::bypassSavesAndRestores_data()
{
    QTest::addColumn<int>("ownGain");
    QTest::addColumn<int>("followerGain");
    QTest::addColumn<int>("ownSaved");
    QTest::addColumn<int>("followerSaved");
    QTest::addColumn<int>("ownAfter");
    QTest::addColumn<int>("followerAfter");
    QTest::addColumn<int>("ownSavedAfter");
    QTest::addColumn<int>("followerSavedAfter");
    QTest::addColumn<bool>("activeAfter");
    QTest::newRow("an active band is bypassed with its follower; both gains saved")
        << 650 << 700 << 600 << 600 << 600 << 600 << 650 << 700 << false;
    QTest::newRow("a flat band gets its saved gain back, the follower its own")
        << 600 << 600 << 650 << 700 << 650 << 700 << 650 << 700 << true;
    QTest::newRow("never bypassed: restoring gives the saved default")
        << 600 << 610 << 600 << 600 << 600 << 600 << 600 << 600 << false;
}

void TestOutEQControls::bypassSavesAndRestores()
{
    QFETCH(int, ownGain);
    QFETCH(int, followerGain);
    QFETCH(int, ownSaved);
    QFETCH(int, followerSaved);
    QFETCH(int, ownAfter);
    QFETCH(int, followerAfter);
    QFETCH(int, ownSavedAfter);
    QFETCH(int, followerSavedAfter);
    QFETCH(bool, activeAfter);
    constexpr int kBand = 7;
    Band(kChannel, kBand).nGain = quint16(ownGain);
    Band(kFollower, kBand).nGain = quint16(followerGain);
    g_BypassGroup.output[kChannel].eq[kBand].nGain = quint16(ownSaved);
    g_BypassGroup.output[kFollower].eq[kBand].nGain = quint16(followerSaved);
    // 655 marks the page-level save area, so the check below can tell whether the click overwrote
    // it.
    g_EQBypassGroup.output[kChannel].eq[kBand].nGain = 655;
    MakeEditor(kBand);
    QTest::mouseClick(m_shown.form()->findChild<myPushButton *>(QStringLiteral("QB_ByPass")), Qt::LeftButton);
    QCOMPARE(int(Band(kChannel, kBand).nGain), ownAfter);
    QCOMPARE(int(Band(kFollower, kBand).nGain), followerAfter);
    QCOMPARE(int(g_BypassGroup.output[kChannel].eq[kBand].nGain), ownSavedAfter);
    QCOMPARE(int(g_BypassGroup.output[kFollower].eq[kBand].nGain), followerSavedAfter);
    // A bypass clears the page's bypass-all save area of the band; a restore leaves it.
    QCOMPARE(int(g_EQBypassGroup.output[kChannel].eq[kBand].nGain), ownGain != 600 ? 600 : 655);
    QCOMPARE(m_shown.form()->findChild<myPushButton *>(QStringLiteral("QB_ByPass"))->isCheckedState(), activeAfter);
    QCOMPARE(Field(QStringLiteral("gain"))->value(), ownAfter);
}

// mode is the channel's nEQMode. Graphic mode (1) shuts frequency, bandwidth and the all-pass
// toggle, while an all-pass band shuts gain and bypass.
void TestOutEQControls::enableStates_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("freqAndBW");
    QTest::addColumn<bool>("gainAndBypass");
    QTest::addColumn<bool>("allPassToggle");
    QTest::newRow("parametric, peaking: all editable") << 0 << int(EQ_TYPE_PEAK) << true << true << true;
    QTest::newRow("parametric, all-pass: no gain, no bypass") << 0 << int(EQ_TYPE_ALLPASS) << true << false << true;
    QTest::newRow("graphic: gain and bypass only") << 1 << int(EQ_TYPE_PEAK) << false << true << false;
}

void TestOutEQControls::enableStates()
{
    QFETCH(int, mode);
    QFETCH(int, type);
    QFETCH(bool, freqAndBW);
    QFETCH(bool, gainAndBypass);
    QFETCH(bool, allPassToggle);
    g_CurGroup.output[kChannel].nEQMode = quint8(mode);
    Band(kChannel, 4).nType = quint8(type);
    MakeEditor(4);
    QCOMPARE(Field(QStringLiteral("freq"))->isEnabled(), freqAndBW);
    QCOMPARE(Field(QStringLiteral("bw"))->isEnabled(), freqAndBW);
    QCOMPARE(Field(QStringLiteral("gain"))->isEnabled(), gainAndBypass);
    QCOMPARE(m_shown.form()->findChild<myPushButton *>(QStringLiteral("QB_ByPass"))->isEnabled(), gainAndBypass);
    QCOMPARE(m_shown.form()->findChild<myPushButton *>(QStringLiteral("QB_allpass"))->isEnabled(), allPassToggle);
    QCOMPARE(m_shown.form()->findChild<myPushButton *>(QStringLiteral("QB_allpass"))->isCheckedState(),
             type != EQ_TYPE_PEAK);
    // The page's graphic-mode call keeps frequency and bandwidth shut after a reload.
    m_shown.form()->SetEditable(mode == 0);
    QCOMPARE(Field(QStringLiteral("freq"))->isEnabled(), freqAndBW);
    QCOMPARE(Field(QStringLiteral("gain"))->isEnabled(), gainAndBypass);
}

// With g_bDataLocked set, the editor shows g_DefGroup's band instead of the record. The record's
// gain of 650 would read 5.0, but the field must read the default 0.0, and the number label shows
// band 3 as 4.
void TestOutEQControls::lockedShowsTheDefaults()
{
    Band(kChannel, 3).nGain = 650;
    Band(kChannel, 3).nFreq = 1111;
    Band(kChannel, 3).nBW = 200;
    g_bDataLocked = true;
    MakeEditor(3);
    const EQData &def = g_DefGroup.output[kChannel].eq[3];
    QCOMPARE(Field(QStringLiteral("gain"))->value(), int(def.nGain));
    QCOMPARE(Field(QStringLiteral("freq"))->value(), int(def.nFreq));
    QCOMPARE(Field(QStringLiteral("bw"))->value(), int(def.nBW));
    QCOMPARE(Field(QStringLiteral("gain"))->text(), QStringLiteral("0.0"));
    QVERIFY(!m_shown.form()->findChild<myPushButton *>(QStringLiteral("QB_ByPass"))->isCheckedState());
    QCOMPARE(m_shown.form()->findChild<NumLabel *>(QStringLiteral("QLabel_EQ_Number"))->text(), QStringLiteral("4"));
}

// A mouse click gives the bandwidth field the focus, which reports band 11 once and writes nothing
// to the records.
void TestOutEQControls::clickingAFieldSelectsTheBand()
{
    MakeEditor(11);
    QSignalSpy reports(m_shown.form(), &OutEQControls::eqChanged);
    const GroupData before = SnapshotCurrentGroup();
    QTest::mouseClick(Field(QStringLiteral("bw")), Qt::LeftButton);
    QVERIFY(Field(QStringLiteral("bw"))->hasFocus());
    QCOMPARE(reports.size(), 1);
    QCOMPARE(reports.first().value(0).toInt(), 11);
    QCOMPARE(ChangedSince(before), QStringList());
}

QTEST_MAIN(TestOutEQControls)
#include "test_outeqcontrols.moc"
