/*
 * Tests the per-channel output strips of the output page through EQPageTest. The page opens once
 * for the run in initTestCase, is reset before each case and is closed at the end. Strip(ch)
 * reaches a channel's CH_OutRoute, and In looks up its child widgets by object name. A case seeds
 * records with Apply, reloads the strips with InitEQData and drives one widget. It then checks
 * ChangedSince, the widgets, and the calls logged by the m_delay, m_main and m_mixer stubs.
 */
#include "OutputTestSupport.h"
#include "PageStubs.h"
#include "pages/output/CH_Map_Button.h"
#include "pages/output/CH_OutRoute.h"
#include "pages/output/EQForm.h"
#include "pages/output/LinkButton.h"
#include "widgets/MsgPresenter.h"
#include "widgets/NumSpin.h"
#include "widgets/PixmapSlider.h"
#include "widgets/myPushButton.h"

#include <QMenu>
#include <QtTest>

#include <memory>

namespace {
// One channel's start: gain code, muted, output and delay link groups, delay.
struct StripStart
{
    // Gain code: 600 is 0 dB with 10 codes per dB; 0 is the bottom of the range and the field
    // shows it as off.
    int gain = 600;
    bool muted = false;
    int group = 0;
    // Group in g_nDelayLinkGroup, which links delays separately from the output link group.
    int delayGroup = 0;
    // Delay in steps of 1/96 ms.
    int delay = 0;
};

// Seeds one channel. muted is stored inverted as bOn, and the output group is set through
// LinkChannels.
void Apply(int ch, const StripStart &s)
{
    OutputData &rec = g_CurGroup.output[ch];
    rec.nGain = quint16(s.gain);
    rec.bOn = s.muted ? 0 : 1;
    rec.nDelay = quint16(s.delay);
    g_nDelayLinkGroup[ch] = s.delayGroup;
    LinkChannels({ch}, s.group);
}

// One character per channel with channel 0 first: '1' means sounding and '0' means muted, matching
// the on strings in solo_data.
QString OnMask()
{
    QString mask;
    for (int ch = 0; ch < kOutputChannels; ++ch)
        mask += g_CurGroup.output[ch].bOn ? QLatin1Char('1') : QLatin1Char('0');
    return mask;
}
} // namespace

Q_DECLARE_METATYPE(StripStart)

class TestOutputStrip : public EQPageTest
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void gainEdits_data();
    void gainEdits();
    void delayEdits();
    void delayMovesOnlyTheDelayGroup();
    void solo_data();
    void solo();
    void soloLookFollowsTheRecord();
    void muteAndPhase();
    void speakerTypeReloadsThePages_data();
    void speakerTypeReloadsThePages();
    void linkedChannelsCannotChangeTheirType();
    void channelButtonSelectsTheChannel();

private:
    CH_OutRoute *Strip(int ch) const { return m_page->OutRoute(ch); }
    template <typename T> T *In(int ch, const char *name) const
    {
        return Strip(ch)->findChild<T *>(QLatin1String(name));
    }
    void ClickButton(int ch, const char *name)
    {
        QTest::mouseClick(In<myPushButton>(ch, name), Qt::LeftButton);
    }

};

void TestOutputStrip::initTestCase()
{
    InitOutputTest();
    QVERIFY(OpenPage());
}

void TestOutputStrip::init()
{
    ResetPage();
}

void TestOutputStrip::cleanupTestCase()
{
    ClosePage();
}

