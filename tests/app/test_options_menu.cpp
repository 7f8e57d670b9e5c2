// The options menu in the main dialog against the simulated device: the
// language entries, the factory reset with its question and the re-read of
// the device, the firmware entry without a link, and the About dialog.
#include "MainDialogRig.h"

#include "app/AboutDlg.h"
#include "app/MachineCode.h"
#include "app/OptionsMenuBtn.h"
#include "app/SetLanguage.h"
#include "app/Tovrin.h"
#include "device/UpgradeDlg.h"
#include "device/UsbFrame.h"
#include "model/DeviceGlobals.h"
#include "model/Model.h"
#include "sim/SimDevice.h"
#include "sim/SimRegistry.h"
#include "widgets/LoadDisplayDlg.h"
#include "widgets/MsgPresenter.h"
#include "widgets/QMsgBox.h"
#include "widgets/WidgetKit.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QtTest>

#include <cstring>
#include <memory>

using namespace UsbFrame;

using MainDialogRig::kLinkTimeoutMs;

namespace {
// This is the number of read frames in a full initial read of the device, lamp status polls not
// counted. The factory reset test expects the same number after the reset.
constexpr int kInitialReads = 27;
// These fixed identifiers are fed to MachineCode through SetSources, so the expected codes can be
// computed inside the test.
const QString kProcessor = QStringLiteral("BFEBFBFF000906EA");
const QString kMachine = QStringLiteral("4c4c4544-0042-3510-8052-b4c04f4e3232");

// These are the positions of the options menu's actions as Entry(index) reads them. A change in
// the menu order shifts every test that uses them.
enum MenuEntry {
    ENTRY_ADVANCED, ENTRY_SENSITIVITY, ENTRY_SOURCE_PRESET, ENTRY_UPGRADE, ENTRY_FACTORY_RESET, ENTRY_LANGUAGE, ENTRY_ABOUT
};

// Counts the frames whose command, block and id bytes all match. The bytes are cast to quint8 so
// that, where char is signed, ids above 127 still compare equal to the int arguments.
int countFrames(const QList<QByteArray> &frames, int cmd, int block, int id)
{
    return int(std::count_if(frames.begin(), frames.end(), [=](const QByteArray &f) {
        return quint8(f.at(kOffCmd)) == cmd && quint8(f.at(kOffBlock)) == block && quint8(f.at(kOffId)) == id;
    }));
}

}   // namespace

class TestOptionsMenu : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void languageEntriesFollowTheLanguage_data();
    void languageEntriesFollowTheLanguage();
    void choosingALanguageStoresIt_data();
    void choosingALanguageStoresIt();
    void factoryResetSendsOneFrameAndReadsAgain();
    void factoryResetCancelledOrUnlinked_data();
    void factoryResetCancelledOrUnlinked();
    void entriesOpenTheirWindows_data();
    void entriesOpenTheirWindows();
    void advancedEntryShowsTheOneAdvancedDialog();
    void aboutShowsTheMachineCode_data();
    void aboutShowsTheMachineCode();
    void aboutShowsTheSerialOnlyWhenItNamesTheProduct_data();
    void aboutShowsTheSerialOnlyWhenItNamesTheProduct();

private:
    void MakeDialog();
    bool Link();
    QAction *Entry(int index) const { return Menu()->Menu()->actions().at(index); }
    // The button is looked up by its object name on every call, so Entry and Menu always see the
    // menu of the dialog made by the latest MakeDialog.
    OptionsMenuBtn *Menu() const { return m_pDlg->findChild<OptionsMenuBtn *>(QStringLiteral("QB_Option_Menu")); }

    std::unique_ptr<Tovrin> m_pDlg;
    std::unique_ptr<ScriptedMsgPresenter> m_pBoxes;
};

void TestOptionsMenu::initTestCase()
{
    // A scale of 0.05 shortens the program's scaled waits, such as ScaledMs below, to a twentieth,
    // which keeps the link and poll tests short.
    g_fTimeScale = 0.05;
}

void TestOptionsMenu::init()
{
    // Every test starts with a cleared parameter image, no pending requests and empty USB and
    // setting stores, so nothing one test leaves behind reaches the next. A fresh presenter
    // answers message boxes from its own queue.
    InitParamMemory();
    ClearRequestFlags();
    AppSettings(g_strKeyUSB).clear();
    AppSettings(g_strKeySetting).clear();
    m_pBoxes.reset(new ScriptedMsgPresenter);
}

void TestOptionsMenu::cleanup()
{
    MainDialogRig::Close(m_pDlg);
    m_pBoxes.reset();
    MachineCode::SetSources({}, {});
    // The language is put back to Chinese both in SetLanguage and in g_nLanguage, because tests
    // that switch it would otherwise change the texts the next test expects.
    SetLanguage::instance()->setLanguage(LANG_CN);
    g_nLanguage = LANG_CN;
}

