/*
 * Tests the output EQ page through its widgets and the shared globals it edits. Each test puts
 * channels, link groups and bands into g_CurGroup and reloads the page with InitEQData or a route
 * change. It then clicks buttons or types into fields, and compares the globals, the call logs of
 * the main, delay and mixer stubs, and the questions asked through the scripted message presenter.
 * initTestCase opens the page once, init resets it before every test, and cleanupTestCase closes
 * it. The helpers in the anonymous namespace give bands a shape away from the defaults and check
 * whether a channel is back at them.
 */
#include "OutputTestSupport.h"
#include "PageStubs.h"
#include "pages/output/CCFStatic.h"
#include "pages/output/CH_Map_Button.h"
#include "pages/output/CH_OutRoute.h"
#include "pages/output/Channel_LineDlg.h"
#include "pages/output/EQFilter.h"
#include "pages/output/EQForm.h"
#include "pages/output/HLP_Dlg.h"
#include "pages/output/OutEQControls.h"
#include "widgets/MsgPresenter.h"
#include "widgets/NumLabel.h"
#include "widgets/NumSpin.h"
#include "widgets/QMsgBox.h"
#include "widgets/myPushButton.h"

#include <QtTest>

#include <cstring>
#include <memory>

namespace {
// Collects the text of every message box the page requested, in request order, so a test can
// compare the whole sequence of questions in one comparison.
QStringList BoxTexts(const ScriptedMsgPresenter &boxes)
{
    QStringList texts;
    for (const MsgRequest &r : boxes.requests())
        texts << r.text;
    return texts;
}

// True only when frequency, gain and bandwidth of every band equal g_DefGroup for that channel.
// Band type and the bypass save areas are not compared.
bool BandsAtDefaults(int ch)
{
    for (int b = 0; b < kOutputBands; ++b) {
        const EQData &live = g_CurGroup.output[ch].eq[b];
        const EQData &def = g_DefGroup.output[ch].eq[b];
        if (live.nFreq != def.nFreq || live.nGain != def.nGain || live.nBW != def.nBW)
            return false;
    }
    return true;
}

// Moves every band of a channel away from where the page left it, so a reset, bypass or mode
// switch has something to undo.
void ShapeBands(int ch)
{
    for (int b = 0; b < kOutputBands; ++b) {
        EQData &band = g_CurGroup.output[ch].eq[b];
        // Gain is 560 plus (b*7+ch) mod 90, which varies by band and channel. For example, channel
        // 4, band 2 gives 560 + 18 = 578.
        band.nGain = quint16(560 + (b * 7 + ch) % 90);
        // The frequency is raised by 3 but capped at kFreqMaxHz, so a band already at the cap
        // keeps its frequency.
        band.nFreq = quint16(qMin(band.nFreq + 3, kFreqMaxHz));
        band.nBW = quint16(40 + b);
    }
}
} // namespace

class TestEQForm : public EQPageTest
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void channelSelection();
    void bandReportCopiesFrequencyAndBandwidthToTheGroup();
    void graphReportsReloadTheBandOrThePanel();
    void modeSwitch_data();
    void modeSwitch();
    void bypassAll();
    void flatChannelBypassAsksNothing();
    void resetAll_data();
    void resetAll();
    void resetOutputConfig_data();
    void resetOutputConfig();
    void clearLinkState();
    void keyboardList_data();
    void keyboardList();
    void channelToggles();
    void reloadAsksAboutBadValuesOnce();

private:
    // Looks up widgets by object name. findChild returns null when no such child exists, and the
    // tests dereference the result directly.
    OutEQControls *Editor(int band) const { return m_page->BandEditor(band); }
    myPushButton *Button(const char *name) const { return m_page->findChild<myPushButton *>(QLatin1String(name)); }
    // The colour of the band number label, which tells whether that band is drawn as the chosen
    // one.
    QString NumberColour(int band) const
    {
        return Editor(band)->findChild<NumLabel *>(QStringLiteral("QLabel_EQ_Number"))->textColor();
    }

};