void TestOutputStrip::gainEdits_data()
{
    QTest::addColumn<StripStart>("own");
    QTest::addColumn<StripStart>("follower");
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QStringList>("delayCalls");

    // A typed dB value goes into channel 1's gain field. The follower in the same group moves by
    // the same code delta and clamps to 0..600: 500 to 520 is +20, so 590 would reach 610 and
    // stops at 600.
    QTest::newRow("20 codes up; the follower at 590 stops at 600")
        << StripStart{500, false, 3} << StripStart{590, false, 3} << "type -8"
        << QStringList{"c1 gain 520", "c2 gain 600"} << QStringList{};
    QTest::newRow("20 codes down; the follower at 5 stops at 0")
        << StripStart{500, false, 3} << StripStart{5, false, 3} << "type -12"
        << QStringList{"c1 gain 480", "c2 gain 0"} << QStringList{};
    // A gain edit also unmutes each muted channel it moves, and the delay stub logs each of these
    // as UpdateRouteMute.
    QTest::newRow("a gain edit switches on the channel and its muted follower")
        << StripStart{600, true, 3} << StripStart{300, true, 3} << "type -1"
        << QStringList{"c1 on 1", "c1 gain 590", "c2 on 1", "c2 gain 290"}
        << QStringList{"UpdateRouteMute 1", "UpdateRouteMute 2"};
    QTest::newRow("a channel in no group moves alone")
        << StripStart{600, false, 0} << StripStart{600, true, 0} << "type -3"
        << QStringList{"c1 gain 570"} << QStringList{};
    QTest::newRow("the gain it already has changes nothing, not even the mute")
        << StripStart{600, true, 3} << StripStart{500, true, 3} << "type 0" << QStringList{} << QStringList{};
    QTest::newRow("the fader moves the group")
        << StripStart{600, false, 2} << StripStart{100, false, 2} << "slider 550"
        << QStringList{"c1 gain 550", "c2 gain 50"} << QStringList{};
    // -60 dB is 600 codes below 0 dB and clamps to 0. The move from 200 to 0 is -200, so the
    // follower at 400 lands on 200.
    QTest::newRow("-60 dB is the bottom of the range, shown as off")
        << StripStart{200, false, 2} << StripStart{400, false, 2} << "type -60"
        << QStringList{"c1 gain 0", "c2 gain 200"} << QStringList{};
}

void TestOutputStrip::gainEdits()
{
    QFETCH(StripStart, own);
    QFETCH(StripStart, follower);
    QFETCH(QString, edit);
    QFETCH(QStringList, expected);
    QFETCH(QStringList, delayCalls);
    Apply(1, own);
    Apply(2, follower);
    // Channel 5 sits in the next group up with gain 300 and must not move. When own.group is 0, it
    // still lands in group 1, away from channels 1 and 2.
    Apply(5, StripStart{300, false, own.group + 1});
    m_page->InitEQData();
    const GroupData before = SnapshotCurrentGroup();
    // Cleared after the reload so that only calls caused by the edit are compared.
    m_delay->calls.clear();

    // The word after the verb is the value: dB for typed edits and a gain code for the slider.
    const QString value = edit.section(QLatin1Char(' '), 1);
    if (edit.startsWith(QLatin1String("slider")))
        In<PixmapSlider>(1, "QSlider_Gain")->setValue(value.toInt(), true);
    else
        TypeIntoField(In<NumSpin>(1, "QSpin_CH_Gain"), value);

    QStringList changed = ChangedSince(before);
    changed.sort();
    expected.sort();
    QCOMPARE(changed, expected);
    QCOMPARE(m_delay->calls, delayCalls);
    // Both strips show what the records hold.
    for (int ch : {1, 2}) {
        QCOMPARE(In<NumSpin>(ch, "QSpin_CH_Gain")->value(), int(g_CurGroup.output[ch].nGain));
        if (g_CurGroup.output[ch].nGain == 0)
            QCOMPARE(In<NumSpin>(ch, "QSpin_CH_Gain")->text(), QStringLiteral("关闭"));
        QCOMPARE(In<PixmapSlider>(ch, "QSlider_Gain")->value(), int(g_CurGroup.output[ch].nGain));
        QCOMPARE(In<myPushButton>(ch, "QCH_B_Mute")->isCheckedState(), g_CurGroup.output[ch].bOn == 0);
    }
}

// Typing 11 ms into channel 3 gives 1056, a delta of +96. Channel 7, in the same delay group,
// would reach 1996 and stops at 1920. Typing 10 then takes 96 off both, so channel 7 lands on
// 1824.
void TestOutputStrip::delayEdits()
{
    // 96 steps are one millisecond: the field takes milliseconds.
    Apply(3, StripStart{600, false, 0, 2, 960});
    Apply(7, StripStart{600, false, 0, 2, 1900});
    m_page->InitEQData();
    TypeIntoField(In<NumSpin>(3, "QSpin_CH_Delay"), QStringLiteral("11"));
    QCOMPARE(int(g_CurGroup.output[3].nDelay), 1056);
    QCOMPARE(int(g_CurGroup.output[7].nDelay), 1920);
    QCOMPARE(In<NumSpin>(7, "QSpin_CH_Delay")->value(), 1920);
    // Down again: the follower moves from where it is, not from where it would have been.
    TypeIntoField(In<NumSpin>(3, "QSpin_CH_Delay"), QStringLiteral("10"));
    QCOMPARE(int(g_CurGroup.output[3].nDelay), 960);
    QCOMPARE(int(g_CurGroup.output[7].nDelay), 1824);
    QCOMPARE(In<NumSpin>(7, "QSpin_CH_Delay")->value(), 1824);
}