void TestOptionsMenu::MakeDialog()
{
    // One simulated device is registered before the dialog opens, so device(0) is the one the
    // dialog links to.
    SimRegistry::instance().reset(1);
    MainDialogRig::Open(m_pDlg);
}

bool TestOptionsMenu::Link()
{
    // Starts the automatic USB connect through its slot name, then waits until the link is up, the
    // version check has passed, at most one packet is queued and the load overlay is hidden. The
    // packet list and version flag are read under g_ImageMutex, which guards them.
    QMetaObject::invokeMethod(m_pDlg.get(), "SLOT_AutoConnectUSB");
    const auto accepted = [] {
        std::lock_guard<std::mutex> lock(g_ImageMutex);
        return g_bVersionOK && g_lstPacket.size() <= 1;
    };
    return QTest::qWaitFor([&] { return g_bConnected && accepted() && !m_pDlg->LoadOverlay()->isVisible(); },
                           kLinkTimeoutMs);
}

void TestOptionsMenu::languageEntriesFollowTheLanguage_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<bool>("chinese");
    QTest::addColumn<bool>("english");
    // The language is set before the dialog is built. Index 0 is the Chinese entry and 1 the
    // English one, and the current language's entry is expected to be disabled. Japanese leaves
    // both enabled, and an unset language is treated like Chinese.
    QTest::newRow("Chinese") << int(LANG_CN) << false << true;
    QTest::newRow("English") << int(LANG_EN) << true << false;
    QTest::newRow("Japanese") << int(LANG_JP) << true << true;
    QTest::newRow("unset") << int(LANG_UNSET) << true << false;
}

void TestOptionsMenu::languageEntriesFollowTheLanguage()
{
    QFETCH(int, language);
    QFETCH(bool, chinese);
    QFETCH(bool, english);
    g_nLanguage = language;
    MakeDialog();
    const QList<QAction *> entries = Menu()->LanguageMenu()->actions();
    QCOMPARE(entries.size(), 2);
    QCOMPARE(entries.at(0)->isEnabled(), chinese);
    QCOMPARE(entries.at(1)->isEnabled(), english);
}

void TestOptionsMenu::choosingALanguageStoresIt_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("entry");
    QTest::addColumn<int>("stored");
    QTest::addColumn<QString>("menuTitle");
    QTest::newRow("Chinese to English") << int(LANG_CN) << 1 << int(LANG_EN) << QStringLiteral("Options");
    QTest::newRow("Japanese to Chinese") << int(LANG_JP) << 0 << int(LANG_CN) << QStringLiteral("选项");
}

void TestOptionsMenu::choosingALanguageStoresIt()
{
    QFETCH(int, from);
    QFETCH(int, entry);
    QFETCH(int, stored);
    QFETCH(QString, menuTitle);
    g_nLanguage = from;
    SetLanguage::instance()->setLanguage(from);
    MakeDialog();
    // Triggering an entry must switch g_nLanguage, store the choice under g_strKeyLang, disable
    // the chosen entry and enable the other.
    QAction *choice = Menu()->LanguageMenu()->actions().at(entry);
    choice->trigger();
    QCOMPARE(g_nLanguage, stored);
    QCOMPARE(AppSettings(g_strKeySetting).value(g_strKeyLang).toInt(), stored);
    QVERIFY(!choice->isEnabled());
    QVERIFY(Menu()->LanguageMenu()->actions().at(1 - entry)->isEnabled());
    // The whole window follows, the menu's own entries included.
    QCOMPARE(Menu()->text(), menuTitle);
    // The factory reset entry's text shows that the retranslation reached the menu's actions and
    // not only the button title.
    QCOMPARE(Entry(ENTRY_FACTORY_RESET)->text(), stored == LANG_EN ? QStringLiteral("Factory Reset")
                                                                    : QStringLiteral("恢复出厂设置"));
}

