// The firmware upgrade from the options menu of the real main dialog to the
// simulated device: the firmware dialog, the progress window and the end,
// and a file that is refused while the device stays linked.
#include "FirmwareFiles.h"
#include "MainDialogRig.h"

#include "app/DeviceBackend.h"
#include "app/DeviceLink.h"
#include "app/OptionsMenuBtn.h"
#include "app/Tovrin.h"
#include "device/FirmwareFile.h"
#include "device/UpgradeCycle.h"
#include "device/UpgradeDlg.h"
#include "device/UpgradeProcessDlg.h"
#include "device/UsbFrame.h"
#include "model/DeviceGlobals.h"
#include "model/Model.h"
#include "sim/SimDevice.h"
#include "sim/SimFault.h"
#include "sim/SimRegistry.h"
#include "widgets/LoadDisplayDlg.h"
#include "widgets/MsgPresenter.h"
#include "widgets/QMsgBox.h"
#include "widgets/WidgetKit.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>

using namespace UsbFrame;

namespace {
// A whole upgrade, at the test's time scale.
constexpr int kTimeoutMs = WaitLimitMs(20000);
constexpr int kUpgradeEntry = 3;
}   // namespace

class TestTovrinUpgrade : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void upgradeFromTheMenu();
    void refusedFileLeavesTheLinkUp();
    void refusedEndStepFails();
    void deviceGoneBeforeTheUpgradeLinkFails();
    void linkThatCameBackGivesWayToTheUpgrade();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void MakeDialogAndLink();
    // Opens the firmware entry and, once the firmware dialog runs, presses
    // its button; onProgress runs as the progress window shows, before the
    // upgrade link it waits for is opened.
    void RunFirmwareEntry(const std::function<void()> &onProgress = {});
    void NoteProgressText();
    QString WriteFile(const QByteArray &bytes);

    std::unique_ptr<Tovrin> m_pDlg;
    std::unique_ptr<ScriptedMsgPresenter> m_pBoxes;
    QTemporaryDir m_dir;
    std::function<void()> m_onProgress;
    QPointer<UpgradeProcessDlg> m_pProgress;
    // Every text the progress window was given, in order.
    QStringList m_progressTexts;
};

void TestTovrinUpgrade::initTestCase()
{
    g_fTimeScale = 0.05;
    UpgradeCycle::SetTimeScale(0.01);
    QVERIFY(m_dir.isValid());
}

void TestTovrinUpgrade::init()
{
    InitParamMemory();
    ClearRequestFlags();
    AppSettings(g_strKeyUSB).clear();
    m_pBoxes.reset(new ScriptedMsgPresenter(1));
    m_progressTexts.clear();
}

void TestTovrinUpgrade::cleanup()
{
    MainDialogRig::Close(m_pDlg);
    m_pBoxes.reset();
    g_nUpdateMode = 0;
    g_bUpdateLink = false;
}

QString TestTovrinUpgrade::WriteFile(const QByteArray &bytes)
{
    return FirmwareFiles::WriteFile(m_dir, bytes);
}

void TestTovrinUpgrade::MakeDialogAndLink()
{
    SimRegistry::instance().reset(1);
    MainDialogRig::Open(m_pDlg);
    QVERIFY(MainDialogRig::Connect(m_pDlg.get()));
    const auto settled = [] {
        std::lock_guard<std::mutex> lock(g_ImageMutex);
        return g_lstPacket.size() <= 1;
    };
    QVERIFY(MainDialogRig::WaitLinked(m_pDlg.get(), settled, kTimeoutMs));
}

// The window's show comes before its event loop, so before any timer of
// the upgrade can fire: what runs here runs before the upgrade link opens.
bool TestTovrinUpgrade::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Show && !m_pProgress) {
        if (auto *progress = qobject_cast<UpgradeProcessDlg *>(watched)) {
            m_pProgress = progress;
            if (m_onProgress)
                m_onProgress();
        }
    }
    return QObject::eventFilter(watched, event);
}

// Called after the main dialog has handed the window its text.
void TestTovrinUpgrade::NoteProgressText()
{
    if (m_pProgress && (m_progressTexts.isEmpty() || m_progressTexts.last() != m_pProgress->text()))
        m_progressTexts << m_pProgress->text();
}

void TestTovrinUpgrade::RunFirmwareEntry(const std::function<void()> &onProgress)
{
    m_onProgress = onProgress;
    m_pProgress = nullptr;
    qApp->installEventFilter(this);
    DeviceLink *link = m_pDlg->Link();
    const auto texts = connect(link, &DeviceLink::upgradeText, this, &TestTovrinUpgrade::NoteProgressText);
    const auto shares = connect(link, &DeviceLink::upgradeProgress, this, &TestTovrinUpgrade::NoteProgressText);
    bool pressed = false;
    QTimer poll;
    poll.setInterval(1);
    connect(&poll, &QTimer::timeout, this, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (auto *firmware = qobject_cast<UpgradeDlg *>(modal)) {
            if (!pressed) {
                pressed = true;
                QTest::mouseClick(firmware->findChild<QPushButton *>(QStringLiteral("QButton_Upgrade")),
                                  Qt::LeftButton);
                // A refused file leaves the dialog up: the user cancels.
                if (firmware->isVisible() && !m_pBoxes->requests().isEmpty())
                    firmware->close();
            }
        }
    });
    poll.start();
    OptionsMenuBtn *menu = m_pDlg->findChild<OptionsMenuBtn *>(QStringLiteral("QB_Option_Menu"));
    menu->Menu()->actions().at(kUpgradeEntry)->trigger();
    poll.stop();
    disconnect(texts);
    disconnect(shares);
    qApp->removeEventFilter(this);
    m_onProgress = nullptr;
    QVERIFY(pressed);
}

