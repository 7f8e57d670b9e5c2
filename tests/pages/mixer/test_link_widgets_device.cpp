// The link widgets in the real main dialog, connected to the simulated
// device: a choice on a widget reaches the device as the channel's flag
// item, and the main dialog opens the link function dialog.
#include "MainDialogRig.h"
#include "MixerLinkTestSupport.h"

#include "app/DeviceBackend.h"
#include "app/OptionsMenuBtn.h"
#include "app/ProgramClose.h"
#include "app/Tovrin.h"
#include "app/USBTempForm.h"
#include "model/DeviceGlobals.h"
#include "pages/delay/DelayLinkButton.h"
#include "pages/mixer/FreeLinkButton.h"
#include "pages/mixer/SetLinkButton.h"
#include "pages/mixer/SetLinkDlg.h"
#include "sim/SimDevice.h"
#include "sim/SimRegistry.h"
#include "widgets/LoadDisplayDlg.h"
#include "widgets/MsgPresenter.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QTimer>

#include <memory>

namespace {
using MainDialogRig::kLinkTimeoutMs;
// Temperature given to the simulated device and passed to WaitLinked as the reading to wait for
// before each test proceeds.
constexpr int kSimTemperature = 41;
// Byte position of nFlag inside OutputData, used to pick the flag byte out of the device's raw
// output record.
constexpr int kFlagOffset = int(offsetof(OutputData, nFlag));

// Flag byte of output channel ch as the simulated device holds it, read as unsigned so values
// above 127 compare as ints.
int DeviceFlag(int ch)
{
    return quint8(SimRegistry::instance().device(0)->state().outputRecord(0, ch).at(kFlagOffset));
}

QList<int> DeviceFlags()
{
    QList<int> flags;
    for (int ch = 0; ch < kOutputChannels; ++ch)
        flags << DeviceFlag(ch);
    return flags;
}

// Collects every SetLinkDlg among the top-level widgets. This is used to count link dialogs and to
// hide them in cleanup.
QList<SetLinkDlg *> LinkDialogs()
{
    QList<SetLinkDlg *> found;
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (auto *dlg = qobject_cast<SetLinkDlg *>(top))
            found << dlg;
    }
    return found;
}
} // namespace

class TestLinkWidgetsDevice : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void choiceReachesTheDevice_data();
    void choiceReachesTheDevice();
    void pairingReachesEveryChannel();
    void mainDialogOpensTheLinkFunctions();
    void lockedDataKeepsTheDialogShut();

private:
    void ChooseByMouse(LinkMenuButton *button, int data);

    std::unique_ptr<ScriptedMsgPresenter> m_pBoxes;
    std::unique_ptr<Tovrin> m_pDlg;
};

void TestLinkWidgetsDevice::initTestCase()
{
    // Closing the main dialog between tests runs this empty function instead of the program's quit
    // action.
    ProgramClose::SetQuitFunction([] {});
}

void TestLinkWidgetsDevice::init()
{
    InitKitTest();
    g_fTimeScale = 0.05;
    ClearRequestFlags();
    AppSettings(g_strKeyUSB).clear();
    AppSettings(g_strKeySetLink).clear();
    m_pBoxes = std::make_unique<ScriptedMsgPresenter>();
    // One simulated device with a known temperature must exist before Connect, since WaitLinked
    // waits for that temperature.
    SimRegistry::instance().reset(1);
    SimRegistry::instance().device(0)->setTemperature(kSimTemperature);
    MainDialogRig::Open(m_pDlg);
    QVERIFY(QTest::qWaitForWindowExposed(m_pDlg.get()));
    QVERIFY(MainDialogRig::Connect(m_pDlg.get()));
    QVERIFY(MainDialogRig::WaitLinked(m_pDlg.get(), kSimTemperature, kLinkTimeoutMs));
    // The main dialog is made the active window so the mouse clicks below reach the buttons placed
    // on it.
    m_pDlg->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_pDlg.get()));
}