void TestOptionsMenu::factoryResetSendsOneFrameAndReadsAgain()
{
    MakeDialog();
    QVERIFY(Link());
    SimDevice *dev = SimRegistry::instance().device(0);
    // The device was tuned away from its factory state.
    SimState tuned = dev->state();
    // This is the byte offset of output record 3's gain within the group image. It serves both to
    // change the simulator's state and to read the dialog's copy afterwards.
    const int gainAt = kGroupOutputOffset + 3 * kOutputRecordSize + int(offsetof(OutputData, nGain));
    tuned.current[gainAt] = char(0x21);
    dev->setState(tuned);
    // Frames sent while linking are dropped, so the counts below see only what the reset causes.
    dev->clearHostFrames();

    // Answer 1 accepts the question, and exactly one OK/Cancel box is expected.
    m_pBoxes->queueAnswer(1);
    Entry(ENTRY_FACTORY_RESET)->trigger();
    QCOMPARE(m_pBoxes->requests().size(), 1);
    QCOMPARE(m_pBoxes->requests().at(0).text, QStringLiteral("确定恢复出厂设置？"));
    QCOMPARE(m_pBoxes->requests().at(0).buttons, int(MSG_BTN_OK_CANCEL));

    const int defaultGain = SimState::factory(0).current.at(gainAt);
    // The test waits for a single read of output id 11 and for the overlay to hide, and takes
    // these together as the end of the re-read.
    QTRY_VERIFY_WITH_TIMEOUT(countFrames(dev->hostFrames(), CMD_READ, BLOCK_OUTPUT, 11) == 1
                                 && !m_pDlg->LoadOverlay()->isVisible(),
                             kLinkTimeoutMs);
    const QList<QByteArray> frames = dev->hostFrames();
    QCOMPARE(countFrames(frames, CMD_WRITE, BLOCK_SYS, SYS_FACTORY_RESET), 1);
    // The initial read again, every frame of it after the command.
    int reads = 0;
    bool afterReset = false;
    for (const QByteArray &f : frames) {
        afterReset |= quint8(f.at(kOffId)) == SYS_FACTORY_RESET && quint8(f.at(kOffBlock)) == BLOCK_SYS;
        const bool status = quint8(f.at(kOffBlock)) == BLOCK_SYS && quint8(f.at(kOffId)) == SYS_LAMP;
        reads += afterReset && quint8(f.at(kOffCmd)) == CMD_READ && !status;
    }
    QCOMPARE(reads, kInitialReads);
    // The dialog's group image is read under g_ImageMutex. The gain byte must equal the factory
    // value, and the reset request flag must have been cleared again.
    std::lock_guard<std::mutex> lock(g_ImageMutex);
    QCOMPARE(int(reinterpret_cast<const char *>(&g_CurGroup)[gainAt]), defaultGain);
    QVERIFY(!g_bReqFactoryReset);
}

void TestOptionsMenu::factoryResetCancelledOrUnlinked_data()
{
    QTest::addColumn<bool>("linked");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("boxes");
    // Cancelling (answer 0) shows only the question. Confirming without a link shows the question
    // and then a second box. Neither case may set g_bReqFactoryReset.
    QTest::newRow("cancelled") << true << 0 << QStringList{QStringLiteral("确定恢复出厂设置？")};
    QTest::newRow("confirmed without a link")
        << false << 1 << QStringList{QStringLiteral("确定恢复出厂设置？"), QStringLiteral("未连接设备")};
}

void TestOptionsMenu::factoryResetCancelledOrUnlinked()
{
    QFETCH(bool, linked);
    QFETCH(int, answer);
    QFETCH(QStringList, boxes);
    MakeDialog();
    if (linked)
        QVERIFY(Link());
    SimDevice *dev = SimRegistry::instance().device(0);
    m_pBoxes->queueAnswer(answer);
    Entry(ENTRY_FACTORY_RESET)->trigger();
    QCOMPARE(m_pBoxes->texts(), boxes);
    {
        std::lock_guard<std::mutex> lock(g_ImageMutex);
        QVERIFY(!g_bReqFactoryReset);
    }
    // A few polls later still no command reached the device.
    QTest::qWait(ScaledMs(200));
    QCOMPARE(countFrames(dev->hostFrames(), CMD_WRITE, BLOCK_SYS, SYS_FACTORY_RESET), 0);
}

void TestOptionsMenu::entriesOpenTheirWindows_data()
{
    QTest::addColumn<int>("entry");
    QTest::addColumn<QString>("window");
    // Without a link the firmware dialog opens all the same.
    QTest::newRow("firmware update") << int(ENTRY_UPGRADE) << QStringLiteral("UpgradeDlg");
    QTest::newRow("source presets") << int(ENTRY_SOURCE_PRESET) << QStringLiteral("SourcePresetDialog");
    QTest::newRow("about") << int(ENTRY_ABOUT) << QStringLiteral("AboutDlg");
}

void TestOptionsMenu::entriesOpenTheirWindows()
{
    QFETCH(int, entry);
    QFETCH(QString, window);
    MakeDialog();
    // No link is made, so each entry must open its window while disconnected.
    QVERIFY(!g_bConnected);
    QString opened;
    // These dialogs are modal and block inside trigger(). A 1 ms timer, run by their event loop,
    // records the class name of the active modal window and closes it, which lets trigger()
    // return.
    QTimer poll;
    poll.setInterval(1);
    connect(&poll, &QTimer::timeout, this, [&opened] {
        if (QWidget *w = QApplication::activeModalWidget()) {
            opened = QString::fromLatin1(w->metaObject()->className());
            w->close();
        }
    });
    poll.start();
    Entry(entry)->trigger();
    QCOMPARE(opened, window);
    QVERIFY(m_pBoxes->requests().isEmpty());
}