// Channels 3 and 4 share output link group 1 but no delay group, so the 5 ms edit (480 steps)
// changes channel 3 alone.
void TestOutputStrip::delayMovesOnlyTheDelayGroup()
{
    Apply(3, StripStart{600, false, 1, 0, 960});
    Apply(4, StripStart{600, false, 1, 0, 100});
    m_page->InitEQData();
    const GroupData before = SnapshotCurrentGroup();
    TypeIntoField(In<NumSpin>(3, "QSpin_CH_Delay"), QStringLiteral("5"));
    QCOMPARE(ChangedSince(before), QStringList{QStringLiteral("c3 delay 480")});
}

// clicks lists the channels whose solo button is pressed, in order, and startMuted the channels
// muted beforehand. on is the OnMask expected afterwards, and soloed lists the channels left
// soloed. While any solo is on, only soloed channels sound, even one that was muted before.
// Releasing the last solo unmutes every channel, including channel 6's earlier mute.
void TestOutputStrip::solo_data()
{
    QTest::addColumn<QList<int>>("clicks");
    QTest::addColumn<QList<int>>("startMuted");
    QTest::addColumn<QString>("on");
    QTest::addColumn<QList<int>>("soloed");
    QTest::newRow("solo CH1: the rest muted") << QList<int>{0} << QList<int>{} << "100000000000" << QList<int>{0};
    QTest::newRow("solo CH2 as well: both sound") << QList<int>{0, 1} << QList<int>{} << "110000000000"
                                                 << QList<int>{0, 1};
    QTest::newRow("un-solo CH1 while CH2 is soloed: CH1 muted")
        << QList<int>{0, 1, 0} << QList<int>{} << "010000000000" << QList<int>{1};
    QTest::newRow("un-solo the last: everything sounds, the user's mutes included")
        << QList<int>{0, 1, 0, 1} << QList<int>{6} << "111111111111" << QList<int>{};
    QTest::newRow("solo unmutes the channel soloed") << QList<int>{4} << QList<int>{4, 9} << "000010000000"
                                                     << QList<int>{4};
}

void TestOutputStrip::solo()
{
    QFETCH(QList<int>, clicks);
    QFETCH(QList<int>, startMuted);
    QFETCH(QString, on);
    QFETCH(QList<int>, soloed);
    for (int ch : startMuted)
        g_CurGroup.output[ch].bOn = 0;
    // Reloads after changing the records, so the mute buttons start from the seeded state.
    m_page->InitEQData();
    for (int ch : clicks)
        ClickButton(ch, "QBtn_solo");
    QCOMPARE(OnMask(), on);
    for (int ch = 0; ch < kOutputChannels; ++ch) {
        const bool isSolo = soloed.contains(ch);
        QCOMPARE(g_nSoloFlag[ch] != 0, isSolo);
        // Solo state is kept twice, in g_nSoloFlag and in the record's solo flag bit, and both
        // must agree with the button.
        QCOMPARE((g_CurGroup.output[ch].nFlag & kFlagSoloBit) != 0, isSolo);
        QCOMPARE(In<myPushButton>(ch, "QBtn_solo")->isCheckedState(), isSolo);
        QCOMPARE(In<myPushButton>(ch, "QCH_B_Mute")->isCheckedState(), g_CurGroup.output[ch].bOn == 0);
    }
}

// The solo button is drawn from the record's flag bit alone: channel 3 shows soloed with
// g_nSoloFlag clear, and channel 5 does not even with g_nSoloFlag set.
void TestOutputStrip::soloLookFollowsTheRecord()
{
    g_CurGroup.output[3].nFlag |= kFlagSoloBit;
    g_nSoloFlag[3] = 0;
    g_nSoloFlag[5] = 1;
    m_page->InitEQData();
    QVERIFY(In<myPushButton>(3, "QBtn_solo")->isCheckedState());
    QVERIFY(!In<myPushButton>(5, "QBtn_solo")->isCheckedState());
}

