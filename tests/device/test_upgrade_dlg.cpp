// The firmware dialog against simulated devices: its refusals, the device
// choice when several DSPs are attached, the live link taken down only for
// a file the upgrade accepts, and the chosen file remembered at once.
#include "FirmwareFiles.h"

#include "../services/NullMainDialog.h"

#include "device/UpgradeDlg.h"
#include "device/UpgradeProcessDlg.h"
#include "model/AppSettings.h"
#include "model/Constants.h"
#include "model/DeviceGlobals.h"
#include "model/ImageMutex.h"
#include "model/ObjectRegistry.h"
#include "model/ParamImage.h"
#include "sim/SimDevice.h"
#include "sim/SimPort.h"
#include "sim/SimRegistry.h"
#include "widgets/MsgPresenter.h"
#include "widgets/QMsgBox.h"

#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace FirmwareFiles;

// Stands in for the main dialog: counts the calls that take its link down.
class MainStandIn : public NullMainDialog
{
public:
    // Holds the mShowDlg argument of each SLOT_USB_UnLink call; an empty list means the link was
    // never taken down.
    QList<bool> unlinks;
    void SLOT_USB_UnLink(bool mShowDlg) override { unlinks << mShowDlg; }
};

class TestUpgradeDlg : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void refusals_data();
    void refusals();
    void oneDeviceStartsTheUpgrade();
    void severalDevicesOfferAMenu();
    void deviceChoiceTakesTheFileShownThen_data();
    void deviceChoiceTakesTheFileShownThen();
    void browseRemembersTheFileAtOnce();
    void progressWindow_data();
    void progressWindow();

private:
    QString WriteFile(const QByteArray &bytes, const QString &name = QStringLiteral("fw.bin"));

    QTemporaryDir m_dir;
    std::unique_ptr<SimPort> m_pPort;
    std::unique_ptr<ScriptedMsgPresenter> m_pBoxes;
    MainStandIn m_main;
};

void TestUpgradeDlg::init()
{
    // Every test starts with one simulated device and a fresh SimPort as the global port. The
    // update list, index and file name are cleared, and so are both settings groups, so no test
    // sees a file or path remembered by another.
    SimRegistry::instance().reset(1);
    m_pPort.reset(new SimPort);
    g_pUsbPort = m_pPort.get();
    m_pBoxes.reset(new ScriptedMsgPresenter(1));
    m_main.unlinks.clear();
    g_pMainDlg = &m_main;
    g_lstUpdateUsbPath.clear();
    g_nUpdateUsbIndex = -1;
    g_strHexName.clear();
    AppSettings(g_strKeyPCFile).clear();
    AppSettings(g_strKeyUSB).clear();
}

void TestUpgradeDlg::cleanup()
{
    // The globals are set to nullptr before the objects they point at are destroyed, and the file
    // chooser goes back to its default.
    g_pMainDlg = nullptr;
    g_pUsbPort = nullptr;
    m_pPort.reset();
    m_pBoxes.reset();
    UpgradeDlg::SetFileChooser({});
}

QString TestUpgradeDlg::WriteFile(const QByteArray &bytes, const QString &name)
{
    return FirmwareFiles::WriteFile(m_dir, bytes, name);
}


void TestUpgradeDlg::refusals_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("devices");
    QTest::addColumn<QString>("box");
    QTest::addColumn<bool>("linkTakenDown");
    // file is a keyword that refusals maps to a path; box is the one message expected. Only the
    // "no device" row has a file the upgrade accepts, and only there is the link taken down.
    QTest::newRow("no file chosen") << QString() << 1 << QStringLiteral("未选择固件文件") << false;
    QTest::newRow("file gone") << QStringLiteral("missing") << 1 << QStringLiteral("没有固件文件打开") << false;
    QTest::newRow("a folder") << QStringLiteral("folder") << 1 << QStringLiteral("没有固件文件打开") << false;
    QTest::newRow("no marker") << QStringLiteral("nomarker") << 1 << QStringLiteral("固件文件错误") << false;
    QTest::newRow("9 bytes") << QStringLiteral("short") << 1 << QStringLiteral("固件文件错误") << false;
    QTest::newRow("no device") << QStringLiteral("good") << 0 << QStringLiteral("未连接设备") << true;
}