// The advanced dialog is no modal window: the entry shows it, and a second
// choice shows the same window again.
void TestOptionsMenu::advancedEntryShowsTheOneAdvancedDialog()
{
    MakeDialog();
    Entry(ENTRY_ADVANCED)->trigger();
    Entry(ENTRY_ADVANCED)->trigger();
    QList<QWidget *> shown;
    // Counting the top-level AdvDlg widgets catches a second instance made by the second choice.
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->inherits("AdvDlg"))
            shown.append(w);
    }
    QCOMPARE(shown.size(), 1);
    QVERIFY(shown.first()->isVisible());
    QVERIFY(!shown.first()->isModal());
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
}

void TestOptionsMenu::aboutShowsTheMachineCode_data()
{
    QTest::addColumn<QString>("processor");
    QTest::addColumn<QString>("machine");
    QTest::addColumn<QString>("code");
    // The expected code is the MD5 hex of the processor text followed by the machine text, or of
    // whichever one is present.
    const QString both = Md5Hex(kProcessor + kMachine);
    QTest::newRow("both sources") << kProcessor << kMachine << both;
    QTest::newRow("processor only") << kProcessor << QString() << Md5Hex(kProcessor);
    QTest::newRow("machine only") << QString() << kMachine << Md5Hex(kMachine);
    // Neither: the bare processor code, not hashed.
    QTest::newRow("neither") << QString() << QString() << MachineCode::GetCpuIdCode();
}

void TestOptionsMenu::aboutShowsTheMachineCode()
{
    QFETCH(QString, processor);
    QFETCH(QString, machine);
    QFETCH(QString, code);
    // The lambdas hold copies of the row's strings, and cleanup replaces both sources with empty
    // functions.
    MachineCode::SetSources([processor] { return processor; }, [machine] { return machine; });
    QCOMPARE(MachineCode::GetMachineCode(), code);
    AboutDlg about;
    const QString shown = about.findChild<QLabel *>(QStringLiteral("label_MACID"))->text();
    // The label shows only the first and last six characters of the code, with three asterisks
    // between them.
    QCOMPARE(shown, code.left(6) + QStringLiteral("***") + code.right(6));
    QCOMPARE(about.findChild<QLabel *>(QStringLiteral("QLabel_About_softwareVersion"))->text(), g_strPCVersion);
    QCOMPARE(about.findChild<QLabel *>(QStringLiteral("QLabel_About_flag"))->text(), g_strClientBrand);
}

void TestOptionsMenu::aboutShowsTheSerialOnlyWhenItNamesTheProduct_data()
{
    QTest::addColumn<QByteArray>("serial");
    QTest::addColumn<QString>("product");
    // Per these rows, the serial is appended only when it names the product. Blanks around it are
    // dropped, and a different case does not count.
    QTest::newRow("no device") << QByteArray() << g_strProduct;
    QTest::newRow("names the product") << QByteArray("  Zelk DSP-0042 ")
                                       << g_strProduct + QStringLiteral(" (S/N: Zelk DSP-0042)");
    QTest::newRow("another product") << QByteArray("QX-100-0042") << g_strProduct;
    QTest::newRow("case differs") << QByteArray("zelk dsp-0042") << g_strProduct;
}

void TestOptionsMenu::aboutShowsTheSerialOnlyWhenItNamesTheProduct()
{
    QFETCH(QByteArray, serial);
    QFETCH(QString, product);
    g_strDeviceVersion.clear();
    {
        std::lock_guard<std::mutex> lock(g_ImageMutex);
        // The whole serial field is zeroed before the copy, so no byte of an earlier serial
        // follows the new one. The copy itself writes no terminator.
        std::memset(g_SYSData.szDeviceSN, 0, sizeof g_SYSData.szDeviceSN);
        std::memcpy(g_SYSData.szDeviceSN, serial.constData(), std::size_t(serial.size()));
    }
    AboutDlg about;
    QCOMPARE(about.findChild<QLabel *>(QStringLiteral("label_MacModel"))->text(), product);
    // With g_strDeviceVersion cleared, the device version label must stay empty.
    QCOMPARE(about.findChild<QLabel *>(QStringLiteral("QLabel_About_DrivceVersion"))->text(), QString());
}

QTEST_MAIN(TestOptionsMenu)
#include "test_options_menu.moc"