void TestLinkWidgetsDevice::cleanup()
{
    // Link dialogs are hidden before the main dialog they were opened from is closed.
    for (SetLinkDlg *dlg : LinkDialogs())
        dlg->hide();
    MainDialogRig::Close(m_pDlg);
    m_pBoxes.reset();
}

// As a user chooses: a click on the button, then one on the row.
void TestLinkWidgetsDevice::ChooseByMouse(LinkMenuButton *button, int data)
{
    // The row click is deferred with a zero timer from aboutToShow, so it runs once the menu is on
    // screen. The connection is dropped afterwards so later openings of the same menu are not
    // clicked again.
    const QMetaObject::Connection shown = connect(button->Menu(), &QMenu::aboutToShow, this, [button, data, this] {
        QTimer::singleShot(0, this, [button, data] {
            QMenu *menu = button->Menu();
            for (QAction *action : menu->actions()) {
                if (action->data().toInt() == data)
                    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(action).center());
            }
        });
    });
    QSignalSpy chosen(button, &LinkMenuButton::mouseClicked);
    QTest::mouseClick(button, Qt::LeftButton);
    QTRY_COMPARE(chosen.size(), 1);
    disconnect(shown);
}

void TestLinkWidgetsDevice::choiceReachesTheDevice_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("data");
    QTest::addColumn<int>("flag");

    QTest::newRow("four groups: CH5 into group 4") << "set" << 4 << 4 << 4;
    QTest::newRow("six groups: CH12 into group 6") << "free" << 11 << 6 << 6;
    // The delay button keeps its group in the flag bits above kFlagDelayGroupShift, so a choice of
    // 5 is expected as 5 shifted up.
    QTest::newRow("delay groups: CH3 into group E") << "delay" << 2 << 5 << (5 << kFlagDelayGroupShift);
}

void TestLinkWidgetsDevice::choiceReachesTheDevice()
{
    QFETCH(QString, kind);
    QFETCH(int, channel);
    QFETCH(int, data);
    QFETCH(int, flag);
    LinkMenuButton *button = nullptr;
    // Buttons are parented to the main dialog, which deletes them when it is closed in cleanup.
    if (kind == QLatin1String("set"))
        button = new SetLinkButton(m_pDlg.get());
    else if (kind == QLatin1String("free"))
        button = new FreeLinkButton(m_pDlg.get());
    else
        button = new DelayLinkButton(m_pDlg.get());
    // DelayLinkButton is not a ChannelLinkButton, so its setChannelID is reached through a cast to
    // its own type.
    if (auto *channelButton = qobject_cast<ChannelLinkButton *>(button))
        channelButton->setChannelID(channel);
    else
        static_cast<DelayLinkButton *>(button)->setChannelID(channel);
    button->setGeometry(300, 300, 40, 22);
    button->show();
    const QList<int> before = DeviceFlags();

    ChooseByMouse(button, data);

    // Waits up to kLinkTimeoutMs for the write to reach the simulated device.
    QTRY_COMPARE_WITH_TIMEOUT(DeviceFlag(channel), flag, kLinkTimeoutMs);
    QList<int> others = DeviceFlags();
    // Restoring the chosen channel's old byte lets one comparison prove that no other channel's
    // flag changed.
    others[channel] = before.at(channel);
    QCOMPARE(others, before);
}

void TestLinkWidgetsDevice::pairingReachesEveryChannel()
{
    auto *button = new FreeLinkButton(m_pDlg.get());
    button->setChannelID(7);
    button->setGeometry(300, 300, 40, 22);
    button->show();
    // The simulated device starts with the default speaker types: six pairs.
    ChooseByMouse(button, FreeLinkButton::kPairByTypes);
    // The local table is paired at once. The device flags follow asynchronously and must equal the
    // group numbers exactly, so no other flag bits are set on any channel.
    QCOMPARE(TableGroups(), kDefaultPairs);
    QTRY_COMPARE_WITH_TIMEOUT(DeviceFlags(), kDefaultPairs, kLinkTimeoutMs);
    // The button is on CH8 (index 7), which the default pairs put in group 4.
    QCOMPARE(button->text(), QStringLiteral("4"));
}