void TestUpgradeDlg::refusals()
{
    QFETCH(QString, file);
    QFETCH(int, devices);
    QFETCH(QString, box);
    QFETCH(bool, linkTakenDown);
    if (devices == 0)
        SimRegistry::instance().device(0)->unplug();
    QString path;
    // "missing" is never written, "folder" is the temporary directory itself, "nomarker" is 3000
    // filler bytes, "short" is 9 bytes that start with the marker text, and "good" is a valid MCU
    // file.
    if (file == QLatin1String("missing"))
        path = m_dir.filePath(QStringLiteral("missing.bin"));
    else if (file == QLatin1String("folder"))
        path = m_dir.path();
    else if (file == QLatin1String("nomarker"))
        path = WriteFile(Filler(3000));
    else if (file == QLatin1String("short"))
        path = WriteFile(QByteArray("DMCU12345", 9));
    else if (file == QLatin1String("good"))
        path = WriteFile(MCUOnly(3000));
    g_strHexName = path;
    UpgradeDlg dialog;
    QSignalSpy open(&dialog, &UpgradeDlg::openProcess);
    // Clicking Upgrade runs the checks; each row expects exactly one message and no openProcess.
    QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("QButton_Upgrade")), Qt::LeftButton);
    QCOMPARE(m_pBoxes->texts(), QStringList{box});
    QCOMPARE(open.count(), 0);
    QCOMPARE(!m_main.unlinks.isEmpty(), linkTakenDown);
    if (linkTakenDown)
        QCOMPARE(m_main.unlinks, QList<bool>({false}));
    // A file rejected as bad is also forgotten: g_strHexName is emptied.
    if (box == QLatin1String("固件文件错误"))
        QVERIFY(g_strHexName.isEmpty());
}

void TestUpgradeDlg::oneDeviceStartsTheUpgrade()
{
    g_strHexName = WriteFile(MCUOnly(3000));
    UpgradeDlg dialog;
    QSignalSpy open(&dialog, &UpgradeDlg::openProcess);
    QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("QButton_Upgrade")), Qt::LeftButton);
    // With one device no menu appears: the process opens at once, the link is taken down once with
    // false, and the update list holds that device's path at index 0.
    QCOMPARE(open.count(), 1);
    QVERIFY(m_pBoxes->texts().isEmpty());
    QCOMPARE(m_main.unlinks, QList<bool>({false}));
    QCOMPARE(g_lstUpdateUsbPath, QStringList{SimRegistry::pathFor(0)});
    QCOMPARE(g_nUpdateUsbIndex, 0);
    std::lock_guard<std::mutex> lock(g_ImageMutex);
    // The loaded MCU image is the file without its first 4 bytes; it is read under g_ImageMutex.
    QCOMPARE(g_baMCUHex, MCUOnly(3000).mid(4));
    QCOMPARE(int(g_nUpgradeImages), int(UPG_IMG_MCU));
    QVERIFY(g_bHexConnect);
}

void TestUpgradeDlg::severalDevicesOfferAMenu()
{
    SimRegistry::instance().reset(3);
    g_strHexName = WriteFile(MCUOnly(3000));
    UpgradeDlg dialog;
    dialog.show();
    QSignalSpy open(&dialog, &UpgradeDlg::openProcess);
    QPushButton *upgrade = dialog.findChild<QPushButton *>(QStringLiteral("QButton_Upgrade"));
    // The device menu pops up at once; it answers nothing here.
    QTimer::singleShot(0, [&dialog] {
        if (dialog.DeviceMenu())
            dialog.DeviceMenu()->close();
    });
    QTest::mouseClick(upgrade, Qt::LeftButton);
    QCOMPARE(open.count(), 0);
    QMenu *menu = dialog.DeviceMenu();
    QVERIFY(menu);
    // The menu stays attached to the Upgrade button, one entry per device, named USB1 to USB3 in
    // order.
    QCOMPARE(upgrade->menu(), menu);
    QStringList entries;
    for (QAction *a : menu->actions())
        entries << a->text();
    QCOMPARE(entries, QStringList({"USB1", "USB2", "USB3"}));
    // Choosing the second entry sets index 1 and opens the process, with all three paths kept in
    // the update list.
    menu->actions().at(1)->trigger();
    QCOMPARE(open.count(), 1);
    QCOMPARE(g_nUpdateUsbIndex, 1);
    QCOMPARE(g_lstUpdateUsbPath.size(), 3);
}

// The device menu stays on the button; a file chosen while it waits is the
// one the upgrade gets, and it is checked like the first.
void TestUpgradeDlg::deviceChoiceTakesTheFileShownThen_data()
{
    QTest::addColumn<QByteArray>("later");
    QTest::addColumn<QStringList>("boxes");
    QTest::newRow("another firmware file") << MCUOnly(500) << QStringList();
    QTest::newRow("a file without an image") << Filler(3000) << QStringList{QStringLiteral("固件文件错误")};
}