void TestEQForm::initTestCase()
{
    InitOutputTest();
    QVERIFY(OpenPage());
}

void TestEQForm::init()
{
    ResetPage();
}

void TestEQForm::cleanupTestCase()
{
    ClosePage();
}

// Typing into band 7 makes it current and highlights it. A route change must then select channel 3
// everywhere, reload the editors with its data and drop the highlight.
void TestEQForm::channelSelection()
{
    g_CurGroup.output[3].eq[5].nGain = 650;
    m_page->Slot_RouteID_Changed(0);
    TypeIntoField(Editor(7)->findChild<NumSpin *>(QStringLiteral("QSpin_EQDB")), QStringLiteral("2"));
    QCOMPARE(g_nCurEQNum, 7);
    QCOMPARE(NumberColour(7), QStringLiteral("#FAAA43"));
    // Clearing the log leaves only the calls made by the route change itself.
    m_delay->calls.clear();

    m_page->Slot_RouteID_Changed(3);

    QCOMPARE(g_nCurRoute, 3);
    // Exactly two calls are expected, in this order: first with arguments 0 0, then 1 3.
    QCOMPARE(m_delay->calls, (QStringList{"setCurRouteSelected 0 0", "setCurRouteSelected 1 3"}));
    // Only the strip of the new route shows its channel button checked.
    for (int ch = 0; ch < kOutputChannels; ++ch)
        QCOMPARE(m_page->OutRoute(ch)->findChild<myPushButton *>(QStringLiteral("QButton_CH"))->isCheckedState(),
                 ch == 3);
    QCOMPARE(Editor(5)->m_nRouteID, 3);
    QCOMPARE(Editor(5)->findChild<NumSpin *>(QStringLiteral("QSpin_EQDB"))->value(), 650);
    QCOMPARE(m_page->Graph()->Channel(), 3);
    // No band is highlighted until the next band is chosen; the number stays.
    QCOMPARE(NumberColour(7), QStringLiteral("#323232"));
    QCOMPARE(g_nCurEQNum, 7);
}

// Channels 0 and 2 share link group 4, so an edit of band 7 on channel 0 must be carried into
// channel 2.
void TestEQForm::bandReportCopiesFrequencyAndBandwidthToTheGroup()
{
    LinkChannels({0, 2}, 4);
    EQData &follower = g_CurGroup.output[2].eq[7];
    follower.nFreq = 5000;
    follower.nBW = 100;
    follower.nGain = 640;
    // Reloading after the direct writes lets the page take in the link and the follower's values
    // before the edit.
    m_page->InitEQData();
    TypeIntoField(Editor(7)->findChild<NumSpin *>(QStringLiteral("QSpin_EQDB")), QStringLiteral("1"));
    // The gain moves by the difference; frequency and bandwidth are copied.
    QCOMPARE(int(follower.nGain), 650);
    QCOMPARE(int(follower.nFreq), int(g_CurGroup.output[0].eq[7].nFreq));
    QCOMPARE(int(follower.nBW), int(g_CurGroup.output[0].eq[7].nBW));
    QCOMPARE(g_nCurEQNum, 7);
    QCOMPARE(NumberColour(7), QStringLiteral("#FAAA43"));
}