void TestLinkWidgetsDevice::mainDialogOpensTheLinkFunctions()
{
    QVERIFY(LinkDialogs().isEmpty());
    OptionsMenuBtn *menu = m_pDlg->findChild<OptionsMenuBtn *>(QStringLiteral("QB_Option_Menu"));
    QVERIFY(QMetaObject::invokeMethod(menu, "On_Open_OutLinkSet_Dlg"));
    QCOMPARE(LinkDialogs().size(), 1);
    SetLinkDlg *dlg = LinkDialogs().first();
    QVERIFY(dlg->isVisible());
    QCOMPARE(dlg->windowTitle(), QStringLiteral("联调设置"));
    QVERIFY(!dlg->isModal());
    QVERIFY(QTest::qWaitForWindowExposed(dlg));
    // The output side's defaults, then phase added and volume taken off.
    auto *phase = dlg->findChild<QCheckBox *>(QStringLiteral("QCB_Config3"));
    auto *volume = dlg->findChild<QCheckBox *>(QStringLiteral("QCB_Config4"));
    // Output defaults are "014": box 4 (volume) starts ticked and box 3 (phase) does not. Each
    // box's number is the digit it stores.
    QVERIFY(volume->isChecked() && !phase->isChecked());
    ClickBox(phase);
    ClickBox(volume);
    QTest::mouseClick(dlg->findChild<QPushButton *>(QStringLiteral("QB_next")), Qt::LeftButton);
    QVERIFY(!dlg->isVisible());
    // After ticking phase and unticking volume, the output string becomes "013". That sets entry 5
    // + 3 and clears entry 5 + 4 of g_bLinkFunc.
    QCOMPARE(AppSettings(g_strKeySetLink).value(g_strKeySetOutputLink).toString(), QStringLiteral("013"));
    QVERIFY(g_bLinkFunc[8] && !g_bLinkFunc[9]);

    // Opened again it is the same window, showing the table; a cancel there
    // leaves the table, and the next opening shows the table again.
    QVERIFY(QMetaObject::invokeMethod(m_pDlg.get(), "Slot_OpenLinkDlg"));
    QVERIFY(LinkDialogs() == QList<SetLinkDlg *>{dlg});
    QVERIFY(phase->isChecked() && !volume->isChecked());
    ClickBox(volume);
    QVERIFY(QMetaObject::invokeMethod(m_pDlg.get(), "Slot_OpenLinkDlg"));
    // Opening again while the dialog is still up keeps the unsaved tick instead of reloading the
    // table.
    QVERIFY(volume->isChecked());
    QTest::mouseClick(dlg->findChild<QPushButton *>(QStringLiteral("QB_skip")), Qt::LeftButton);
    QVERIFY(!g_bLinkFunc[9]);
    QVERIFY(QMetaObject::invokeMethod(m_pDlg.get(), "Slot_OpenLinkDlg"));
    QVERIFY(!volume->isChecked());
}

void TestLinkWidgetsDevice::lockedDataKeepsTheDialogShut()
{
    // The lock is set only around the call, so the other tests and cleanup run unlocked.
    g_bDataLocked = true;
    OptionsMenuBtn *menu = m_pDlg->findChild<OptionsMenuBtn *>(QStringLiteral("QB_Option_Menu"));
    QVERIFY(QMetaObject::invokeMethod(menu, "On_Open_OutLinkSet_Dlg"));
    g_bDataLocked = false;
    QVERIFY(LinkDialogs().isEmpty());
    QCOMPARE(m_pBoxes->requests().size(), 1);
    // Instead of opening, the lock raises exactly this locked-data message.
    QCOMPARE(m_pBoxes->requests().first().text, QStringLiteral("数据已加密!"));
}

QTEST_MAIN(TestLinkWidgetsDevice)
#include "test_link_widgets_device.moc"
