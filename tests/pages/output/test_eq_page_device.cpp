// The equaliser page in the real main dialog, connected to the simulated
// device: edits on the page reach the device's own records.
#define QTEST_QPA_MOUSE_HANDLING

#include "OutputTestSupport.h"
#include "TestWaits.h"
#include "app/DeviceBackend.h"
#include "app/ThemeLoader.h"
#include "app/Tovrin.h"
#include "app/USBTempForm.h"
#include "device/UsbFrame.h"
#include "pages/output/CCFStatic.h"
#include "pages/output/CH_OutRoute.h"
#include "pages/output/EQFilter.h"
#include "pages/output/EQForm.h"
#include "pages/output/HLP_Dlg.h"
#include "pages/output/OutEQControls.h"
#include "sim/SimDevice.h"
#include "sim/SimRegistry.h"
#include "widgets/ComBoxBtn.h"
#include "widgets/LoadDisplayDlg.h"
#include "widgets/MsgPresenter.h"
#include "widgets/NumSpin.h"
#include "widgets/QMsgBox.h"
#include "widgets/myPushButton.h"

#include <QApplication>
#include <QLabel>
#include <QtTest>

#include <memory>

namespace {
// Both limits pass through WaitLimitMs; the link limit covers init's single wait for the
// connection, the first read and the overlay together. kSimTemperature is what the simulated
// device reports, so the form showing exactly 41 proves a reading came back over the link.
constexpr int kLinkTimeoutMs = WaitLimitMs(10000);
constexpr int kDeviceTimeoutMs = WaitLimitMs(8000);
constexpr int kSimTemperature = 41;

// Every case resets the registry to one simulated device, so device(0) is the only device the
// tests read.
SimRegistry &Sim()
{
    return SimRegistry::instance();
}

// Copies channel ch's OutputData bytes out of g_CurGroup while holding g_ImageMutex, the same lock
// this file takes for every other image access. Comparisons against the device are byte for byte
// on this copy.
QByteArray ImageRecord(int ch)
{
    std::lock_guard<std::mutex> lock(g_ImageMutex);
    return QByteArray(reinterpret_cast<const char *>(&g_CurGroup.output[ch]), sizeof(OutputData));
}

// Truncates each edge to int before averaging. A rect at left 533.5 with width 15 gives (533 +
// 548) / 2 = 540, the same pixel centreOf in the filter tests yields.
QPoint Centre(const QRectF &r)
{
    return QPoint((int(r.left()) + int(r.left() + r.width())) / 2, (int(r.top()) + int(r.top() + r.height())) / 2);
}

// Reads the command and block bytes at the UsbFrame offsets. Only a write to the output block
// counts, so status polls and other frames pass.
bool IsOutputWrite(const QByteArray &frame)
{
    return quint8(frame.at(UsbFrame::kOffCmd)) == CMD_WRITE
        && quint8(frame.at(UsbFrame::kOffBlock)) == BLOCK_OUTPUT;
}
} // namespace

// Each case gets a new main dialog on the simulator backend, linked to one simulated device.
// m_boxes answers the dialog's message boxes by script and records each one asked.
class TestEQPageDevice : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void editReachesTheDevice_data();
    void editReachesTheDevice();
    void delayEditMovesTheGroupByTheShownDifference_data();
    void delayEditMovesTheGroupByTheShownDifference();
    void declinedModeQuestionWritesNothing();
    void keyboardStepsThroughThePageList();
    void lockRefusesEdits();

private:
    // Looked up on every call, so it always finds the page of the dialog built by the current
    // case's init.
    EQForm *Page() const { return m_pDlg->findChild<EQForm *>(); }
    bool DeviceHolds(const QList<int> &channels);
    void Edit(const QString &action);

    // Built before the dialog in init and released after it in cleanup. Its requests() list every
    // box the dialog asked, which the cases count.
    std::unique_ptr<ScriptedMsgPresenter> m_boxes;
    std::unique_ptr<Tovrin> m_pDlg;
};

void TestEQPageDevice::initTestCase()
{
    // Set once for the whole run, before the first init builds a dialog.
    g_fTimeScale = 0.05;
}