// The graph reports a band index or one of the filter rows. A band index reloads that band's
// editor and gives it focus. A filter row reloads only the matching panel and leaves the current
// band.
void TestEQForm::graphReportsReloadTheBandOrThePanel()
{
    g_nCurEQNum = 4;
    g_CurGroup.output[0].eq[9].nGain = 666;
    emit m_page->Graph()->eqChanged(9, false);
    // A drag: the band's editor follows and takes the keys.
    QCOMPARE(Editor(9)->findChild<NumSpin *>(QStringLiteral("QSpin_EQDB"))->value(), 666);
    QVERIFY(Editor(9)->findChild<NumSpin *>(QStringLiteral("QSpin_EQDB"))->hasFocus());
    QCOMPARE(g_nCurEQNum, 9);

    g_CurGroup.output[0].hlp.nHiFreq = 345;
    g_CurGroup.output[0].hlp.nLoFreq = 5432;
    emit m_page->Graph()->eqChanged(EQFilter::kHighPassRow, false);
    QCOMPARE(m_page->HighPassPanel()->findChild<NumSpin *>(QStringLiteral("QSP_Hi_Freq"))->value(), 345);
    // Only the high-pass row was reported, so the low-pass field must not yet show the value
    // written into the group.
    QVERIFY(m_page->LowPassPanel()->findChild<NumSpin *>(QStringLiteral("QSP_Lo_Freq"))->value() != 5432);
    QCOMPARE(g_nCurEQNum, 9);
    // Reporting the low-pass row then loads the value that was left out before.
    emit m_page->Graph()->eqChanged(EQFilter::kLowPassRow, false);
    QCOMPARE(m_page->LowPassPanel()->findChild<NumSpin *>(QStringLiteral("QSP_Lo_Freq"))->value(), 5432);
}

// Each row gives the starting EQ mode (0 or 1), the answer to the confirmation, the question text
// expected and which channel is current when the button is clicked.
void TestEQForm::modeSwitch_data()
{
    QTest::addColumn<int>("startMode");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("question");
    QTest::addColumn<int>("channel");
    // The group is channels 0, 4 and 9; the current band is always 6, the
    // number of a channel outside it, so a switch that took the band for the
    // channel would show.
    QTest::newRow("to graphic, accepted") << 0 << 1 << "确认PEQ转GEQ模式？" << 0;
    QTest::newRow("to graphic from a later member, accepted") << 0 << 1 << "确认PEQ转GEQ模式？" << 4;
    QTest::newRow("to graphic, declined: nothing changes") << 0 << 0 << "确认PEQ转GEQ模式？" << 4;
    QTest::newRow("back to parametric, accepted") << 1 << 1 << "确认GEQ转PEQ模式？" << 9;
}