void TestUpgradeDlg::deviceChoiceTakesTheFileShownThen()
{
    QFETCH(QByteArray, later);
    QFETCH(QStringList, boxes);
    SimRegistry::instance().reset(2);
    g_strHexName = WriteFile(MCUOnly(3000));
    const QString laterPath = WriteFile(later, QStringLiteral("later.bin"));
    // The injected chooser always answers with later.bin, so pressing Browse while the menu waits
    // swaps in the second file.
    UpgradeDlg::SetFileChooser([&laterPath](QWidget *, const QString &, const QString &, const QString &) {
        return laterPath;
    });
    UpgradeDlg dialog;
    dialog.show();
    QSignalSpy open(&dialog, &UpgradeDlg::openProcess);
    QTimer::singleShot(0, [&dialog] {
        if (dialog.DeviceMenu())
            dialog.DeviceMenu()->close();
    });
    QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("QButton_Upgrade")), Qt::LeftButton);
    QVERIFY(dialog.DeviceMenu());
    QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("m_bBrowse")), Qt::LeftButton);
    // The device choice uses the file shown at that moment. A filler file is refused with its
    // message and no process; a valid one is loaded without its first 4 bytes, and its packet
    // total matches the dialog's parsed images.
    dialog.DeviceMenu()->actions().at(1)->trigger();
    QCOMPARE(m_pBoxes->texts(), boxes);
    QCOMPARE(open.count(), boxes.isEmpty() ? 1 : 0);
    if (boxes.isEmpty()) {
        std::lock_guard<std::mutex> lock(g_ImageMutex);
        QCOMPARE(g_baMCUHex, later.mid(4));
        QCOMPARE(g_nHexPacketTotal, dialog.Images().packetTotal);
    }
}

void TestUpgradeDlg::browseRemembersTheFileAtOnce()
{
    const QString path = WriteFile(MCUOnly(100));
    // A remembered folder that does not exist.
    g_strHexPath = m_dir.filePath(QStringLiteral("gone"));
    QString askedIn;
    QString askedFilter;
    UpgradeDlg::SetFileChooser([&](QWidget *, const QString &, const QString &folder, const QString &filter) {
        askedIn = folder;
        askedFilter = filter;
        return path;
    });
    UpgradeDlg dialog;
    QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("m_bBrowse")), Qt::LeftButton);
    // A remembered folder that has gone: the dialog starts at home.
    QCOMPARE(askedIn, QDir::homePath());
    QCOMPARE(askedFilter, QStringLiteral("固件文件 (*.bin);;所有文件 (*)"));
    QCOMPARE(dialog.findChild<QLineEdit *>(QStringLiteral("m_EHexFile"))->text(), path);
    AppSettings settings(g_strKeyPCFile);
    // Both the file and its folder are saved to settings as soon as Browse returns, before any
    // upgrade and without taking the link down.
    QCOMPARE(settings.value(g_strKeyHexName).toString(), path);
    QCOMPARE(settings.value(g_strKeyHexPath).toString(), m_dir.path());
    QVERIFY(m_main.unlinks.isEmpty());
}

void TestUpgradeDlg::progressWindow_data()
{
    QTest::addColumn<int>("total");
    QTest::addColumn<QList<int>>("steps");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<bool>("open");
    // The text shows the steps so far over the total with two decimals: 1/400 is 0.25%, 3/400 is
    // 0.75% and 6/6 is 100.00%. After the first reply the bar maximum is 0, the busy state of a
    // QProgressBar; from the third reply it is the total. Reaching the total closes the window.
    QTest::newRow("first reply: still busy") << 400 << QList<int>{1} << QStringLiteral("0.25%") << 0 << true;
    QTest::newRow("scale from the third reply") << 400 << QList<int>{1, 2, 3} << QStringLiteral("0.75%") << 400
                                                << true;
    QTest::newRow("total closes the window") << 6 << QList<int>{1, 2, 3, 6} << QStringLiteral("100.00%") << 6
                                             << false;
}

void TestUpgradeDlg::progressWindow()
{
    QFETCH(int, total);
    QFETCH(QList<int>, steps);
    QFETCH(QString, text);
    QFETCH(int, maximum);
    QFETCH(bool, open);
    // The total is set before the window is built.
    g_nHexPacketTotal = total;
    UpgradeProcessDlg dialog;
    dialog.show();
    for (int n : steps)
        dialog.setPersent(n);
    QCOMPARE(dialog.text(), QStringLiteral("固件升级中，当前进度：") + text);
    QCOMPARE(dialog.barMaximum(), maximum);
    QCOMPARE(dialog.isVisible(), open);
}

QTEST_MAIN(TestUpgradeDlg)
#include "test_upgrade_dlg.moc"