void TestEQPageDevice::init()
{
    InitParamMemory();
    ClearRequestFlags();
    // Clears what is stored under the USB key, so a case cannot start from what an earlier case
    // saved.
    AppSettings(g_strKeyUSB).clear();
    m_boxes.reset(new ScriptedMsgPresenter);
    // One simulated device with a known temperature, set up before the dialog exists and before
    // the connection is made.
    Sim().reset(1);
    Sim().device(0)->setTemperature(kSimTemperature);
    m_pDlg.reset(new Tovrin(DeviceBackend::Simulator()));
    qApp->installEventFilter(m_pDlg.get());
    m_pDlg->show();
    m_pDlg->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_pDlg.get(), kTryLimitMs));
    // invokeMethod returns false when no slot of that name exists, which fails the case here
    // rather than at the long wait below.
    QVERIFY(QMetaObject::invokeMethod(m_pDlg.get(), "SLOT_AutoConnectUSB"));
    auto *temp = m_pDlg->findChild<USBTempForm *>(QStringLiteral("widget_USBTemp"));
    // All three conditions must hold together: the connected flag is set, the form shows 41 read
    // from the device, and the loading overlay is gone.
    QVERIFY(WaitUntil([&] { return g_bConnected && temp->temperature() == kSimTemperature
                                   && !m_pDlg->LoadOverlay()->isVisible(); },
                      kLinkTimeoutMs, "the link and the device's temperature shown"));
    QVERIFY(Page());
    Page()->UpdateEQMap();
    // The loading overlay ran over the window during the initial read.
    m_pDlg->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_pDlg.get(), kTryLimitMs));
}

void TestEQPageDevice::cleanup()
{
    // init installed the dialog as an application-wide event filter, so the filter is removed
    // while the dialog still exists. The USB path and index then go back to empty and 0 for the
    // next case's auto-connect.
    if (m_pDlg)
        qApp->removeEventFilter(m_pDlg.get());
    m_pDlg.reset();
    m_boxes.reset();
    g_strUsbPath.clear();
    g_nUsbIndex = 0;
}

// Polls device 0's record of each listed channel against the image until all of them match or
// kDeviceTimeoutMs runs out. Both sides are re-read on every poll, and an empty list holds at
// once.
bool TestEQPageDevice::DeviceHolds(const QList<int> &channels)
{
    return WaitUntil([&] {
        const SimState device = Sim().device(0)->state();
        for (int ch : channels) {
            if (device.outputRecord(0, ch) != ImageRecord(ch))
                return false;
        }
        return true;
    }, kDeviceTimeoutMs, "the device to hold the program's records of the channels");
}

// Performs one named edit the way a user would, through the page's widgets. An unknown name does
// nothing, and a row using it would then fail its changed-channel checks. strip finds a widget by
// object name in one channel's route strip.
void TestEQPageDevice::Edit(const QString &action)
{
    EQForm *page = Page();
    const auto strip = [page](int ch, const char *name) {
        return page->OutRoute(ch)->findChild<QWidget *>(QLatin1String(name));
    };
    if (action == QLatin1String("band gain")) {
        TypeIntoField(page->BandEditor(20)->findChild<NumSpin *>(QStringLiteral("QSpin_EQDB")), QStringLiteral("4.5"));
    } else if (action == QLatin1String("graph drag")) {
        CCFStatic *graph = page->Graph();
        // Drags band row 12's handle. The pointer first goes to (3, 3) so that the move onto the
        // handle is a real change of position. The drag then runs in two steps to 50 right and 60
        // up before the release.
        const QPoint from = Centre(graph->Filter()->m_rcItem[12]);
        QTest::mouseMove(graph, QPoint(3, 3));
        QTest::mouseMove(graph, from);
        QTest::mousePress(graph, Qt::LeftButton, Qt::NoModifier, from);
        QTest::mouseMove(graph, from + QPoint(25, -30));
        QTest::mouseMove(graph, from + QPoint(50, -60));
        QTest::mouseRelease(graph, Qt::LeftButton, Qt::NoModifier, from + QPoint(50, -60));
    } else if (action == QLatin1String("channel gain")) {
        TypeIntoField(static_cast<NumSpin *>(strip(0, "QSpin_CH_Gain")), QStringLiteral("-6"));
    } else if (action == QLatin1String("delay")) {
        TypeIntoField(static_cast<NumSpin *>(strip(0, "QSpin_CH_Delay")), QStringLiteral("7.5"));
    } else if (action == QLatin1String("mute")) {
        QTest::mouseClick(static_cast<myPushButton *>(strip(0, "QCH_B_Mute")), Qt::LeftButton);
    } else if (action == QLatin1String("phase")) {
        QTest::mouseClick(static_cast<myPushButton *>(strip(0, "QCH_B_Pharse")), Qt::LeftButton);
    } else if (action == QLatin1String("solo")) {
        QTest::mouseClick(static_cast<myPushButton *>(strip(0, "QBtn_solo")), Qt::LeftButton);
    } else if (action == QLatin1String("crossover slope")) {
        // Sets the high-pass slope combo to index 6 directly rather than through the mouse.
        page->HighPassPanel()->findChild<ComBoxBtn *>(QStringLiteral("QComBox_HiOct"))->setCurrentIndex(6);
    }
}