// Mute clears bOn and phase sets it to 1, and the delay stub logs each change. A second click on
// each button returns the record to the snapshot.
void TestOutputStrip::muteAndPhase()
{
    const GroupData before = SnapshotCurrentGroup();
    ClickButton(4, "QCH_B_Mute");
    ClickButton(4, "QCH_B_Pharse");
    QCOMPARE(ChangedSince(before), (QStringList{"c4 on 0", "c4 phase 1"}));
    QVERIFY(In<myPushButton>(4, "QCH_B_Mute")->isCheckedState());
    QVERIFY(In<myPushButton>(4, "QCH_B_Pharse")->isCheckedState());
    QCOMPARE(m_delay->calls, (QStringList{"UpdateRouteMute 4", "UpdateRoutePhase 4"}));
    ClickButton(4, "QCH_B_Mute");
    ClickButton(4, "QCH_B_Pharse");
    QCOMPARE(ChangedSince(before), QStringList());
}

// In these rows, a speaker-type change asks the main page to reload every page only for channel 0,
// the current channel; the delay and mixer pages reload either way.
void TestOutputStrip::speakerTypeReloadsThePages_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<QStringList>("mainCalls");
    QTest::newRow("the current channel: every page") << 0 << QStringList{"UpdateAllPages 1"};
    QTest::newRow("another channel: delay and mixer only") << 6 << QStringList{};
}

void TestOutputStrip::speakerTypeReloadsThePages()
{
    QFETCH(int, channel);
    QFETCH(QStringList, mainCalls);
    // Picks action 27 from the type menu of the channel's type button.
    In<CH_Map_Button>(channel, "QB_CH_TypeName")->TypeAction(27)->trigger();
    QCOMPARE(int(g_SYSData.nCHType[channel]), 27);
    QCOMPARE(m_main->calls, mainCalls);
    QCOMPARE(m_delay->calls, QStringList{"InitDelayData"});
    QCOMPARE(m_mixer->calls, QStringList{"InitMixData"});
}

// Choosing group 3 for channel 2 disables only that channel's type button and gives it the arrow
// cursor. The default pairs link, and so lock, all twelve channels. Cancel unlinks them all and
// brings back the pointing-hand cursor.
void TestOutputStrip::linkedChannelsCannotChangeTheirType()
{
    LinkButton *link = In<LinkButton>(2, "QB_Link");
    const auto choose = [link](int row) { link->Menu()->actions().at(row)->trigger(); };
    const auto typeEnabled = [this] {
        QString mask;
        for (int ch = 0; ch < kOutputChannels; ++ch)
            mask += In<CH_Map_Button>(ch, "QB_CH_TypeName")->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
        return mask;
    };
    choose(LinkButton::ROW_FIRST_GROUP + 2);
    QCOMPARE(typeEnabled(), QStringLiteral("110111111111"));
    QCOMPARE(In<CH_Map_Button>(2, "QB_CH_TypeName")->cursor().shape(), Qt::ArrowCursor);
    choose(LinkButton::ROW_DEFAULT_PAIRS);
    QCOMPARE(typeEnabled(), QStringLiteral("000000000000"));
    choose(LinkButton::ROW_CANCEL);
    QCOMPARE(typeEnabled(), QStringLiteral("111111111111"));
    QCOMPARE(In<CH_Map_Button>(2, "QB_CH_TypeName")->cursor().shape(), Qt::PointingHandCursor);
}

void TestOutputStrip::channelButtonSelectsTheChannel()
{
    ClickButton(5, "QButton_CH");
    QCOMPARE(g_nCurRoute, 5);
    for (int ch = 0; ch < kOutputChannels; ++ch)
        QCOMPARE(In<myPushButton>(ch, "QButton_CH")->isCheckedState(), ch == 5);
    // Selecting channel 5 first deselects channel 0, the current route before the click, and then
    // selects 5.
    QCOMPARE(m_delay->calls, (QStringList{"setCurRouteSelected 0 0", "setCurRouteSelected 1 5"}));
    // Puts the selection back on channel 0, because the same page stays open for the following
    // cases.
    ClickButton(0, "QButton_CH");
}

QTEST_MAIN(TestOutputStrip)
#include "test_output_strip.moc"