void TestEQForm::modeSwitch()
{
    QFETCH(int, startMode);
    QFETCH(int, answer);
    QFETCH(QString, question);
    QFETCH(int, channel);
    constexpr int kBandOfAnOutsider = 6;
    LinkChannels({0, 4, 9}, 2);
    // Channel 6 is shaped like the group members but is not linked, so the memcmp at the end
    // proves the switch never touched it.
    for (int ch : {0, 4, 9, 6}) {
        ShapeBands(ch);
        g_CurGroup.output[ch].nEQMode = quint8(startMode);
        // Bands 30 and 12 get a type other than the one the switch must leave. After a switch to
        // mode 1, both must read EQ_TYPE_PEAK.
        g_CurGroup.output[ch].eq[30].nType = startMode ? EQ_TYPE_PEAK : EQ_TYPE_ALLPASS;
        g_CurGroup.output[ch].eq[12].nType = startMode ? EQ_TYPE_PEAK : EQ_TYPE_ALLPASS;
        // A value in the bypass save area that the switch must bring back to 600, showing that the
        // save area is reset as well.
        g_BypassGroup.output[ch].eq[3].nGain = 640;
    }
    m_page->Slot_RouteID_Changed(channel);
    g_nCurEQNum = kBandOfAnOutsider;
    m_page->InitEQData();
    m_main->calls.clear();
    m_delay->calls.clear();
    m_mixer->calls.clear();
    QCOMPARE(g_nCurRoute, channel);
    QCOMPARE(g_nCurEQNum, kBandOfAnOutsider);
    // The snapshot lets a declined switch be checked as changing nothing at all.
    const GroupData before = SnapshotCurrentGroup();
    m_boxes->queueAnswer(answer);

    QTest::mouseClick(Button("QBtn_PEQ_GEQ"), Qt::LeftButton);

    QCOMPARE(BoxTexts(*m_boxes), QStringList{question});
    QCOMPARE(m_boxes->requests().first().icon, int(MSG_WARN));
    QCOMPARE(m_boxes->requests().first().buttons, int(MSG_BTN_OK_CANCEL));
    // Declined: no field changes, the button keeps the state of the starting mode and the main
    // window gets no call.
    if (!answer) {
        QCOMPARE(ChangedSince(before), QStringList());
        QCOMPARE(Button("QBtn_PEQ_GEQ")->isCheckedState(), startMode != 0);
        QCOMPARE(m_main->calls, QStringList());
        return;
    }
    // The modes are 0 and 1, so the accepted switch flips the starting mode.
    const int mode = 1 - startMode;
    for (int ch : {0, 4, 9}) {
        QCOMPARE(int(g_CurGroup.output[ch].nEQMode), mode);
        QVERIFY(BandsAtDefaults(ch));
        QCOMPARE(int(g_BypassGroup.output[ch].eq[3].nGain), 600);
        if (mode == 1) {
            QCOMPARE(int(g_CurGroup.output[ch].eq[30].nType), int(EQ_TYPE_PEAK));
            QCOMPARE(int(g_CurGroup.output[ch].eq[12].nType), int(EQ_TYPE_PEAK));
        }
    }
    // A channel outside the group keeps everything.
    QCOMPARE(std::memcmp(&g_CurGroup.output[6], &before.output[6], sizeof(OutputData)), 0);
    QCOMPARE(Button("QBtn_PEQ_GEQ")->isCheckedState(), mode == 1);
    // Band frequency fields are enabled only in mode 0, and the graph uses fixed frequencies only
    // in mode 1.
    QCOMPARE(Editor(5)->findChild<NumSpin *>(QStringLiteral("QSpin_Freq"))->isEnabled(), mode == 0);
    QCOMPARE(m_page->Graph()->IsFixedFreq(), mode == 1);
    // An accepted switch asks the main window to rebuild its field list exactly once, because the
    // list's contents depend on the mode (see keyboardList).
    QCOMPARE(m_main->calls, QStringList{"UpdateNumSpinList"});
}

// Channels 0 and 5 in group 3 are shaped, so the bypass button starts checked.
void TestEQForm::bypassAll()
{
    LinkChannels({0, 5}, 3);
    ShapeBands(0);
    ShapeBands(5);
    m_page->InitEQData();
    const GroupData shaped = SnapshotCurrentGroup();
    // The sequence is: decline changes nothing; accept saves each gain into g_EQBypassGroup and
    // sets the live gains to the defaults; a further click restores from that save area.
    QVERIFY(Button("QBtn_EQ_Bypass")->isCheckedState());

    m_boxes->queueAnswer(0);
    QTest::mouseClick(Button("QBtn_EQ_Bypass"), Qt::LeftButton);
    QCOMPARE(ChangedSince(shaped), QStringList());

    m_boxes->queueAnswer(1);
    QTest::mouseClick(Button("QBtn_EQ_Bypass"), Qt::LeftButton);
    for (int ch : {0, 5}) {
        for (int b = 0; b < kOutputBands; ++b) {
            QCOMPARE(int(g_CurGroup.output[ch].eq[b].nGain), int(g_DefGroup.output[ch].eq[b].nGain));
            QCOMPARE(g_EQBypassGroup.output[ch].eq[b].nGain, shaped.output[ch].eq[b].nGain);
        }
    }
    QVERIFY(!Button("QBtn_EQ_Bypass")->isCheckedState());
    // The accepted bypass asks the main window for SetEditHold with 1000, and makes no other call.
    QCOMPARE(m_main->calls, QStringList{"SetEditHold 1000"});

    // Flat now, but its save area is not: the button restores.
    m_boxes->queueAnswer(1);
    QTest::mouseClick(Button("QBtn_EQ_Bypass"), Qt::LeftButton);
    // Three questions in total: two bypass questions (declined, then accepted) and one restore
    // question.
    QCOMPARE(BoxTexts(*m_boxes), (QStringList{"确定直通所有均衡?", "确定直通所有均衡?", "确定恢复所有均衡?"}));
    QCOMPARE(ChangedSince(shaped), QStringList());
    QVERIFY(Button("QBtn_EQ_Bypass")->isCheckedState());
}