void TestEQPageDevice::editReachesTheDevice_data()
{
    // changed lists the channels whose image record must differ after the edit, and unchanged
    // those whose record must stay the same. The link setup in the test decides which channels
    // follow channel 0.
    QTest::addColumn<QString>("action");
    QTest::addColumn<QList<int>>("changed");
    QTest::addColumn<QList<int>>("unchanged");
    QTest::newRow("band gain, follower by the difference") << "band gain" << QList<int>{0, 1} << QList<int>{2};
    QTest::newRow("graph drag, follower along") << "graph drag" << QList<int>{0, 1} << QList<int>{2};
    QTest::newRow("channel gain, follower by the difference") << "channel gain" << QList<int>{0, 1} << QList<int>{2};
    QTest::newRow("delay, the delay group along") << "delay" << QList<int>{0, 2} << QList<int>{1};
    QTest::newRow("mute stays with its channel") << "mute" << QList<int>{0} << QList<int>{1, 2};
    QTest::newRow("phase stays with its channel") << "phase" << QList<int>{0} << QList<int>{1, 2};
    QTest::newRow("solo mutes every other channel") << "solo" << QList<int>{0, 1, 2, 11} << QList<int>{};
    QTest::newRow("crossover slope, follower along") << "crossover slope" << QList<int>{0, 1} << QList<int>{2};
}

void TestEQPageDevice::editReachesTheDevice()
{
    // The order matters. Links are set, the page re-reads them, and the device is brought level
    // before the snapshot, so the comparisons see only what the edit did. The final device check
    // also covers channel 11, and the case fails if any message box was asked.
    QFETCH(QString, action);
    QFETCH(QList<int>, changed);
    QFETCH(QList<int>, unchanged);
    // Channel 0 and 1 share an output link group, 0 and 2 a delay link group.
    LinkChannels({0, 1}, 1);
    g_nDelayLinkGroup[0] = 4;
    g_nDelayLinkGroup[2] = 4;
    Page()->InitEQData();
    QVERIFY(DeviceHolds({0, 1, 2}));
    QList<QByteArray> before;
    // Snapshots every output channel, so before.at(ch) exists for any channel a row names.
    for (int ch = 0; ch < kOutputChannels; ++ch)
        before << ImageRecord(ch);

    Edit(action);

    for (int ch : changed)
        QVERIFY2(ImageRecord(ch) != before.at(ch), qPrintable(QString::number(ch)));
    for (int ch : unchanged)
        QVERIFY2(ImageRecord(ch) == before.at(ch), qPrintable(QString::number(ch)));
    QVERIFY(DeviceHolds({0, 1, 2, 11}));
    QCOMPARE(m_boxes->requests().size(), 0);
}