void TestTovrinUpgrade::upgradeFromTheMenu()
{
    MakeDialogAndLink();
    const QByteArray file = FirmwareFiles::MCUOnly(3000);
    g_strHexName = WriteFile(file);
    SimDevice *dev = SimRegistry::instance().device(0);
    dev->setReenumeration(SimDevice::Reenumeration::NewPath);
    dev->clearHostFrames();
    RunFirmwareEntry();
    // The progress window may close at the total before the end is reported.
    QTRY_COMPARE_WITH_TIMEOUT(m_pBoxes->texts(), QStringList{QStringLiteral("固件更新完成")}, kTimeoutMs);
    QCOMPARE(m_pBoxes->requests().first().icon, int(MSG_UPGRADE_SUCCESS));

    const SimFirmware fw = dev->firmware();
    QVERIFY(fw.ended);
    QCOMPARE(fw.mcu.left(file.size() - 4), file.mid(4));
    QCOMPARE(fw.enterSteps, 1);
    // The link of the upgrade has ended; the progress window went with it.
    QVERIFY(!g_bConnected);
    QCOMPARE(g_nUpdateMode.load(), 0);
    QVERIFY(!g_bUpdateLink);
    QVERIFY(!dev->isOpenByPort());
    QVERIFY(m_progressTexts.contains(QStringLiteral("固件升级中，当前进度：连接Usb")));
    QVERIFY(std::any_of(m_progressTexts.begin(), m_progressTexts.end(),
                        [](const QString &t) { return t.endsWith(QStringLiteral("%")); }));
}

void TestTovrinUpgrade::refusedFileLeavesTheLinkUp()
{
    MakeDialogAndLink();
    g_strHexName = WriteFile(QByteArray(5000, '\x90'));   // no marker at all
    SimDevice *dev = SimRegistry::instance().device(0);
    RunFirmwareEntry();
    QCOMPARE(m_pBoxes->texts(), QStringList{QStringLiteral("固件文件错误")});
    QVERIFY(g_bConnected);
    QCOMPARE(g_nUpdateMode.load(), 0);
    QVERIFY(dev->isOpenByPort());
    QVERIFY(g_strHexName.isEmpty());
    QCOMPARE(dev->firmware().enterSteps, 0);
}

void TestTovrinUpgrade::refusedEndStepFails()
{
    MakeDialogAndLink();
    g_strHexName = WriteFile(FirmwareFiles::MCUOnly(600));
    SimDevice *dev = SimRegistry::instance().device(0);
    dev->armFault(SimFault::make(SimFault::Kind::Nak, CMD_WRITE, BLOCK_SYS, '9'));
    RunFirmwareEntry();
    QCOMPARE(m_pBoxes->texts(), QStringList{QStringLiteral("固件更新失败")});
    QCOMPARE(m_pBoxes->requests().first().icon, int(MSG_UPGRADE_FAIL));
    QVERIFY(!g_bConnected);
    QVERIFY(!dev->firmware().ended);
}

void TestTovrinUpgrade::deviceGoneBeforeTheUpgradeLinkFails()
{
    MakeDialogAndLink();
    g_strHexName = WriteFile(FirmwareFiles::MCUOnly(600));
    SimDevice *dev = SimRegistry::instance().device(0);
    RunFirmwareEntry([dev] { dev->unplug(); });
    QCOMPARE(m_pBoxes->texts(), QStringList{QStringLiteral("固件更新失败")});
    QVERIFY(!g_bConnected);
    QCOMPARE(dev->firmware().enterSteps, 0);
}

// Between the firmware dialog taking the link down and the upgrade link's
// open, the device came back (a replug, or a device that blinked) and the
// arrival linked it again: the upgrade still gets the device.
void TestTovrinUpgrade::linkThatCameBackGivesWayToTheUpgrade()
{
    MakeDialogAndLink();
    const QByteArray file = FirmwareFiles::MCUOnly(600);
    g_strHexName = WriteFile(file);
    SimDevice *dev = SimRegistry::instance().device(0);
    RunFirmwareEntry([this, dev] {
        dev->unplug();
        dev->plug();
        QVERIFY(g_bConnected);
        // A progress window that is never told anything would stay for good.
        QTimer::singleShot(kTimeoutMs, m_pDlg.get(), [] {
            if (auto *progress = qobject_cast<UpgradeProcessDlg *>(QApplication::activeModalWidget()))
                progress->close();
        });
    });
    QTRY_COMPARE_WITH_TIMEOUT(m_pBoxes->texts(), QStringList{QStringLiteral("固件更新完成")}, kTimeoutMs);
    QVERIFY(dev->firmware().ended);
    QCOMPARE(dev->firmware().mcu.left(file.size() - 4), file.mid(4));
    QVERIFY(!g_bConnected);
    QVERIFY(!dev->isOpenByPort());
}

QTEST_MAIN(TestTovrinUpgrade)
#include "test_tovrin_upgrade.moc"