// As ResetPage leaves channel 0, a bypass click asks no question and calls nothing on the main
// window.
void TestEQForm::flatChannelBypassAsksNothing()
{
    m_page->InitEQData();
    QTest::mouseClick(Button("QBtn_EQ_Bypass"), Qt::LeftButton);
    QCOMPARE(m_boxes->requests().size(), 0);
    QCOMPARE(m_main->calls, QStringList());
}

void TestEQForm::resetAll_data()
{
    QTest::addColumn<int>("answer");
    QTest::newRow("confirmed") << 1;
    QTest::newRow("cancelled") << 0;
}

// Only the members of group 6 (channels 0 and 8) are reset. Channel 9 is shaped but unlinked, so
// it must keep its shape.
void TestEQForm::resetAll()
{
    QFETCH(int, answer);
    LinkChannels({0, 8}, 6);
    for (int ch : {0, 8, 9})
        ShapeBands(ch);
    m_page->InitEQData();
    const GroupData before = SnapshotCurrentGroup();
    m_boxes->queueAnswer(answer);
    QTest::mouseClick(Button("QBtn_EQ_Reset"), Qt::LeftButton);
    QCOMPARE(BoxTexts(*m_boxes), QStringList{"确定重置所有均衡？"});
    if (!answer) {
        QCOMPARE(ChangedSince(before), QStringList());
        return;
    }
    QVERIFY(BandsAtDefaults(0));
    QVERIFY(BandsAtDefaults(8));
    QVERIFY(!BandsAtDefaults(9));
    // The band 3 editor reloads and shows the reset gain of 600.
    QCOMPARE(Editor(3)->findChild<NumSpin *>(QStringLiteral("QSpin_EQDB"))->value(), 600);
}

// The three answers of the three-button box: custom, default speaker map, or cancel.
void TestEQForm::resetOutputConfig_data()
{
    QTest::addColumn<int>("choice");
    QTest::newRow("custom: no speaker types") << int(MSG_CHOICE_CUSTOM);
    QTest::newRow("default speaker map") << int(MSG_CHOICE_DEFAULT);
    QTest::newRow("cancel changes nothing") << int(MSG_CHOICE_CANCEL);
}