void TestEQPageDevice::delayEditMovesTheGroupByTheShownDifference_data()
{
    // Channels 0 and 2 share a delay link group; channel 1 is in none.
    QTest::addColumn<QList<int>>("delays");     // channels 0..2 before
    QTest::addColumn<QString>("typed");         // into channel 0's delay field, in ms
    QTest::addColumn<QList<int>>("expected");   // channels 0..2 after
    // The units are 96 per ms, as 720 / 7.5 shows, so 20 ms is 1920. Here 480 (5 ms) becomes 720,
    // a change of +240, so channel 2 goes from 100 to 340.
    QTest::newRow("the member by the difference") << QList<int>{480, 50, 100} << "7.5" << QList<int>{720, 50, 340};
    // 960 becomes 1056, a change of +96, and 1850 + 96 = 1946 is held at 1920.
    QTest::newRow("the member held at 20 ms") << QList<int>{960, 50, 1850} << "11" << QList<int>{1056, 50, 1920};
    // A byte pair past 20 ms, from the device or a file, shows as 20 ms: the
    // group moves by the difference the user sees, not from the hidden value.
    QTest::newRow("own delay past 20 ms counts as 20 ms")
        << QList<int>{3000, 50, 100} << "19.990" << QList<int>{1919, 50, 99};
    // In the row above, the own 3000 counts as 1920 and 19.990 ms is 1919, so the member moves by
    // −1 to 99. Here the member's 2500 counts as 1920, and 10 ms (960) is −40 from 1000, giving
    // 1880.
    QTest::newRow("member past 20 ms moves from 20 ms")
        << QList<int>{1000, 50, 2500} << "10" << QList<int>{960, 50, 1880};
}

void TestEQPageDevice::delayEditMovesTheGroupByTheShownDifference()
{
    // The delays and the delay link group go into the image under the lock, the page re-reads
    // them, and the device is brought level. Then only channel 0's field is typed into, and the
    // image, every field and the device must all show the expected values.
    QFETCH(QList<int>, delays);
    QFETCH(QString, typed);
    QFETCH(QList<int>, expected);
    // Delays past 20 ms ask their data-error question; the other answer resets the device.
    m_boxes->setDefaultAnswer(DATA_ERROR_IGNORE);
    {
        std::lock_guard<std::mutex> lock(g_ImageMutex);
        for (int ch = 0; ch < delays.size(); ++ch)
            g_CurGroup.output[ch].nDelay = quint16(delays.at(ch));
        g_nDelayLinkGroup[0] = 4;
        g_nDelayLinkGroup[2] = 4;
    }
    Page()->InitEQData();
    QVERIFY(DeviceHolds({0, 1, 2}));
    const auto field = [this](int ch) {
        return Page()->OutRoute(ch)->findChild<NumSpin *>(QStringLiteral("QSpin_CH_Delay"));
    };

    TypeIntoField(field(0), typed);

    QList<int> image;
    {
        std::lock_guard<std::mutex> lock(g_ImageMutex);
        for (int ch = 0; ch < expected.size(); ++ch)
            image << g_CurGroup.output[ch].nDelay;
    }
    QCOMPARE(image, expected);
    // The fields show the same units as the image, so a moved or held member is visible on the
    // page too.
    for (int ch = 0; ch < expected.size(); ++ch)
        QCOMPARE(field(ch)->value(), expected.at(ch));
    QVERIFY(DeviceHolds({0, 1, 2}));
}

void TestEQPageDevice::declinedModeQuestionWritesNothing()
{
    // queueAnswer(0) declines the one question the mode button asks. More than five new host
    // frames afterwards show the worker kept scanning; none of them may be an output write, and no
    // image field may change.
    LinkChannels({0, 1}, 1);
    WithImageLock([] { g_CurGroup.output[0].eq[4].nGain = 650; });
    Page()->InitEQData();
    QVERIFY(DeviceHolds({0, 1}));
    SimDevice *device = Sim().device(0);
    // Counted before the click, so only frames sent afterwards are checked.
    const int frames = device->hostFrames().size();
    const GroupData before = SnapshotCurrentGroup();
    m_boxes->queueAnswer(0);

    QTest::mouseClick(Page()->findChild<myPushButton *>(QStringLiteral("QBtn_PEQ_GEQ")), Qt::LeftButton);

    QCOMPARE(m_boxes->requests().size(), 1);
    // Several scans with nothing to send: only status polls reach the device.
    QVERIFY(WaitUntil([&] { return device->hostFrames().size() > frames + 5; }, kDeviceTimeoutMs,
                      "several scans to reach the device"));
    for (const QByteArray &frame : device->hostFrames().mid(frames))
        QVERIFY(!IsOutputWrite(frame));
    QCOMPARE(ChangedSince(before), QStringList());
}