void TestEQForm::resetOutputConfig()
{
    QFETCH(int, choice);
    // Every channel is moved off the reset state. Types are (ch*5) mod 32, so channel 3 gets 15.
    // Odd channels are switched on and even ones off. Every channel gets the same crossover, and
    // only channel 4 is soloed.
    for (int ch = 0; ch < kOutputChannels; ++ch) {
        g_SYSData.nCHType[ch] = quint8((ch * 5) % 32);
        g_CurGroup.output[ch].bOn = ch % 2;
        g_CurGroup.output[ch].hlp = HLPData{333, 2, 5, 4444, 2, 5};
        g_nSoloFlag[ch] = ch == 4;
    }
    LinkChannels({1, 2}, 5);
    g_nDelayLinkGroup[7] = 3;
    const GroupData before = SnapshotCurrentGroup();
    const SYSData sysBefore = g_SYSData;
    m_boxes->queueAnswer(choice);

    m_page->ResetOutputConfig();

    QCOMPARE(m_boxes->requests().size(), 1);
    QCOMPARE(m_boxes->requests().first().text, QStringLiteral("输出配置自定义或恢复默认"));
    QCOMPARE(m_boxes->requests().first().buttons, int(MSG_BTN_DEFAULT_CUSTOM_CANCEL));
    if (choice == MSG_CHOICE_CANCEL) {
        QCOMPARE(ChangedSince(before), QStringList());
        QCOMPARE(std::memcmp(&g_SYSData, &sysBefore, sizeof(SYSData)), 0);
        QCOMPARE(g_nLinkGroup[2], 5);
        return;
    }
    for (int ch = 0; ch < kOutputChannels; ++ch) {
        // Custom clears every speaker type to 0. Default copies g_nDefCHTypes.
        QCOMPARE(int(g_SYSData.nCHType[ch]), choice == MSG_CHOICE_CUSTOM ? 0 : int(g_nDefCHTypes[ch]));
        QCOMPARE(int(g_CurGroup.output[ch].bOn), 1);
        QCOMPARE(g_nLinkGroup[ch + 1], 0);
        QCOMPARE(g_nDelayLinkGroup[ch], 0);
        QCOMPARE(g_nSoloFlag[ch], 0);
    }
    // The crossover and mix of each channel follow its new type.
    const GroupData reset = g_CurGroup;
    for (int ch = 0; ch < kOutputChannels; ++ch) {
        SetDefaultCrossover(ch);
        SetDefaultMixRoute(ch);
    }
    QCOMPARE(ChangedFields(reset, g_CurGroup), QStringList());
    // The last delay call selects speaker 0.
    QCOMPARE(m_delay->calls.last(), QStringLiteral("selectSpeaker 0"));
}

void TestEQForm::clearLinkState()
{
    LinkChannels({0, 1, 6}, 2);
    g_nLinkMode = 1;
    g_nDelayLinkGroup[3] = 4;
    // Channel 3 carries its delay group 4 in the shifted flag bits plus kFlagKeptBit, and channel
    // 6 carries the solo bit.
    g_CurGroup.output[3].nFlag |= quint8(4 << kFlagDelayGroupShift) | kFlagKeptBit;
    g_nSoloFlag[6] = 1;
    g_CurGroup.output[6].nFlag |= kFlagSoloBit;
    g_nDelayLinkType = 1;
    g_nCurRoute = 6;
    m_page->InitEQData();
    // The map button of channel 1, a linked channel that is not current, starts disabled, so
    // re-enabling it is observable.
    QVERIFY(!m_page->OutRoute(1)->findChild<CH_Map_Button *>()->isEnabled());

    // The reset works on the globals and the page, with no call through m_page.
    LinkStateNotifier::Reset();

    for (int ch = 0; ch < kOutputChannels; ++ch) {
        QCOMPARE(g_nLinkGroup[ch + 1], 0);
        QCOMPARE(g_nDelayLinkGroup[ch], 0);
        QCOMPARE(g_nSoloFlag[ch], 0);
        QCOMPARE(g_CurGroup.output[ch].nFlag & 0x7F, 0);
        QVERIFY(m_page->OutRoute(ch)->findChild<CH_Map_Button *>()->isEnabled());
    }
    QCOMPARE(g_CurGroup.output[3].nFlag & kFlagKeptBit, int(kFlagKeptBit));
    // g_nDelayLinkType is set to 3 while g_nLinkMode is left at 1, and the delay stub is asked to
    // select the current route, 6.
    QCOMPARE(g_nDelayLinkType, 3);
    QCOMPARE(g_nLinkMode, 1);
    QCOMPARE(m_delay->calls, QStringList{"selectSpeaker 6"});
}

// Expected field counts: 12 channel gains + 12 delays + high-pass + 31 band gains + low-pass = 57
// in mode 1. Mode 0 adds 31 frequency and 31 bandwidth fields, giving 119. Two all-pass bands drop
// their gain fields, giving 117.
void TestEQForm::keyboardList_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QList<int>>("allPass");
    QTest::addColumn<int>("size");
    QTest::newRow("graphic: 12 + 12 + 1 + 31 + 1") << 1 << QList<int>{} << 57;
    QTest::newRow("parametric: 12 + 12 + 1 + 31 + 31 + 31 + 1") << 0 << QList<int>{} << 119;
    QTest::newRow("parametric, two all-pass bands") << 0 << QList<int>{4, 30} << 117;
}

void TestEQForm::keyboardList()
{
    QFETCH(int, mode);
    QFETCH(QList<int>, allPass);
    QFETCH(int, size);
    g_CurGroup.output[0].nEQMode = quint8(mode);
    for (int b : allPass)
        g_CurGroup.output[0].eq[b].nType = EQ_TYPE_ALLPASS;
    m_page->InitEQData();
    const QList<NumSpin *> list = m_page->GetNumSpinList();
    QCOMPARE(list.size(), size);
    QStringList names;
    for (NumSpin *spin : list)
        names << spin->objectName();
    const auto count = [&names](const char *name) { return int(names.count(QLatin1String(name))); };
    // The list starts with the 12 strip gains, then the 12 strip delays. The high-pass field comes
    // at index 24 and the low-pass field closes the list.
    QCOMPARE(names.mid(0, 12), QStringList(QVector<QString>(12, QStringLiteral("QSpin_CH_Gain")).toList()));
    QCOMPARE(names.mid(12, 12), QStringList(QVector<QString>(12, QStringLiteral("QSpin_CH_Delay")).toList()));
    QCOMPARE(names.at(24), QStringLiteral("QSP_Hi_Freq"));
    QCOMPARE(names.last(), QStringLiteral("QSP_Lo_Freq"));
    QCOMPARE(count("QSpin_EQBW"), mode ? 0 : 31);
    QCOMPARE(count("QSpin_Freq"), mode ? 0 : 31);
    // Band gain fields are counted per band, minus one for each all-pass band.
    QCOMPARE(count("QSpin_EQDB"), 31 - allPass.size());
    QVERIFY(m_page->OutRoute(0)->isAncestorOf(list.at(0)));
    // Strips in channel order, bands in band order.
    QVERIFY(m_page->OutRoute(11)->isAncestorOf(list.at(11)));
    for (int b : allPass)
        QVERIFY(!list.contains(Editor(b)->findChild<NumSpin *>(QStringLiteral("QSpin_EQDB"))));
}

// The channel line button with index 2 toggles g_bEQMapShow[2] and its own checked state.
void TestEQForm::channelToggles()
{
    myPushButton *ch3 = m_page->ChannelLine()->Button(2);
    const int before = m_page->Graph()->MapCurveComputations();
    QTest::mouseClick(ch3, Qt::LeftButton);
    QVERIFY(g_bEQMapShow[2]);
    QVERIFY(ch3->isCheckedState());
    // grab forces a paint, and the map curve must be computed exactly once more for it.
    m_page->Graph()->grab();
    QCOMPARE(m_page->Graph()->MapCurveComputations(), before + 1);
    QTest::mouseClick(ch3, Qt::LeftButton);
    QVERIFY(!g_bEQMapShow[2]);
    QVERIFY(!ch3->isCheckedState());
}

// Four values the test treats as bad are written, spread over a band frequency, a band gain, a
// channel gain and a delay. The reload must ask the data error question once in total, not once
// per value.
void TestEQForm::reloadAsksAboutBadValuesOnce()
{
    g_CurGroup.output[0].eq[3].nFreq = 30000;
    g_CurGroup.output[0].eq[5].nGain = 900;
    g_CurGroup.output[4].nGain = 700;
    g_CurGroup.output[7].nDelay = 4000;
    m_page->InitEQData();
    QCOMPARE(m_boxes->count(MsgRequest::DataErrorQuestion), 1);
}

QTEST_MAIN(TestEQForm)
#include "test_eqform.moc"