void TestEQPageDevice::keyboardStepsThroughThePageList()
{
    EQForm *page = Page();
    const QList<NumSpin *> pageList = page->GetNumSpinList();
    // The page's own list has 119 fields, and each must also be in the dialog's list that the
    // arrow keys walk.
    QCOMPARE(pageList.size(), 119);
    for (NumSpin *spin : pageList)
        QVERIFY(m_pDlg->NumSpinList().contains(spin));

    NumSpin *first = page->OutRoute(0)->findChild<NumSpin *>(QStringLiteral("QSpin_CH_Gain"));
    NumSpin *second = page->OutRoute(1)->findChild<NumSpin *>(QStringLiteral("QSpin_CH_Gain"));
    first->setFocus(Qt::MouseFocusReason);
    QVERIFY(first->hasFocus());
    QTest::keyClick(first, Qt::Key_Right);
    QVERIFY(second->hasFocus());
    // 0 dB is the top of a channel gain: a step goes down.
    const auto gain = [] { return WithImageLock([] { return int(g_CurGroup.output[1].nGain); }); };
    // Up from 0 dB (code 600) stays at 600, and Down steps one code to 599. That change on channel
    // 1 is what the device check below waits for.
    QTest::keyClick(second, Qt::Key_Up);
    QCOMPARE(gain(), 600);
    QTest::keyClick(second, Qt::Key_Down);
    QCOMPARE(gain(), 599);
    QTest::keyClick(second, Qt::Key_Left);
    QVERIFY(first->hasFocus());
    // The main dialog's list starts with its master volume: Left from the
    // page's first entry goes there, and from there round to the last, the
    // low-pass corner.
    QTest::keyClick(first, Qt::Key_Left);
    NumSpin *masterVolume = m_pDlg->NumSpinList().first();
    QCOMPARE(masterVolume->objectName(), QStringLiteral("QSP_Gain"));
    QVERIFY(masterVolume->hasFocus());
    QTest::keyClick(masterVolume, Qt::Key_Left);
    QVERIFY(page->LowPassPanel()->findChild<NumSpin *>(QStringLiteral("QSP_Lo_Freq"))->hasFocus());
    QVERIFY(DeviceHolds({1}));

    // An all-pass band's gain leaves the list as soon as the band turns all-pass.
    QTest::mouseClick(page->BandEditor(6)->findChild<myPushButton *>(QStringLiteral("QB_allpass")), Qt::LeftButton);
    QVERIFY(!m_pDlg->NumSpinList().contains(page->BandEditor(6)->findChild<NumSpin *>(QStringLiteral("QSpin_EQDB"))));
    QCOMPARE(page->GetNumSpinList().size(), 118);
}

void TestEQPageDevice::lockRefusesEdits()
{
    {
        // Channel 2's band 3 gets a live +8 dB (680), and the lock markers are set in the same
        // locked block. Every page is then refreshed from them.
        std::lock_guard<std::mutex> lock(g_ImageMutex);
        g_CurGroup.output[2].eq[3].nGain = 680;
        SetLockMarkers(true);
    }
    m_pDlg->UpdateAllPages(false);
    EQForm *page = Page();
    QVERIFY(g_bDataLocked);
    QVERIFY(m_pDlg->findChild<QLabel *>(QStringLiteral("LabelEncryDlg"))->isVisible());
    // While the data is locked, none of the page's fields is in the dialog's keyboard list.
    for (NumSpin *spin : page->GetNumSpinList())
        QVERIFY(!m_pDlg->NumSpinList().contains(spin));
    // The editors show the defaults, not the live values.
    page->Slot_RouteID_Changed(2);
    QCOMPARE(page->BandEditor(3)->findChild<NumSpin *>(QStringLiteral("QSpin_EQDB"))->value(), 600);

    // All twelve channels are brought level with the device first, so the snapshot shows whether
    // the reset button changes anything. The button may only raise one warning box carrying the
    // locked-data text.
    QVERIFY(DeviceHolds({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    const GroupData before = SnapshotCurrentGroup();
    QTest::mouseClick(m_pDlg->findChild<QPushButton *>(QStringLiteral("QBtn_resettype")), Qt::LeftButton);
    QCOMPARE(m_boxes->requests().size(), 1);
    QCOMPARE(m_boxes->requests().first().text, QStringLiteral("数据已加密!"));
    QCOMPARE(m_boxes->requests().first().icon, int(MSG_WARN));
    QCOMPARE(ChangedSince(before), QStringList());
}

// A custom main, so that the theme is loaded into the application before any case runs.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    LoadThemeStyle(g_nThemeID);
    TestEQPageDevice test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_eq_page_device.moc"
