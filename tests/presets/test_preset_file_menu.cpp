// The file button's menu against the simulated device, the worker driven pass
// by pass in virtual time; file choices and message boxes are scripted.

#include "DeviceTestSupport.h"
#include "PresetTestUtil.h"
#include "PresetUiSupport.h"
#include "WorkerRig.h"

#include "../device/EditHoldRecorder.h"
#include "../services/NullMainDialog.h"

#include "device/DataCommunication.h"
#include "device/UsbFrame.h"
#include "model/DeviceGlobals.h"
#include "presets/MCUPreset_Load_Save_Dlg.h"
#include "presets/PresetFileBtn.h"
#include "presets/PresetTransfer.h"
#include "presets/TransferView.h"
#include "sim/SimFault.h"
#include "sim/SimLayout.h"
#include "widgets/MsgPresenter.h"
#include "widgets/QMsgBox.h"
#include "widgets/WidgetKit.h"

#include <QAction>
#include <QJsonArray>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

#include <cstddef>
#include <cstring>
#include <functional>
#include <memory>
#include <utility>

using namespace PresetTest;
using namespace PresetUi;

namespace {

constexpr int kResultMs = 2200;
// Worker passes between two looks at the event loop while a load waits for its delay.
constexpr int kPassesPerLook = 200;
const QString kWholeRecordReads = QStringLiteral("R(4,%1,119,%2)");

// Runs an action while a box is up, as the program's modal boxes let the
// event loop run meanwhile.
class PresenterWithHook : public ScriptedMsgPresenter
{
public:
    std::function<void()> whileShown;

    int present(const MsgRequest &request) override
    {
        if (whileShown)
            std::exchange(whileShown, nullptr)();
        return ScriptedMsgPresenter::present(request);
    }
};

// Stored group k holds pattern seed 10 + k, the current group seed 1.
void StageCompleteImage()
{
    for (int ch = 0; ch < kOutputChannels; ++ch) {
        PutOutput(g_CurGroup, ch, Pattern(ch, 1));
        for (int k = 0; k < kStoredGroups; ++k)
            PutOutput(g_UserGroup[k], ch, Pattern(ch, 10 + k));
    }
    std::lock_guard<std::mutex> lock(g_ImageMutex);
    for (int k = 0; k < kStoredGroups; ++k)
        QStringToBytes(g_UserGroup[k].szName, kNameFieldWrite, QStringLiteral("File%1").arg(k + 1));
    for (int i = 0; i < 6; ++i)
        g_SYSData.nMainVol[i] = quint8(40 + i);
    g_SYSData.nCHType[3] = 9;
    g_SYSData.nHilevelPreset = 4;
}

constexpr int kRemoved = -1;
constexpr int kOneMore = -2;

// The array the path names with one element more, a copy of its first.
QJsonObject Lengthened(const QJsonObject &root, const QString &path)
{
    QJsonArray array = ValueAt(root, path.split(QLatin1Char('/'))).toArray();
    array.append(array.first());
    return Edited(root, path, array);
}

int DeviceMainOn(const SimDevice &device)
{
    return quint8(device.state().sys[SimLayout::kSysMainOn]);
}

// The image of StageCompleteImage with every channel gain code 4696 and
// output 1's high-pass at 65535 Hz.
void StageOutOfRangeImage()
{
    StageCompleteImage();
    std::lock_guard<std::mutex> lock(g_ImageMutex);
    for (GroupData *group : {&g_CurGroup, &g_UserGroup[1]}) {
        for (OutputData &rec : group->output)
            rec.nGain = 4696;
        group->output[0].hlp.nHiFreq = 65535;
    }
}

} // namespace

// Stands in for the main dialog: records what the menu asks of it, the
// link state resets it hears of, and the edit holds it sets on the device
// link's status.
class MainDialogStandIn : public NullMainDialog
{
public:
    MainDialogStandIn()
    {
        m_reset = QObject::connect(LinkStateNotifier::instance(), &LinkStateNotifier::linkStateReset,
                                   [this] { calls << QStringLiteral("ClearLinkState"); });
    }
    ~MainDialogStandIn() override { QObject::disconnect(m_reset); }

    void UpdateAllPages(bool keepLock) override { calls << QStringLiteral("UpdateAllPages(%1)").arg(keepLock ? "true" : "false"); }

    QStringList calls;

private:
    QMetaObject::Connection m_reset;
    EditHoldRecorder m_holds{[this](int ms) { calls << QStringLiteral("SetEditHold(%1)").arg(ms); }};
};

class TestPresetFileMenu : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void menuEntriesFollowTheLink_data();
    void menuEntriesFollowTheLink();
    void buttonPopsTheMenuUpBelowItself();
    void slotEntriesOpenTheSlotDialog_data();
    void slotEntriesOpenTheSlotDialog();

    void singleSaveNamesTheGroupAfterTheFile_data();
    void singleSaveNamesTheGroupAfterTheFile();
    void singleSaveWithoutDeviceKeepsTheName();
    void singleOpenDownloadsTheFile();
    void singleOpenWithoutDeviceSendsNothing_data();
    void singleOpenWithoutDeviceSendsNothing();
    void deviceEntriesWithoutTheTransferDoNothing_data();
    void deviceEntriesWithoutTheTransferDoNothing();
    void rejectedSingleFileChangesNothing();
    void addedSuffixAsksBeforeReplacing_data();
    void addedSuffixAsksBeforeReplacing();
    void saveFailureSaysSo_data();
    void saveFailureSaysSo();

    void completeSaveHoldsTheDeviceSlots();
    void unplugDuringTheReadsWritesNoFile();
    void linkEndedInTheSaveDialogReadsNothingLater();
    void completeOpenDownloadsEverything();
    void rejectedCompleteFileChangesNothing_data();
    void rejectedCompleteFileChangesNothing();
    void cutOffCompleteFileIsRefusedBeforeAnythingIsSent_data();
    void cutOffCompleteFileIsRefusedBeforeAnythingIsSent();
    void outOfRangeFileIsRefusedBeforeAnythingIsSent_data();
    void outOfRangeFileIsRefusedBeforeAnythingIsSent();
    void wrongElementIsRefusedBeforeAnythingIsSent_data();
    void wrongElementIsRefusedBeforeAnythingIsSent();
    void filesTheProgramWritesStillLoadExactly_data();
    void filesTheProgramWritesStillLoadExactly();
    void deviceHeldSystemValuesLoadBackExactly_data();
    void deviceHeldSystemValuesLoadBackExactly();
    void saveOfWhatTheLoadRefusesWritesNothing_data();
    void saveOfWhatTheLoadRefusesWritesNothing();
    void refusalStaysUntilItsOk_data();
    void refusalStaysUntilItsOk();
    void fileChangedWithinTheDelayLoadsWhatWasTested_data();
    void fileChangedWithinTheDelayLoadsWhatWasTested();
    void unplugDuringACompleteLoadSaysItWasCutOff();
    void linkEndInTheDelayHeardAfterTheNoticeSaysSo();
    void linkEndingWhileARejectionShowsSendsNothing();
    void secondChoiceWithinTheDelayIsRefused_data();
    void secondChoiceWithinTheDelayIsRefused();
    void lostLinkBeforeTheDelayLoadsNothing_data();
    void lostLinkBeforeTheDelayLoadsNothing();

    void rememberedFolderMovesOnlyWithSaves();
    void shortcutsReachTheSingleFileEntries();

private:
    void Connect();
    void Trigger(int entry);
    QString PathOf(const QString &name) const { return m_dir->filePath(name); }
    void WriteFile(const QString &path, bool single);
    void WriteRoot(const QString &path, const QJsonObject &root);
    void OpenAndSettle(const QString &path, bool single);
    void ExpectNothingSent(const ImageSnapshot &connected, const SimState &device);
    void TakeLinkDown();

    std::unique_ptr<WorkerRig> m_rig;
    std::unique_ptr<ScriptedMsgPresenter> m_boxes;
    std::unique_ptr<ScriptedFiles> m_files;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<PresetTransfer> m_transfer;
    std::unique_ptr<TransferView> m_view;
    std::unique_ptr<PresetFileBtn> m_btn;
    std::unique_ptr<MainDialogStandIn> m_main;
};

void TestPresetFileMenu::initTestCase()
{
    g_fTimeScale = 0.01;
    LoadTheme();
}

void TestPresetFileMenu::init()
{
    m_rig.reset(new WorkerRig);
    m_boxes.reset(new ScriptedMsgPresenter);
    m_files.reset(new ScriptedFiles);
    m_dir.reset(new QTemporaryDir);
    AppSettings(g_strKeyPCFile).clear();
    // As the main dialog hands the link's transfer to the button and shows what it tells.
    m_transfer.reset(new PresetTransfer);
    m_view.reset(new TransferView(*m_transfer));
    m_btn.reset(new PresetFileBtn);
    m_btn->SetTransfer(*m_transfer);
    m_main.reset(new MainDialogStandIn);
    g_pMainDlg = m_main.get();
}

void TestPresetFileMenu::cleanup()
{
    m_btn.reset();
    m_view.reset();
    m_transfer.reset();
    m_main.reset();
    m_files.reset();
    m_boxes.reset();
    m_rig.reset();
    m_dir.reset();
    g_nLanguage = LANG_UNSET;
}

void TestPresetFileMenu::Connect()
{
    QVERIFY(m_rig->connect());
    // As the link hands its accepted worker to the transfer.
    m_transfer->WorkerAccepted(m_rig->worker());
    QVERIFY(m_rig->settle());
    m_btn->setUSBActionsEnabled(true);
    m_rig->markFrames();
}

void TestPresetFileMenu::Trigger(int entry)
{
    QAction *action = m_btn->menu()->actions().at(entry);
    QVERIFY(action->isEnabled());
    action->trigger();
}

// The file the program's writer makes of the image as it is, also of values
// its own save refuses to write: what a file from elsewhere may hold.
void TestPresetFileMenu::WriteFile(const QString &path, bool single)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    const QByteArray bytes = PresetDocument().BuildPresetBytes(single);
    QCOMPARE(file.write(bytes), qint64(bytes.size()));
}

void TestPresetFileMenu::WriteRoot(const QString &path, const QJsonObject &root)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(MaskJson(root));
}

// Opens the file from the menu and lets the complete load's delay run out
// before the worker settles.
void TestPresetFileMenu::OpenAndSettle(const QString &path, bool single)
{
    m_files->answer(path);
    Trigger(single ? PresetFileBtn::ENTRY_OPEN_SINGLE : PresetFileBtn::ENTRY_OPEN_ALL);
    // The load's delay runs in the program's time, the worker pass by pass.
    const auto ended = [this] {
        m_rig->passUntil([this] { return !m_transfer->UnderWay(); }, kPassesPerLook);
        return !m_transfer->UnderWay();
    };
    QVERIFY(WaitUntil(ended, kTryLimitMs, "the file's transfer to end"));
    QVERIFY(m_rig->settle());
}

// A refused file: the device heard nothing but the status polls, not even
// the complete load's mute, and holds what it held; the program holds what
// it held and starts no transfer.
void TestPresetFileMenu::ExpectNothingSent(const ImageSnapshot &connected, const SimState &device)
{
    QCOMPARE(WithoutStatusReads(m_rig->describedSinceMark()), QStringList());
    QCOMPARE(ImageSnapshot::Take().FirstDifference(connected), QString());
    const SimState after = m_rig->device()->state();
    QVERIFY(after.current == device.current && after.userGroups == device.userGroups && after.sys == device.sys);
    QVERIFY(!g_bTransferPending);
    QVERIFY(m_main->calls.isEmpty());
}

// What the link and the main dialog do when the link ends: the transfer
// hears of it first, from the worker's stop.
void TestPresetFileMenu::TakeLinkDown()
{
    EndLink(*m_rig->worker());
    m_btn->setUSBActionsEnabled(false);
}

void TestPresetFileMenu::menuEntriesFollowTheLink_data()
{
    QTest::addColumn<bool>("connected");
    QTest::addColumn<QList<bool>>("enabled");
    QTest::newRow("connected: every entry") << true << QList<bool>{true, true, true, true, true, true};
    QTest::newRow("disconnected: the single-file entries only")
        << false << QList<bool>{false, false, true, true, false, false};
}

void TestPresetFileMenu::menuEntriesFollowTheLink()
{
    QFETCH(bool, connected);
    QFETCH(QList<bool>, enabled);
    m_btn->setUSBActionsEnabled(connected);
    const QList<QAction *> actions = m_btn->menu()->actions();
    QCOMPARE(actions.size(), 8);
    QStringList texts;
    QList<bool> states;
    for (QAction *action : actions) {
        if (action->isSeparator())
            continue;
        texts << action->text();
        states << action->isEnabled();
    }
    QCOMPARE(texts, (QStringList{QStringLiteral("加载 机器预置场景"), QStringLiteral("另存为 机器预置场景"),
                                 QStringLiteral("加载电脑上场景文件"), QStringLiteral("另存为电脑上场景文件"),
                                 QStringLiteral("加载整机场景"), QStringLiteral("保存整机场景")}));
    QVERIFY(actions.at(2)->isSeparator() && actions.at(5)->isSeparator());
    QCOMPARE(states, enabled);
}

void TestPresetFileMenu::buttonPopsTheMenuUpBelowItself()
{
    QWidget window;
    m_btn->setParent(&window);
    m_btn->setGeometry(40, 10, 60, 28);
    window.show();
    QPoint shownAt;
    WhenShown<QMenu>([&shownAt](QMenu *menu) {
        shownAt = menu->pos();
        menu->close();
    });
    QTest::mouseClick(m_btn.get(), Qt::LeftButton);
    QCOMPARE(shownAt, m_btn->mapToGlobal(QPoint(0, m_btn->height())));
    m_btn->setParent(nullptr);
}

void TestPresetFileMenu::slotEntriesOpenTheSlotDialog_data()
{
    QTest::addColumn<int>("entry");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("title");
    QTest::newRow("recall") << int(PresetFileBtn::ENTRY_LOAD_MCU) << 1 << QStringLiteral("加载机器预置场景");
    QTest::newRow("store") << int(PresetFileBtn::ENTRY_SAVE_MCU) << 0 << QStringLiteral("另存为机器预置场景");
}

void TestPresetFileMenu::slotEntriesOpenTheSlotDialog()
{
    QFETCH(int, entry);
    QFETCH(int, mode);
    QFETCH(QString, title);
    Connect();
    int shownMode = -1;
    QString shownTitle;
    bool modal = false;
    WhenShown<MCUPreset_Load_Save_Dlg>([&](MCUPreset_Load_Save_Dlg *dialog) {
        shownMode = dialog->DlgMode();
        shownTitle = dialog->windowTitle();
        modal = dialog->isModal();
        dialog->close();
    });
    Trigger(entry);
    QCOMPARE(shownMode, mode);
    QCOMPARE(shownTitle, title);
    QVERIFY(modal);
}

void TestPresetFileMenu::singleSaveNamesTheGroupAfterTheFile_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("name");
    QTest::newRow("suffix given") << "Drive.jssh" << "Drive.jssh" << "Drive";
    QTest::newRow("suffix missing: added") << "Drive" << "Drive.jssh" << "Drive";
    QTest::newRow("upper-case suffix counts") << "Loud.JSSH" << "Loud.JSSH" << "Loud";
    QTest::newRow("other dots stay in the name") << "my.tune.v2" << "my.tune.v2.jssh" << "my.tune.v2";
    QTest::newRow("twenty letters: the first thirteen")
        << "ABCDEFGHIJKLMNOPQRST.jssh" << "ABCDEFGHIJKLMNOPQRST.jssh" << "ABCDEFGHIJKLM";
    QTest::newRow("seven Chinese characters: six")
        << QStringLiteral("七个汉字的名字.jssh") << QStringLiteral("七个汉字的名字.jssh")
        << QStringLiteral("七个汉字的名");
}

void TestPresetFileMenu::singleSaveNamesTheGroupAfterTheFile()
{
    QFETCH(QString, chosen);
    QFETCH(QString, written);
    QFETCH(QString, name);
    Connect();
    {
        std::lock_guard<std::mutex> lock(g_ImageMutex);
        g_SYSData.nCurPGGroup = 2;
        g_SentSYSData.nCurPGGroup = 2;
    }
    QSignalSpy renamed(m_btn.get(), &PresetFileBtn::updateEffName);
    m_files->answer(PathOf(chosen));
    Trigger(PresetFileBtn::ENTRY_SAVE_SINGLE);

    QVERIFY(QFile::exists(PathOf(written)));
    QCOMPARE(m_files->requests().size(), 1);
    QCOMPARE(m_files->requests().first().save, true);
    QCOMPARE(m_files->requests().first().filter, QStringLiteral("Config Files (*.jssh)"));
    QCOMPARE(BoxTexts(*m_boxes), QStringList{QStringLiteral("保存场景成功")});
    QCOMPARE(m_boxes->requests().first().icon, int(MSG_INFO));
    QCOMPARE(m_boxes->requests().first().ms, kResultMs);
    QCOMPARE(NameBytes(g_CurGroup), NameField(name));
    QCOMPARE(renamed.count(), 1);
    QCOMPARE(int(g_SYSData.nCurPGGroup), 0);
    QCOMPARE(int(g_SentSYSData.nCurPGGroup), 0);

    QVERIFY(m_rig->settle());
    QCOMPARE(m_rig->device()->state().groupName(0), WireName(name));
}

void TestPresetFileMenu::singleSaveWithoutDeviceKeepsTheName()
{
    const QByteArray before = NameBytes(g_CurGroup);
    m_files->answer(PathOf(QStringLiteral("Offline")));
    Trigger(PresetFileBtn::ENTRY_SAVE_SINGLE);
    QVERIFY(QFile::exists(PathOf(QStringLiteral("Offline.jssh"))));
    QCOMPARE(BoxTexts(*m_boxes), QStringList{QStringLiteral("保存场景成功")});
    QCOMPARE(NameBytes(g_CurGroup), before);
    QVERIFY(!g_bReqSendEffName);
}

void TestPresetFileMenu::singleOpenDownloadsTheFile()
{
    Connect();
    const ImageSnapshot connected = ImageSnapshot::Take();
    for (int ch = 0; ch < kOutputChannels; ++ch)
        PutOutput(g_CurGroup, ch, Pattern(ch, 1));
    const QString path = PathOf(QStringLiteral("Evening.jssh"));
    WriteFile(path, true);
    connected.Restore();
    g_nLinkGroup[1] = 2;
    g_nLinkGroup[4] = 2;

    m_files->answer(path);
    Trigger(PresetFileBtn::ENTRY_OPEN_SINGLE);
    QCOMPARE(m_files->requests().first().save, false);
    QCOMPARE(OutputBytes(g_CurGroup, 5), Pattern(5, 1));
    QCOMPARE(OutputBytes(g_SentGroup, 5), Pattern(5, 1));
    QCOMPARE(NameBytes(g_CurGroup), NameField(QStringLiteral("Evening")));
    QCOMPARE(g_nLinkGroup[1], 0);
    QCOMPARE(g_nLinkGroup[4], 0);
    QCOMPARE(m_main->calls, (QStringList{"ClearLinkState", "UpdateAllPages(false)"}));
    QVERIFY(m_boxes->requests().isEmpty());

    QVERIFY(m_rig->settle());
    QStringList expected{QStringLiteral("W(9,5,0,0)")};
    for (int ch = 0; ch < kOutputChannels; ++ch)
        expected << QStringLiteral("W(4,%1,0,0)").arg(ch);
    expected << QStringLiteral("W(9,5,0,0)") << QStringLiteral("W(9,0,0,0)");
    QCOMPARE(WithoutStatusReads(m_rig->describedSinceMark()), expected);
    const SimState device = m_rig->device()->state();
    for (int ch = 0; ch < kOutputChannels; ++ch)
        QCOMPARE(SimOutput(device, 0, ch), Pattern(ch, 1));
    QCOMPARE(device.groupName(0), WireName(QStringLiteral("Evening")));
    QCOMPARE(int(quint8(device.sys[SimLayout::kSysMainOn])), 1);
}

void TestPresetFileMenu::singleOpenWithoutDeviceSendsNothing_data()
{
    QTest::addColumn<bool>("withTransfer");
    QTest::newRow("the program's button") << true;
    // A button nobody handed the transfer has no way to a device either.
    QTest::newRow("a button without its transfer") << false;
}

void TestPresetFileMenu::singleOpenWithoutDeviceSendsNothing()
{
    QFETCH(bool, withTransfer);
    if (!withTransfer)
        m_btn.reset(new PresetFileBtn);
    const ImageSnapshot before = ImageSnapshot::Take();
    for (int ch = 0; ch < kOutputChannels; ++ch)
        PutOutput(g_CurGroup, ch, Pattern(ch, 3));
    QStringToBytes(g_CurGroup.szName, kNameFieldWrite, QStringLiteral("InFile"));
    const QString path = PathOf(QStringLiteral("Other.jssh"));
    WriteFile(path, true);
    before.Restore();

    m_files->answer(path);
    Trigger(PresetFileBtn::ENTRY_OPEN_SINGLE);
    QCOMPARE(OutputBytes(g_CurGroup, 0), Pattern(0, 3));
    // No device to name it for: the group keeps the name the file carries.
    QCOMPARE(NameBytes(g_CurGroup), NameField(QStringLiteral("InFile")));
    QCOMPARE(m_main->calls, (QStringList{"ClearLinkState", "UpdateAllPages(false)"}));
    QVERIFY(!g_bTransferPending);
    QVERIFY(!g_bReqDownPresetFile);
    QVERIFY(!g_bReqSendEffName);
    QVERIFY(m_rig->device()->hostFrames().isEmpty());
}

void TestPresetFileMenu::deviceEntriesWithoutTheTransferDoNothing_data()
{
    QTest::addColumn<int>("entry");
    QTest::newRow("recall a slot") << int(PresetFileBtn::ENTRY_LOAD_MCU);
    QTest::newRow("store a slot") << int(PresetFileBtn::ENTRY_SAVE_MCU);
    QTest::newRow("open a complete file") << int(PresetFileBtn::ENTRY_OPEN_ALL);
    QTest::newRow("save a complete file") << int(PresetFileBtn::ENTRY_SAVE_ALL);
}

// A button nobody handed the transfer, over a live link: its device entries
// stay grey even when the link asks for them, and triggered anyway they
// open nothing, ask for no file and send nothing.
void TestPresetFileMenu::deviceEntriesWithoutTheTransferDoNothing()
{
    QFETCH(int, entry);
    Connect();
    m_btn.reset(new PresetFileBtn);
    m_btn->setUSBActionsEnabled(true);
    const QString path = PathOf(QStringLiteral("All.jsah"));
    WriteFile(path, false);
    m_files->answer(path);
    const ImageSnapshot connected = ImageSnapshot::Take();
    const SimState device = m_rig->device()->state();

    QAction *action = m_btn->menu()->actions().at(entry);
    QVERIFY(!action->isEnabled());
    // A slot dialog that opens would wait for an answer: it is closed and noted.
    bool dialogShown = false;
    QObject context;
    QTimer::singleShot(0, &context, [&dialogShown] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (qobject_cast<MCUPreset_Load_Save_Dlg *>(w) && w->isVisible()) {
                dialogShown = true;
                w->close();
            }
        }
    });
    action->trigger();
    QCoreApplication::processEvents();
    QVERIFY(m_rig->settle());

    QVERIFY(!dialogShown);
    QVERIFY(m_files->requests().isEmpty());
    QVERIFY(m_boxes->requests().isEmpty());
    ExpectNothingSent(connected, device);
    QVERIFY(!g_bReqAllUserProgrom);
}

void TestPresetFileMenu::rejectedSingleFileChangesNothing()
{
    Connect();
    const QString path = PathOf(QStringLiteral("broken.jssh"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(MaskText("{\"not\": \"a preset\""));
    file.close();
    const ImageSnapshot before = ImageSnapshot::Take();

    m_files->answer(path);
    Trigger(PresetFileBtn::ENTRY_OPEN_SINGLE);
    QCOMPARE(ImageSnapshot::Take().FirstDifference(before), QString());
    QCOMPARE(BoxTexts(*m_boxes), QStringList{QStringLiteral("无有效音效数据")});
    QVERIFY(m_main->calls.isEmpty());
    QVERIFY(!g_bTransferPending);
    QVERIFY(!g_bReqDownPresetFile);
    QVERIFY(m_rig->settle());
    QCOMPARE(WithoutStatusReads(m_rig->describedSinceMark()), QStringList());
}

void TestPresetFileMenu::addedSuffixAsksBeforeReplacing_data()
{
    QTest::addColumn<int>("entry");
    QTest::addColumn<QString>("existing");
    QTest::addColumn<int>("answer");
    // A name with a dot of its own gets no suffix from the dialog, which
    // then asks about the name without it.
    QTest::newRow("single file, kept") << int(PresetFileBtn::ENTRY_SAVE_SINGLE) << "Golf 1.4.jssh" << 0;
    QTest::newRow("single file, replaced") << int(PresetFileBtn::ENTRY_SAVE_SINGLE) << "Golf 1.4.jssh" << 1;
    QTest::newRow("complete file, kept") << int(PresetFileBtn::ENTRY_SAVE_ALL) << "Golf 1.4.jsah" << 0;
}

void TestPresetFileMenu::addedSuffixAsksBeforeReplacing()
{
    QFETCH(int, entry);
    QFETCH(QString, existing);
    QFETCH(int, answer);
    Connect();
    const QByteArray earlier("an earlier customer's tuning");
    QFile file(PathOf(existing));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(earlier);
    file.close();
    const QByteArray name = NameBytes(g_CurGroup);

    m_boxes->queueAnswer(answer);
    m_files->answer(PathOf(QStringLiteral("Golf 1.4")));
    Trigger(entry);
    QVERIFY(m_rig->settle());
    QCOMPARE(BoxTexts(*m_boxes).value(0), QStringLiteral("%1 已存在，是否替换？").arg(existing));
    // A long name is shortened in its middle by the box, the question stays whole.
    QCOMPARE(m_boxes->requests().first().elidableName, existing);
    QCOMPARE(m_boxes->requests().first().icon, int(MSG_WARN));
    QCOMPARE(m_boxes->requests().first().buttons, int(MSG_BTN_OK_CANCEL));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll() == earlier, answer == 0);
    if (answer == 0) {
        QCOMPARE(m_boxes->requests().size(), 1);
        QCOMPARE(NameBytes(g_CurGroup), name);
        QCOMPARE(WithoutStatusReads(m_rig->describedSinceMark()), QStringList());
    }
}

void TestPresetFileMenu::saveFailureSaysSo_data()
{
    QTest::addColumn<int>("entry");
    QTest::addColumn<QString>("message");
    QTest::newRow("single file") << int(PresetFileBtn::ENTRY_SAVE_SINGLE) << QStringLiteral("另存为电脑上场景保存错误");
    QTest::newRow("complete file") << int(PresetFileBtn::ENTRY_SAVE_ALL) << QStringLiteral("保存整机场景错误");
}

// Nothing was written: the box stays, far longer than the 2.2 s of a
// notice, until the installer clicks its OK. The box is the program's own,
// in its own event loop, at the windows' time scale.
void TestPresetFileMenu::saveFailureSaysSo()
{
    QFETCH(int, entry);
    QFETCH(QString, message);
    Connect();
    const QByteArray name = NameBytes(g_CurGroup);
    const QString path = PathOf(QStringLiteral("no-such-folder/tune"));
    m_boxes.reset();
    ProgramBoxes boxes(10 * ScaledMs(kResultMs));
    m_files->answer(path);
    Trigger(entry);
    QVERIFY(m_rig->settle());
    QCOMPARE(boxes.texts(), QStringList{message});
    QCOMPARE(boxes.answered(), QStringList{message});
    QCOMPARE(boxes.requests().first().icon, int(MSG_ERROR));
    QCOMPARE(boxes.requests().first().buttons, int(MSG_BTN_OK));
    QVERIFY(!QDir(PathOf(QStringLiteral("no-such-folder"))).exists());
    QCOMPARE(NameBytes(g_CurGroup), name);
}

void TestPresetFileMenu::completeSaveHoldsTheDeviceSlots()
{
    SimState state = m_rig->device()->state();
    for (int k = 1; k <= kStoredGroups; ++k) {
        for (int ch = 0; ch < kOutputChannels; ++ch)
            PutSimOutput(state, k, ch, Pattern(ch, 40 + k));
        PutSimName(state, k, QStringLiteral("Dev%1").arg(k));
    }
    m_rig->device()->setState(state);
    Connect();
    // The program's memory of the slots has other records and names.
    for (int k = 0; k < kStoredGroups; ++k) {
        for (int ch = 0; ch < kOutputChannels; ++ch)
            PutOutput(g_UserGroup[k], ch, Pattern(ch, 60 + k));
        std::lock_guard<std::mutex> lock(g_ImageMutex);
        QStringToBytes(g_UserGroup[k].szName, kNameFieldWrite, QStringLiteral("Mem%1").arg(k + 1));
        FillPattern(&g_UserGroup[k].music, sizeof(MusicData), 70u + unsigned(k));
    }
    const ImageSnapshot memory = ImageSnapshot::Take();

    const QString path = PathOf(QStringLiteral("Whole car"));
    m_files->answer(path);
    Trigger(PresetFileBtn::ENTRY_SAVE_ALL);
    QCOMPARE(m_files->requests().first().filter, QStringLiteral("Config Files (*.jsah)"));
    QVERIFY(!QFile::exists(path + g_strAllExt));
    QVERIFY(m_rig->settle());

    QStringList reads;
    for (int k = 1; k <= kStoredGroups; ++k)
        for (int ch = 0; ch < kOutputChannels; ++ch)
            reads << kWholeRecordReads.arg(ch).arg(k);
    QCOMPARE(WithoutStatusReads(m_rig->describedSinceMark()).mid(0, reads.size()), reads);
    QCOMPARE(BoxTexts(*m_boxes), QStringList{QStringLiteral("保存整机场景成功")});
    QCOMPARE(NameBytes(g_CurGroup), NameField(QStringLiteral("Whole car")));

    // The file: the device's records, the names and input records from memory.
    InitParamMemory();
    PresetDocument reader;
    QVERIFY(reader.LoadPresetFile(path + g_strAllExt, false));
    for (int k = 0; k < kStoredGroups; ++k) {
        for (int ch = 0; ch < kOutputChannels; ++ch)
            QCOMPARE(OutputBytes(g_UserGroup[k], ch), Pattern(ch, 41 + k));
        QCOMPARE(NameBytes(g_UserGroup[k]), NameBytes(memory.user[k]));
        QVERIFY(std::memcmp(&g_UserGroup[k].music, &memory.user[k].music, sizeof(MusicData)) == 0);
    }
}

void TestPresetFileMenu::unplugDuringTheReadsWritesNoFile()
{
    Connect();
    connect(m_rig->worker(), &DataCommunication::USB_Closed, this, [this] { TakeLinkDown(); });
    m_rig->device()->armFault(SimFault::make(SimFault::Kind::Unplug, CMD_READ, BLOCK_OUTPUT,
                                             SimFault::kAny, 30));
    const QString path = PathOf(QStringLiteral("never.jsah"));
    m_files->answer(path);
    Trigger(PresetFileBtn::ENTRY_SAVE_ALL);
    QVERIFY(m_rig->passUntil([] { return !g_bConnected; }));

    QTRY_COMPARE(BoxTexts(*m_boxes), QStringList{QStringLiteral("保存整机场景错误")});
    QCOMPARE(m_boxes->requests().first().icon, int(MSG_ERROR));
    // Nothing was written: the installer must see it, and the box waits for OK.
    QCOMPARE(m_boxes->requests().first().buttons, int(MSG_BTN_OK));
    QCOMPARE(m_boxes->requests().first().ms, 0);
    QVERIFY(!QFile::exists(path));
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList());
}

void TestPresetFileMenu::linkEndedInTheSaveDialogReadsNothingLater()
{
    Connect();
    const QString path = PathOf(QStringLiteral("gone.jsah"));
    // The device goes away while the user picks the file.
    PresetFileBtn::SetFileChooser([this, &path](QWidget *, const PresetFileBtn::FileRequest &) {
        TakeLinkDown();
        return path;
    });
    Trigger(PresetFileBtn::ENTRY_SAVE_ALL);
    QTRY_COMPARE(BoxTexts(*m_boxes), QStringList{QStringLiteral("保存整机场景错误")});
    QCOMPARE(m_boxes->requests().first().icon, int(MSG_ERROR));

    // The next link reads no stored group for it and no file appears.
    m_rig->newWorker();
    g_bConnected = true;
    m_rig->markFrames();
    QVERIFY(m_rig->settle());
    QCOMPARE(WithoutStatusReads(m_rig->describedSinceMark()), QStringList());
    QVERIFY(!QFile::exists(path));
    QCOMPARE(m_boxes->requests().size(), 1);
}

void TestPresetFileMenu::completeOpenDownloadsEverything()
{
    Connect();
    const ImageSnapshot connected = ImageSnapshot::Take();
    StageCompleteImage();
    const ImageSnapshot staged = ImageSnapshot::Take();
    const QString path = PathOf(QStringLiteral("Full set.jsah"));
    WriteFile(path, false);
    connected.Restore();

    m_files->answer(path);
    Trigger(PresetFileBtn::ENTRY_OPEN_ALL);
    // Muted at once, by a frame of its own that counts no progress; the
    // image keeps the installer's switch.
    QCOMPARE(int(g_SentSYSData.bMainOn), 0);
    QCOMPARE(int(g_SYSData.bMainOn), 1);
    QCOMPARE(DeviceTest::QueuedCodes(), QList<int>{0});
    QTRY_COMPARE(OutputBytes(g_CurGroup, 0), Pattern(0, 1));
    // Status replies may not undo the file's sources and volumes during the download.
    QCOMPARE(m_main->calls, (QStringList{"SetEditHold(3000)", "ClearLinkState", "UpdateAllPages(false)"}));
    QVERIFY(m_rig->settle());

    const SimState device = m_rig->device()->state();
    for (int ch = 0; ch < kOutputChannels; ++ch) {
        QCOMPARE(SimOutput(device, 0, ch), Pattern(ch, 1));
        for (int k = 1; k <= kStoredGroups; ++k)
            QCOMPARE(SimOutput(device, k, ch), Pattern(ch, 9 + k));
    }
    for (int k = 1; k <= kStoredGroups; ++k)
        QCOMPARE(device.groupName(k), WireName(QStringLiteral("File%1").arg(k)));
    QCOMPARE(device.groupName(0), WireName(QStringLiteral("Full set")));
    const auto *sys = reinterpret_cast<const quint8 *>(device.sys.constData());
    const auto *file = reinterpret_cast<const quint8 *>(&staged.sys);
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(sys + 2), 6), QByteArray(reinterpret_cast<const char *>(file + 2), 6));
    QCOMPARE(int(sys[offsetof(SYSData, nCHType) + 3]), 9);
    QCOMPARE(int(sys[offsetof(SYSData, nHilevelPreset)]), 4);
    QCOMPARE(int(sys[SimLayout::kSysMainOn]), 1);
    QVERIFY(m_boxes->requests().isEmpty());
}

void TestPresetFileMenu::rejectedCompleteFileChangesNothing_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");
    // Refused when it is chosen: the device hears nothing of it.
    QTest::newRow("not a preset file") << "garbage" << QStringLiteral("无有效音效数据");
    QTest::newRow("stored group 3 without a name") << "group3" << QStringLiteral("第3组预置音效数据读取失败");
    QTest::newRow("a single file") << "single" << QStringLiteral("非整机音效文件");
    QTest::newRow("no such file") << "missing" << QStringLiteral("无有效音效数据");
    QTest::newRow("system stops before the master switch") << "short system" << QStringLiteral("无有效音效数据");
}

void TestPresetFileMenu::rejectedCompleteFileChangesNothing()
{
    QFETCH(QString, kind);
    QFETCH(QString, message);
    Connect();
    const QString path = PathOf(QStringLiteral("bad.jsah"));
    const ImageSnapshot connected = ImageSnapshot::Take();
    StageCompleteImage();
    if (kind == QLatin1String("single")) {
        WriteFile(path, true);
    } else if (kind == QLatin1String("group3")) {
        WriteRoot(path, Edited(WriterRoot(false), QStringLiteral("data/3/group_name"), kRemove));
    } else if (kind == QLatin1String("short system")) {
        QJsonObject root = WriterRoot(false);
        QJsonArray system = root.value(QStringLiteral("system")).toArray();
        while (system.size() > int(offsetof(SYSData, bMainOn)))
            system.removeLast();
        WriteRoot(path, Edited(root, QStringLiteral("system"), system));
    } else if (kind == QLatin1String("garbage")) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(300, '\x7f'));
    }
    connected.Restore();

    m_files->answer(path);
    Trigger(PresetFileBtn::ENTRY_OPEN_ALL);
    QTRY_COMPARE(BoxTexts(*m_boxes).value(0), message);
    QVERIFY(m_rig->settle());
    QCOMPARE(BoxTexts(*m_boxes), QStringList{message});
    QCOMPARE(ImageSnapshot::Take().FirstDifference(connected), QString());
    QVERIFY(!g_bTransferPending);
    QVERIFY(!g_bReqDownAllPreset);
    QCOMPARE(WithoutStatusReads(m_rig->describedSinceMark()), QStringList());
    QCOMPARE(DeviceTest::MasterSwitchWrites(m_rig->framesSinceMark()), QList<int>());
    QCOMPARE(DeviceMainOn(*m_rig->device()), 1);
}

void TestPresetFileMenu::cutOffCompleteFileIsRefusedBeforeAnythingIsSent_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<int>("size");   // what the array is cut to, or kRemoved, kOneMore
    QTest::addColumn<QStringList>("messages");   // empty: the file loads

    const auto slotFailed = [](int k) { return QStringList{QStringLiteral("第%1组预置音效数据读取失败").arg(k)}; };
    // The current set's refusal names it and what it lacks, once.
    const auto currentLacks = [](const char *part) {
        return QStringList{QStringLiteral("无%1数据（当前音效）").arg(QString::fromUtf8(part))};
    };
    QTest::newRow("slot 6 missing") << "data/6" << kRemoved << slotFailed(6);
    QTest::newRow("slots 2 to 6 missing") << "data" << 2 << slotFailed(2);
    QTest::newRow("slot 3 with 7 output rows") << "data/3/output/output" << 7 << slotFailed(3);
    QTest::newRow("slot 4 with a record of 200 bytes") << "data/4/output/output/11" << 200 << slotFailed(4);
    QTest::newRow("slot 1 with a name of 15 bytes") << "data/1/group_name" << 15 << slotFailed(1);
    QTest::newRow("slot 5 with an input record of 100 bytes") << "data/5/music/music/0" << 100 << slotFailed(5);
    QTest::newRow("slot 2 with a channel that is no array") << "data/2/output/output/0" << kRemoved
                                                            << slotFailed(2);
    QTest::newRow("current set with 7 output rows") << "data/0/output/output" << 7 << currentLacks("输出音效");
    QTest::newRow("current set with a name of 3 bytes") << "data/0/group_name" << 3 << currentLacks("音效名称");
    QTest::newRow("current set with an input record of 111 bytes")
        << "data/0/music/music/0" << 111 << currentLacks("输入音效");
    QTest::newRow("current set without output") << "data/0/output" << kRemoved << currentLacks("输出音效");
    // Longer than the records: read up to their size, as the program always has.
    QTest::newRow("an eighth group") << "data" << kOneMore << QStringList();
    QTest::newRow("a 297th byte in a record") << "data/2/output/output/5" << kOneMore << QStringList();
}

// The download sends every group whole: a file that lacks a part would
// leave the program's own copy of a stored slot to go out in its place.
void TestPresetFileMenu::cutOffCompleteFileIsRefusedBeforeAnythingIsSent()
{
    QFETCH(QString, edit);
    QFETCH(int, size);
    QFETCH(QStringList, messages);
    SimState state = m_rig->device()->state();
    for (int k = 1; k <= kStoredGroups; ++k) {
        for (int ch = 0; ch < kOutputChannels; ++ch)
            PutSimOutput(state, k, ch, Pattern(ch, 50 + k));
        PutSimName(state, k, QStringLiteral("Dev%1").arg(k));
    }
    m_rig->device()->setState(state);
    Connect();
    // The program's own copy of the slots holds other tunings the editors
    // can show: a part the file lacks would pass every value test.
    for (int k = 0; k < kStoredGroups; ++k) {
        for (int ch = 0; ch < kOutputChannels; ++ch)
            PutOutput(g_UserGroup[k], ch, Pattern(ch, 70 + k));
    }
    const ImageSnapshot connected = ImageSnapshot::Take();
    StageCompleteImage();
    QJsonObject root = WriterRoot(false);
    connected.Restore();
    if (size == kRemoved)
        root = Edited(root, edit, kRemove);
    else if (size == kOneMore)
        root = Lengthened(root, edit);
    else
        root = Shortened(root, edit, size);
    const QString path = PathOf(QStringLiteral("cut.jsah"));
    WriteRoot(path, root);
    const SimState device = m_rig->device()->state();

    OpenAndSettle(path, false);
    QCOMPARE(BoxTexts(*m_boxes), messages);
    if (!messages.isEmpty()) {
        ExpectNothingSent(connected, device);
        return;
    }
    const SimState loaded = m_rig->device()->state();
    for (int k = 1; k <= kStoredGroups; ++k)
        QCOMPARE(SimOutput(loaded, k, 11), Pattern(11, 9 + k));
    QCOMPARE(DeviceMainOn(*m_rig->device()), 1);
}

void TestPresetFileMenu::outOfRangeFileIsRefusedBeforeAnythingIsSent_data()
{
    QTest::addColumn<bool>("single");
    QTest::addColumn<QString>("message");
    // Output 1's high-pass is the first value the editors cannot hold.
    const QString refused = QStringLiteral("高低通频率数据错误：65535（当前音效，CH1），文件未加载");
    QTest::newRow("single file") << true << refused;
    QTest::newRow("complete file") << false << refused;
}

// Every channel gain code 4696 and output 1's high-pass at 65535 Hz: the
// file is refused whole before the device hears a frame of it.
void TestPresetFileMenu::outOfRangeFileIsRefusedBeforeAnythingIsSent()
{
    QFETCH(bool, single);
    QFETCH(QString, message);
    Connect();
    const ImageSnapshot connected = ImageSnapshot::Take();
    const SimState device = m_rig->device()->state();
    StageOutOfRangeImage();
    const QString path = PathOf(single ? QStringLiteral("hot.jssh") : QStringLiteral("hot.jsah"));
    WriteFile(path, single);
    connected.Restore();

    OpenAndSettle(path, single);
    QCOMPARE(BoxTexts(*m_boxes), QStringList{message});
    ExpectNothingSent(connected, device);
}

namespace {
// Stands for a row that writes every element of the array as its text.
const QString kEveryElement = QStringLiteral("*");
}

void TestPresetFileMenu::wrongElementIsRefusedBeforeAnythingIsSent_data()
{
    QTest::addColumn<bool>("single");
    QTest::addColumn<QString>("path");   // the element; ending in kEveryElement, each of the array's
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<QString>("message");

    const auto notAByte = [](const QString &written, const QString &place) {
        return QStringLiteral("%1不是0到255的整数（%2），文件未加载").arg(written, place);
    };
    const auto system = [](int number) { return QStringLiteral("系统设置，第%1个值").arg(number); };
    // A system byte of one channel or source says whose it is.
    const auto systemOf = [](const QString &owner, int number) {
        return QStringLiteral("系统设置，%1，第%2个值").arg(owner).arg(number);
    };
    const auto inSet = [](const QString &set, const QString &part, int number) {
        return QStringLiteral("%1，%2，第%3个值").arg(set, part).arg(number);
    };
    const auto refused = [](const QString &field, int value, const QString &place) {
        return QStringLiteral("%1数据错误：%2（%3），文件未加载").arg(field).arg(value).arg(place);
    };
    const QString current = QStringLiteral("当前音效");
    const QString name = QStringLiteral("音效名称");
    const QString input = QStringLiteral("输入");
    const auto row = [](const char *what, bool single, const QString &path, const QJsonValue &value,
                        const QString &message) { QTest::newRow(what) << single << path << value << message; };

    // The system block of a complete file: a value read as 0 there switched
    // the device off and muted every source.
    row("every system value as text", false, "system/" + kEveryElement, QJsonValue(), notAByte("\"1\"", system(1)));
    row("system: a master volume as text", false, "system/3", "41", notAByte("\"41\"", systemOf(QStringLiteral("高电平"), 4)));
    row("system: the master switch null", false, "system/14", QJsonValue::Null, notAByte("null", system(15)));
    row("system: a source preset true", false, "system/42", true, notAByte("true", systemOf(QStringLiteral("高电平"), 43)));
    row("system: a speaker type 2.5", false, "system/20", 2.5, notAByte("2.5", systemOf(QStringLiteral("CH5"), 21)));
    row("system: a master volume as an array", false, "system/2", QJsonArray{60}, notAByte("[60]", systemOf(QStringLiteral("光纤"), 3)));
    row("system: the main source -1", false, "system/0", -1, notAByte("-1", system(1)));
    row("system: a master volume 256", false, "system/7", 256, notAByte("256", systemOf(QStringLiteral("音源5"), 8)));
    row("system: a master volume 200", false, "system/2", 200,
        refused("主音量", 200, systemOf(QStringLiteral("光纤"), 3)));
    row("system: the master switch 7", false, "system/14", 7, refused("主输出开关", 7, system(15)));
    // The groups of a complete file, the current set and the slots.
    row("current set: a name byte true", false, "data/0/group_name/2", true, notAByte("true", inSet(current, name, 3)));
    row("slot 2: a name byte 300", false, "data/2/group_name/0", 300,
        notAByte("300", inSet(QStringLiteral("预置2"), name, 1)));
    row("current set: an input byte 2.5", false, "data/0/music/music/0/4", 2.5,
        notAByte("2.5", inSet(current, input, 5)));
    row("slot 4: the last input byte an array", false, "data/4/music/music/0/111", QJsonArray{1},
        notAByte("[1]", inSet(QStringLiteral("预置4"), input, 112)));
    row("current set: a gain byte null", false, "data/0/output/output/2/250", QJsonValue::Null,
        notAByte("null", inSet(current, QStringLiteral("CH3"), 251)));
    row("slot 1: a mix byte as text", false, "data/1/output/output/0/264", "100",
        notAByte("\"100\"", inSet(QStringLiteral("预置1"), QStringLiteral("CH1"), 265)));
    row("slot 6: the last record byte -1", false, "data/6/output/output/11/295", -1,
        notAByte("-1", inSet(QStringLiteral("预置6"), QStringLiteral("CH12"), 296)));
    row("current set: a record byte 256", false, "data/0/output/output/7/0", 256,
        notAByte("256", inSet(current, QStringLiteral("CH8"), 1)));
    row("slot 3: a record byte false", false, "data/3/output/output/4/10", false,
        notAByte("false", inSet(QStringLiteral("预置3"), QStringLiteral("CH5"), 11)));
    // A single file, whose one set is the current one.
    row("single: a name byte as text", true, "data/group_name/5", "A", notAByte("\"A\"", inSet(current, name, 6)));
    row("single: the last name byte 256", true, "data/group_name/15", 256, notAByte("256", inSet(current, name, 16)));
    row("single: an input byte null", true, "data/music/music/0/0", QJsonValue::Null,
        notAByte("null", inSet(current, input, 1)));
    row("single: a gain byte as text", true, "data/output/output/4/250", "88",
        notAByte("\"88\"", inSet(current, QStringLiteral("CH5"), 251)));
    row("single: the last record byte -1", true, "data/output/output/11/295", -1,
        notAByte("-1", inSet(current, QStringLiteral("CH12"), 296)));
    row("single: a record byte an object", true, "data/output/output/0/100", QJsonObject{{"v", 1}},
        notAByte("{\"v\":1}", inSet(current, QStringLiteral("CH1"), 101)));
    row("single: a record byte 1000", true, "data/output/output/0/7", 1000,
        notAByte("1000", inSet(current, QStringLiteral("CH1"), 8)));
}

// One element of a file the program wrote is no byte its field can hold:
// the file is refused whole when it is chosen, saying where and what, and
// nothing of it reaches the device, the complete load's mute included.
void TestPresetFileMenu::wrongElementIsRefusedBeforeAnythingIsSent()
{
    QFETCH(bool, single);
    QFETCH(QString, path);
    QFETCH(QJsonValue, value);
    QFETCH(QString, message);
    Connect();
    const ImageSnapshot connected = ImageSnapshot::Take();
    const SimState device = m_rig->device()->state();
    StageCompleteImage();
    {
        std::lock_guard<std::mutex> lock(g_ImageMutex);
        g_SYSData.nMainSource = SRC_HILEVEL;
    }
    QJsonObject root = WriterRoot(single);
    connected.Restore();
    if (path.endsWith(kEveryElement)) {
        const QString arrayPath = path.chopped(kEveryElement.size() + 1);
        QJsonArray array = ValueAt(root, arrayPath.split(QLatin1Char('/'))).toArray();
        for (int i = 0; i < array.size(); ++i)
            array[i] = QString::number(array.at(i).toInt());
        root = Edited(root, arrayPath, array);
    } else {
        root = Edited(root, path, value);
    }
    const QString file = PathOf(single ? QStringLiteral("wrong.jssh") : QStringLiteral("wrong.jsah"));
    WriteRoot(file, root);

    OpenAndSettle(file, single);
    QCOMPARE(BoxTexts(*m_boxes), QStringList{message});
    ExpectNothingSent(connected, device);
}

void TestPresetFileMenu::filesTheProgramWritesStillLoadExactly_data()
{
    QTest::addColumn<bool>("single");
    QTest::addColumn<QString>("kind");
    QTest::newRow("complete: as read from the device") << false << "as read";
    QTest::newRow("complete: the factory settings") << false << "factory";
    QTest::newRow("complete: unused slots of zero bytes") << false << "zero slots";
    QTest::newRow("complete: extra elements of any kind") << false << "extra";
    QTest::newRow("single: short arrays") << true << "short";
    QTest::newRow("single: extra elements of any kind") << true << "extra";
}

// Files the program writes hold nothing but bytes its editors hold, and
// they load as they always have: a single file's short arrays keep the
// current values for what they lack, extra elements are never read, and a
// slot the device never stored passes. The device ends holding the file.
void TestPresetFileMenu::filesTheProgramWritesStillLoadExactly()
{
    QFETCH(bool, single);
    QFETCH(QString, kind);
    Connect();
    const ImageSnapshot connected = ImageSnapshot::Take();
    if (kind == QLatin1String("factory")) {
        std::lock_guard<std::mutex> lock(g_ImageMutex);
        g_SYSData = FactorySystemData();
        FillFactoryGroup(g_CurGroup, g_SYSData);
        for (GroupData &stored : g_UserGroup)
            std::memset(&stored, 0, sizeof(stored));
    } else if (kind == QLatin1String("zero slots")) {
        StageCompleteImage();
        std::lock_guard<std::mutex> lock(g_ImageMutex);
        for (int k = 1; k < kStoredGroups; ++k)
            std::memset(&g_UserGroup[k], 0, sizeof(GroupData));
    } else if (kind == QLatin1String("short")) {
        // Only what the cut file still carries differs from the image.
        for (int ch = 0; ch < 4; ++ch)
            PutOutput(g_CurGroup, ch, Pattern(ch, 3));
        PutOutput(g_CurGroup, 4, Pattern(4, 3).left(10) + OutputBytes(g_CurGroup, 4).mid(10));
    } else if (kind != QLatin1String("as read")) {
        StageCompleteImage();
    }
    const ImageSnapshot staged = ImageSnapshot::Take();
    QJsonObject root = WriterRoot(single);
    connected.Restore();
    const QString group = single ? QStringLiteral("data") : QStringLiteral("data/2");
    if (kind == QLatin1String("short")) {
        root = Shortened(root, "data/group_name", 3);
        root = Shortened(root, "data/output/output", 5);
        root = Shortened(root, "data/output/output/4", 10);
    } else if (kind == QLatin1String("extra")) {
        const auto append = [&root](const QString &path, const QJsonValue &extra) {
            QJsonArray array = ValueAt(root, path.split(QLatin1Char('/'))).toArray();
            array.append(extra);
            root = Edited(root, path, array);
        };
        append(group + "/group_name", "name");
        append(group + "/music/music/0", QJsonValue::Null);
        append(group + "/output/output/5", 256);
        append(group + "/output/output", QJsonArray{"a", "b"});
        if (!single) {
            append("system", "x");
            append("system", -1);
            append("data", "no group");
        }
    }
    const QString path = PathOf(single ? QStringLiteral("Own.jssh") : QStringLiteral("Own.jsah"));
    WriteRoot(path, root);

    OpenAndSettle(path, single);
    QCOMPARE(BoxTexts(*m_boxes), QStringList());
    const SimState device = m_rig->device()->state();
    for (int ch = 0; ch < kOutputChannels; ++ch) {
        const QByteArray expected = OutputBytes(staged.cur, ch);
        QCOMPARE(OutputBytes(g_CurGroup, ch), expected);
        QCOMPARE(SimOutput(device, 0, ch), expected);
    }
    if (single)
        return;
    for (int k = 1; k <= kStoredGroups; ++k) {
        for (int ch = 0; ch < kOutputChannels; ++ch)
            QCOMPARE(SimOutput(device, k, ch), OutputBytes(staged.user[k - 1], ch));
        QCOMPARE(device.groupName(k), NameBytes(staged.user[k - 1]).left(SimLayout::kNameWireBytes));
    }
    const QByteArray system(reinterpret_cast<const char *>(&staged.sys), kPresetSystemBytes);
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(&g_SYSData), kPresetSystemBytes), system);
    QCOMPARE(device.sys.left(kPresetSystemBytes), system);
}

void TestPresetFileMenu::deviceHeldSystemValuesLoadBackExactly_data()
{
    QTest::addColumn<int>("byte");
    QTest::addColumn<int>("value");

    const auto row = [](const char *what, std::size_t byte, int value) {
        QTest::newRow(what) << int(byte) << value;
    };
    // What a device may hold, and each window shows as its own: the
    // program's save of it loads back.
    row("main source 5", offsetof(SYSData, nMainSource), 5);
    row("main source 9", offsetof(SYSData, nMainSource), 9);
    row("mixer source 5", offsetof(SYSData, nMixerSource), 5);
    row("mixer source 7", offsetof(SYSData, nMixerSource), 7);
    row("speaker type 4 on CH1", offsetof(SYSData, nCHType), 4);
    row("speaker type 10 on CH12", offsetof(SYSData, nCHType) + 11, 10);
    row("speaker type 40 on CH6", offsetof(SYSData, nCHType) + 5, 40);
    row("noise gate 40", offsetof(SYSData, nNoise), 40);
    row("noise gate 50", offsetof(SYSData, nNoise), 50);
    row("noise gate 60", offsetof(SYSData, nNoise), 60);
    row("noise gate 255", offsetof(SYSData, nNoise), 255);
    row("high-level inputs 2", offsetof(SYSData, nHiNum), 2);
    row("amplifier 2", offsetof(SYSData, bDynBass), 2);
    row("a third effect bit", offsetof(SYSData, nEffectFlag), 4);
    row("every effect bit", offsetof(SYSData, nEffectFlag), 255);
    row("source presets switch 2", offsetof(SYSData, bSourcePreset), 2);
    row("start-up source 0", offsetof(SYSData, nBootSource), 0);
    row("start-up source 3", offsetof(SYSData, nBootSource), 3);
    row("reserved byte 9 of 200", offsetof(SYSData, reserved9), 200);
    row("master volume +6 dB", offsetof(SYSData, nMainVol), kMainVolMax);
    row("attenuation 100 %", offsetof(SYSData, nMainSourceDec), kMainSourceDecMax);
    row("coaxial preset slot 6", offsetof(SYSData, nCoaPreset), kStoredGroups);
}

// The system block of a complete save is the device's own, as the initial
// read and the status replies left it. Saved through the menu and loaded
// back, it is accepted and the device ends exactly as it was saved, though
// device and image had moved on meanwhile. (The few values a load refuses
// are never written: see saveOfWhatTheLoadRefusesWritesNothing.)
void TestPresetFileMenu::deviceHeldSystemValuesLoadBackExactly()
{
    QFETCH(int, byte);
    QFETCH(int, value);
    SimState state = m_rig->device()->state();
    const quint8 factory = quint8(state.sys[byte]);
    state.sys[byte] = char(value);
    m_rig->device()->setState(state);
    Connect();
    QCOMPARE(int(bytesOf(g_SYSData)[byte]), value);

    const QString path = PathOf(QStringLiteral("Device.jsah"));
    m_files->answer(path);
    Trigger(PresetFileBtn::ENTRY_SAVE_ALL);
    QVERIFY(m_rig->settle());
    QCOMPARE(BoxTexts(*m_boxes), QStringList{QStringLiteral("保存整机场景成功")});
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(ParseMasked(file.readAll()).value(QStringLiteral("system")).toArray().at(byte).toInt(), value);
    const SimState saved = m_rig->device()->state();

    // Both sides move on before the file is loaded.
    const quint8 other = quint8(factory != value ? factory : value ^ 1);
    state = saved;
    state.sys[byte] = char(other);
    m_rig->device()->setState(state);
    {
        std::lock_guard<std::mutex> lock(g_ImageMutex);
        bytesOf(g_SYSData)[byte] = other;
        bytesOf(g_SentSYSData)[byte] = other;
    }
    m_boxes->clear();
    m_main->calls.clear();
    m_rig->markFrames();

    OpenAndSettle(path, false);
    QCOMPARE(BoxTexts(*m_boxes), QStringList());
    const SimState loaded = m_rig->device()->state();
    QCOMPARE(DeviceTest::ToHex(loaded.sys), DeviceTest::ToHex(saved.sys));
    QVERIFY(loaded.current == saved.current);
    QVERIFY(loaded.userGroups == saved.userGroups);
    QCOMPARE(int(bytesOf(g_SYSData)[byte]), value);
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(&g_SYSData), kPresetSystemBytes),
             saved.sys.left(kPresetSystemBytes));
}

namespace {

// Where a row puts a value the device reports: a byte of the system block,
// or a 16-bit field of an output record of the current set or a slot.
constexpr int kInSystem = -1;

void PutDeviceValue(SimState &state, int group, int ch, std::size_t offset, int value)
{
    if (group == kInSystem) {
        state.sys[int(offset)] = char(value);
        return;
    }
    QByteArray record = SimOutput(state, group, ch);
    const quint16 field = quint16(value);
    std::memcpy(record.data() + offset, &field, sizeof(field));
    PutSimOutput(state, group, ch, record);
}

// The catalogue of a language the rows are read in, installed while it lives.
class Catalogue
{
public:
    explicit Catalogue(int language)
    {
        const char *file = language == LANG_EN ? "QT_English" : language == LANG_JP ? "QT_Japanese" : nullptr;
        if (file && m_translator.load(QStringLiteral(":/Language/%1.qm").arg(QLatin1String(file))))
            QCoreApplication::installTranslator(&m_translator);
        g_nLanguage = language;
    }
    ~Catalogue() { QCoreApplication::removeTranslator(&m_translator); }

private:
    QTranslator m_translator;
};

} // namespace

void TestPresetFileMenu::saveOfWhatTheLoadRefusesWritesNothing_data()
{
    QTest::addColumn<bool>("single");
    QTest::addColumn<int>("group");   // kInSystem, 0 the current set, k slot k
    QTest::addColumn<int>("ch");
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("earlier");   // a file of that name is there already
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("message");

    const QString complete = QStringLiteral("保存整机场景错误\n");
    const QString single = QStringLiteral("另存为电脑上场景保存错误\n");
    const QString notSaved = QStringLiteral("，文件将无法加载");
    const auto row = [](const char *what, bool single, int group, int ch, std::size_t offset, int value,
                        bool earlier, int language, const QString &message) {
        QTest::newRow(what) << single << group << ch << int(offset) << value << earlier << language << message;
    };
    const std::size_t gain = offsetof(OutputData, nGain);
    const std::size_t delay = offsetof(OutputData, nDelay);
    const std::size_t highPass = offsetof(OutputData, hlp) + offsetof(HLPData, nHiFreq);
    // The system block a device reported: a data error of the pages, or a
    // setting the device has not got.
    row("complete: master volume 67 of optical", false, kInSystem, 0, offsetof(SYSData, nMainVol),
        kMainVolMax + 1, false, LANG_CN,
        complete + QStringLiteral("主音量数据错误：67（系统设置，光纤，第3个值）") + notSaved);
    row("complete: master switch 2", false, kInSystem, 0, offsetof(SYSData, bMainOn), 2, true, LANG_CN,
        complete + QStringLiteral("主输出开关数据错误：2（系统设置，第15个值）") + notSaved);
    row("complete: low-level inputs' stored group 7", false, kInSystem, 0, offsetof(SYSData, nAuxPreset),
        kStoredGroups + 1, false, LANG_CN,
        complete + QStringLiteral("音源联动音效数据错误：7（系统设置，低电平，第45个值）") + notSaved);
    row("complete: attenuation 101", false, kInSystem, 0, offsetof(SYSData, nMainSourceDec),
        kMainSourceDecMax + 1, true, LANG_CN,
        complete + QStringLiteral("主音源衰减量数据错误：101（系统设置，第39个值）") + notSaved);
    // A record the device holds, outside its data-error range: the current
    // set as the connect read it, a slot as the save itself read it.
    row("complete: current set, CH5 delay past 20 ms", false, 0, 4, delay, kDelayMax + 1, false, LANG_CN,
        complete + QStringLiteral("延时数据错误：1921（当前音效，CH5）") + notSaved);
    row("complete: slot 3, CH2 high-pass 65535 Hz", false, 3, 1, highPass, 65535, true, LANG_CN,
        complete + QStringLiteral("高低通频率数据错误：65535（预置3，CH2）") + notSaved);
    row("single: current set, CH12 volume above 0 dB", true, 0, 11, gain, kChannelGainMax + 1, true, LANG_CN,
        single + QStringLiteral("通道音量数据错误：601（当前音效，CH12）") + notSaved);
    row("single: current set, CH1 delay past 20 ms", true, 0, 0, delay, kDelayMax + 1, false, LANG_CN,
        single + QStringLiteral("延时数据错误：1921（当前音效，CH1）") + notSaved);
    // The installer's language, for the save's words and the rule's.
    row("English, complete: master volume 67 of optical", false, kInSystem, 0, offsetof(SYSData, nMainVol),
        kMainVolMax + 1, true, LANG_EN,
        QStringLiteral("The complete preset set was not saved\nMaster volume data error: 67 (system settings, "
                       "Optical, element 3). The file would not load."));
    row("English, single: CH12 volume above 0 dB", true, 0, 11, gain, kChannelGainMax + 1, false, LANG_EN,
        QStringLiteral("The preset file could not be saved\nChannel volume data error: 601 (current preset, CH12). "
                       "The file would not load."));
    row("Japanese, complete: master volume 67 of optical", false, kInSystem, 0, offsetof(SYSData, nMainVol),
        kMainVolMax + 1, false, LANG_JP,
        QStringLiteral("全プリセットは保存されませんでした\nマスター音量データエラー：67（システム設定、光、3番目の要素）。"
                       "読み込めないファイルになります"));
    row("Japanese, single: CH12 volume above 0 dB", true, 0, 11, gain, kChannelGainMax + 1, true, LANG_JP,
        QStringLiteral("プリセットファイルを保存できませんでした\nチャンネル音量データエラー：601（現在のプリセット、CH12）。"
                       "読み込めないファイルになります"));
}

// A save writes what the device holds; a value the load of it would refuse
// would leave the installer a backup that cannot be restored. So nothing is
// written, an earlier file of that name stays as it was, the set is not
// named after the file, and the box says why, where and what, until its OK.
void TestPresetFileMenu::saveOfWhatTheLoadRefusesWritesNothing()
{
    QFETCH(bool, single);
    QFETCH(int, group);
    QFETCH(int, ch);
    QFETCH(int, offset);
    QFETCH(int, value);
    QFETCH(bool, earlier);
    QFETCH(int, language);
    QFETCH(QString, message);
    SimState state = m_rig->device()->state();
    PutDeviceValue(state, group, ch, std::size_t(offset), value);
    m_rig->device()->setState(state);
    Connect();
    const QByteArray name = NameBytes(g_CurGroup);
    const QByteArray deviceName = m_rig->device()->state().groupName(0);
    const QString file = single ? QStringLiteral("Backup.jssh") : QStringLiteral("Backup.jsah");
    const QByteArray earlierBytes("an earlier customer's tuning");
    if (earlier) {
        QFile old(PathOf(file));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write(earlierBytes);
    }
    const Catalogue catalogue(language);
    m_boxes.reset();
    ProgramBoxes boxes(10 * ScaledMs(kResultMs));

    m_files->answer(PathOf(file));
    Trigger(single ? PresetFileBtn::ENTRY_SAVE_SINGLE : PresetFileBtn::ENTRY_SAVE_ALL);
    QVERIFY(m_rig->settle());
    QCOMPARE(boxes.texts(), QStringList{message});
    QCOMPARE(boxes.answered(), QStringList{message});
    QCOMPARE(boxes.requests().first().icon, int(MSG_ERROR));
    QCOMPARE(boxes.requests().first().buttons, int(MSG_BTN_OK));

    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), earlier ? QStringList{file} : QStringList());
    if (earlier) {
        QFile old(PathOf(file));
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), earlierBytes);
    }
    QCOMPARE(NameBytes(g_CurGroup), name);
    QCOMPARE(m_rig->device()->state().groupName(0), deviceName);
    QVERIFY(!m_transfer->UnderWay());
}

void TestPresetFileMenu::refusalStaysUntilItsOk_data()
{
    QTest::addColumn<bool>("single");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("message");
    QTest::newRow("complete: a value no field holds") << false << "range"
        << QStringLiteral("高低通频率数据错误：65535（当前音效，CH1），文件未加载");
    QTest::newRow("complete: a master volume past +6 dB") << false << "system"
        << QStringLiteral("主音量数据错误：200（系统设置，光纤，第3个值），文件未加载");
    QTest::newRow("complete: an element that is no byte") << false << "element"
        << QStringLiteral("\"x\"不是0到255的整数（预置3，CH3，第265个值），文件未加载");
    QTest::newRow("complete: a slot cut short") << false << "cut" << QStringLiteral("第4组预置音效数据读取失败");
    QTest::newRow("complete: not a preset file") << false << "garbage" << QStringLiteral("无有效音效数据");
    QTest::newRow("single: a value no field holds") << true << "range"
        << QStringLiteral("高低通频率数据错误：65535（当前音效，CH1），文件未加载");
    QTest::newRow("single: a complete file") << true << "other kind" << QStringLiteral("非单机音效文件");
}

// The refusal says where and what: it stays on screen, far longer than the
// 2.2 s a notice lasts, until the installer clicks its OK. The box is the
// program's own, in its own event loop, at the windows' time scale.
void TestPresetFileMenu::refusalStaysUntilItsOk()
{
    QFETCH(bool, single);
    QFETCH(QString, fault);
    QFETCH(QString, message);
    Connect();
    const ImageSnapshot connected = ImageSnapshot::Take();
    const SimState device = m_rig->device()->state();
    if (fault == QLatin1String("range"))
        StageOutOfRangeImage();
    QJsonObject root = WriterRoot(fault == QLatin1String("other kind") ? false : single);
    connected.Restore();
    if (fault == QLatin1String("system"))
        root = Edited(root, QStringLiteral("system/2"), 200);
    else if (fault == QLatin1String("element"))
        root = Edited(root, QStringLiteral("data/3/output/output/2/264"), "x");
    else if (fault == QLatin1String("cut"))
        root = Shortened(root, QStringLiteral("data/4/output/output"), 7);
    const QString path = PathOf(single ? QStringLiteral("refused.jssh") : QStringLiteral("refused.jsah"));
    if (fault == QLatin1String("garbage")) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(300, '\x7f'));
    } else {
        WriteRoot(path, root);
    }
    m_boxes.reset();
    // Ten times the time a notice stays, in the program's time.
    ProgramBoxes boxes(10 * ScaledMs(kResultMs));

    m_files->answer(path);
    // The box runs its own event loop: the choice returns once it is closed.
    Trigger(single ? PresetFileBtn::ENTRY_OPEN_SINGLE : PresetFileBtn::ENTRY_OPEN_ALL);
    QCOMPARE(boxes.answered(), QStringList{message});
    QCOMPARE(boxes.texts(), QStringList{message});
    QCOMPARE(boxes.requests().first().buttons, int(MSG_BTN_OK));
    QVERIFY(m_rig->settle());
    ExpectNothingSent(connected, device);
}

void TestPresetFileMenu::fileChangedWithinTheDelayLoadsWhatWasTested_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("spoiled") << "garbage";
    QTest::newRow("removed") << "missing";
    QTest::newRow("replaced by a file with a value no field holds") << "refused";
    QTest::newRow("replaced by another good file") << "other";
}

// A complete file is read and tested once, when it is chosen, before the
// device is muted for it; what changes on disk in the half second before
// the load is never read. The device ends holding what was tested, unmuted,
// and no refusal comes after the mute.
void TestPresetFileMenu::fileChangedWithinTheDelayLoadsWhatWasTested()
{
    QFETCH(QString, change);
    Connect();
    const ImageSnapshot connected = ImageSnapshot::Take();
    StageCompleteImage();
    const QString path = PathOf(QStringLiteral("Chosen.jsah"));
    WriteFile(path, false);
    const ImageSnapshot chosen = ImageSnapshot::Take();
    QByteArray replacement;
    if (change == QLatin1String("refused")) {
        StageOutOfRangeImage();
        replacement = PresetDocument().BuildPresetBytes(false);
    } else if (change == QLatin1String("other")) {
        for (int ch = 0; ch < kOutputChannels; ++ch)
            PutOutput(g_UserGroup[2], ch, Pattern(ch, 90));
        replacement = PresetDocument().BuildPresetBytes(false);
    } else if (change == QLatin1String("garbage")) {
        replacement = QByteArray(300, '\x7f');
    }
    connected.Restore();

    m_files->answer(path);
    Trigger(PresetFileBtn::ENTRY_OPEN_ALL);
    // Before the half second has run: no event has been handled since the choice.
    QFile file(path);
    if (change == QLatin1String("missing")) {
        QVERIFY(file.remove());
    } else {
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(replacement), replacement.size());
        file.close();
    }
    const auto ended = [this] {
        m_rig->passUntil([this] { return !m_transfer->UnderWay(); }, kPassesPerLook);
        return !m_transfer->UnderWay();
    };
    QVERIFY(WaitUntil(ended, kTryLimitMs, "the file's transfer to end"));
    QVERIFY(m_rig->settle());

    QCOMPARE(BoxTexts(*m_boxes), QStringList());
    const SimState device = m_rig->device()->state();
    for (int ch = 0; ch < kOutputChannels; ++ch) {
        QCOMPARE(SimOutput(device, 0, ch), OutputBytes(chosen.cur, ch));
        for (int k = 1; k <= kStoredGroups; ++k)
            QCOMPARE(SimOutput(device, k, ch), OutputBytes(chosen.user[k - 1], ch));
    }
    QCOMPARE(OutputBytes(g_UserGroup[2], 0), OutputBytes(chosen.user[2], 0));
    QCOMPARE(device.groupName(0), WireName(QStringLiteral("Chosen")));
    QCOMPARE(DeviceMainOn(*m_rig->device()), 1);
}

// The device goes away after the tenth record of stored group 2: the
// installer is told the load did not finish, and nothing unmutes the
// device; the next link reads its switch as it is.
void TestPresetFileMenu::unplugDuringACompleteLoadSaysItWasCutOff()
{
    Connect();
    connect(m_rig->worker(), &DataCommunication::USB_Closed, this, [this] { TakeLinkDown(); });
    const ImageSnapshot connected = ImageSnapshot::Take();
    StageCompleteImage();
    const QString path = PathOf(QStringLiteral("cut.jsah"));
    WriteFile(path, false);
    connected.Restore();
    const int recordsBeforeTheCut = 2 * kOutputChannels + 10;
    m_rig->device()->armFault(SimFault::make(SimFault::Kind::Unplug, CMD_WRITE, BLOCK_OUTPUT, SimFault::kAny,
                                             recordsBeforeTheCut + 1));

    m_files->answer(path);
    Trigger(PresetFileBtn::ENTRY_OPEN_ALL);
    QVERIFY(m_rig->passUntil([] { return !g_bConnected; }));
    QTRY_COMPARE(BoxTexts(*m_boxes), QStringList{kCutOffLoad});
    QCOMPARE(m_boxes->requests().first().icon, int(MSG_WARN));
    QCOMPARE(m_boxes->requests().first().buttons, int(MSG_BTN_OK));
    // The load's mute, the download's own and its system item 5, sent from
    // the muted copy; the closing switch-on never went.
    const QList<int> muted{0, 0, 0};
    QCOMPARE(DeviceTest::MasterSwitchWrites(m_rig->framesSinceMark()), muted);
    const SimState cut = m_rig->device()->state();
    QCOMPARE(int(quint8(cut.sys[SimLayout::kSysMainOn])), 0);
    QCOMPARE(SimOutput(cut, 2, 9), Pattern(9, 11));
    QVERIFY(SimOutput(cut, 2, 10) != Pattern(10, 11));

    // Plugged in again: the device's own switch, muted, comes with the read.
    m_rig->tool().CloseUSB();
    m_rig->device()->plug();
    QVERIFY(m_rig->connect());
    QVERIFY(m_rig->settle());
    QCOMPARE(int(g_SYSData.bMainOn), 0);
    QCOMPARE(int(g_SentSYSData.bMainOn), 0);
    QCOMPARE(DeviceTest::MasterSwitchWrites(m_rig->framesSinceMark()), muted);
    QCOMPARE(m_boxes->requests().size(), 1);
}

// The link ends within the complete load's delay, and the disconnect
// notice runs its own event loop: the load's timer fires inside the notice.
// The device was muted for the load and stays so; the installer is told,
// once the notice has been read, in a box that waits for OK.
void TestPresetFileMenu::linkEndInTheDelayHeardAfterTheNoticeSaysSo()
{
    Connect();
    const QString path = PathOf(QStringLiteral("delay.jsah"));
    WriteFile(path, false);
    m_boxes.reset();
    ProgramBoxes boxes(2 * ScaledMs(kResultMs));

    m_files->answer(path);
    Trigger(PresetFileBtn::ENTRY_OPEN_ALL);
    // No event runs between the end and the notice, whose loop outlasts the delay.
    EndLink(*m_rig->worker());
    ShowMsgBox(QStringLiteral("USB连接已断开"), MSG_USB_CLOSED, MSG_BTN_NONE, kResultMs);
    m_btn->setUSBActionsEnabled(false);
    QTRY_COMPARE(boxes.texts(), (QStringList{QStringLiteral("USB连接已断开"), kCutOffLoad}));
    QTRY_COMPARE(boxes.answered(), QStringList{kCutOffLoad});
    QVERIFY(!g_bReqDownAllPreset);
    QVERIFY(m_main->calls.isEmpty());
}

void TestPresetFileMenu::linkEndingWhileARejectionShowsSendsNothing()
{
    Connect();
    m_boxes.reset();
    auto *boxes = new PresenterWithHook;
    m_boxes.reset(boxes);
    const QString path = PathOf(QStringLiteral("bad.jsah"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(300, '\x7f'));
    file.close();
    // The link ends while the rejection is on screen, and its worker is
    // released as the program releases a stopped one.
    bool ended = false;
    boxes->whileShown = [this, &ended] {
        TakeLinkDown();
        m_rig->newWorker();
        ended = true;
    };

    m_files->answer(path);
    Trigger(PresetFileBtn::ENTRY_OPEN_ALL);
    QTRY_VERIFY(ended);
    QCOMPARE(BoxTexts(*boxes), QStringList{QStringLiteral("无有效音效数据")});
    // Nothing is left queued for the next link to send.
    QCOMPARE(DeviceTest::QueuedCodes(), QList<int>());
    QVERIFY(!g_bTransferPending);
}

void TestPresetFileMenu::secondChoiceWithinTheDelayIsRefused_data()
{
    QTest::addColumn<bool>("outOfRange");
    QTest::newRow("a file of its own") << false;
    // Not even read: its values are no one's to refuse.
    QTest::newRow("a file that would be refused") << true;
}

// A second complete file chosen within the first one's delay is refused
// with a notice, unread: the first is loaded whole, once, and the device
// unmuted after it.
void TestPresetFileMenu::secondChoiceWithinTheDelayIsRefused()
{
    QFETCH(bool, outOfRange);
    Connect();
    const ImageSnapshot connected = ImageSnapshot::Take();
    for (int ch = 0; ch < kOutputChannels; ++ch)
        PutOutput(g_CurGroup, ch, Pattern(ch, 1));
    WriteFile(PathOf(QStringLiteral("first.jsah")), false);
    if (outOfRange)
        StageOutOfRangeImage();
    else
        for (int ch = 0; ch < kOutputChannels; ++ch)
            PutOutput(g_CurGroup, ch, Pattern(ch, 2));
    WriteFile(PathOf(QStringLiteral("second.jsah")), false);
    connected.Restore();

    m_files->answer(PathOf(QStringLiteral("first.jsah")));
    m_files->answer(PathOf(QStringLiteral("second.jsah")));
    Trigger(PresetFileBtn::ENTRY_OPEN_ALL);
    Trigger(PresetFileBtn::ENTRY_OPEN_ALL);
    QTRY_COMPARE(OutputBytes(g_CurGroup, 7), Pattern(7, 1));
    QVERIFY(WaitUntil([this] {
        m_rig->passUntil([this] { return !m_transfer->UnderWay(); }, kPassesPerLook);
        return !m_transfer->UnderWay();
    }, kTryLimitMs, "the first file's transfer to end"));
    QVERIFY(m_rig->settle());

    QCOMPARE(BoxTexts(*m_boxes), QStringList{PresetTransfer::BusyText()});
    QCOMPARE(m_boxes->requests().first().icon, int(MSG_INFO));
    QCOMPARE(SimOutput(m_rig->device()->state(), 0, 7), Pattern(7, 1));
    QCOMPARE(m_rig->describedSinceMark().count(QStringLiteral("W(4,7,0,0)")), 1);
    QCOMPARE(m_rig->device()->state().groupName(0), WireName(QStringLiteral("first")));
    // The load's mute, the download's own and its system item 5, its switch-on.
    QCOMPARE(DeviceTest::MasterSwitchWrites(m_rig->framesSinceMark()), (QList<int>{0, 0, 0, 1}));
    QCOMPARE(DeviceMainOn(*m_rig->device()), 1);
}

void TestPresetFileMenu::lostLinkBeforeTheDelayLoadsNothing_data()
{
    QTest::addColumn<bool>("reconnected");
    QTest::newRow("link taken down") << false;
    QTest::newRow("another link since") << true;
}

void TestPresetFileMenu::lostLinkBeforeTheDelayLoadsNothing()
{
    QFETCH(bool, reconnected);
    Connect();
    const ImageSnapshot connected = ImageSnapshot::Take();
    for (int ch = 0; ch < kOutputChannels; ++ch)
        PutOutput(g_CurGroup, ch, Pattern(ch, 1));
    WriteFile(PathOf(QStringLiteral("late.jsah")), false);
    connected.Restore();

    m_files->answer(PathOf(QStringLiteral("late.jsah")));
    Trigger(PresetFileBtn::ENTRY_OPEN_ALL);
    if (reconnected) {
        m_rig->newWorker();
    } else {
        TakeLinkDown();
    }
    QTest::qWait(ScaledMs(PresetFileBtn::kCompleteLoadDelayMs) * 5);
    QCOMPARE(OutputBytes(g_CurGroup, 0), OutputBytes(connected.cur, 0));
    QCOMPARE(OutputBytes(g_UserGroup[2], 0), OutputBytes(connected.user[2], 0));
    QVERIFY(!g_bReqDownAllPreset);
    // The device was muted for the load: a link that ended under it says so,
    // also when the button hears of it only from the link that follows.
    QCOMPARE(BoxTexts(*m_boxes), QStringList{kCutOffLoad});
    QVERIFY(m_main->calls.isEmpty());
}

void TestPresetFileMenu::rememberedFolderMovesOnlyWithSaves()
{
    QTemporaryDir saved;
    QTemporaryDir opened;
    const auto lastDirectory = [this] { return m_files->requests().last().directory; };

    m_files->answer(QString());
    Trigger(PresetFileBtn::ENTRY_OPEN_SINGLE);
    QCOMPARE(lastDirectory(), QDir::homePath());

    m_files->answer(saved.filePath(QStringLiteral("kept")));
    Trigger(PresetFileBtn::ENTRY_SAVE_SINGLE);
    QCOMPARE(AppSettings(g_strKeyPCFile).value(g_strKeyPresetPath).toString(), saved.path());

    WriteFile(opened.filePath(QStringLiteral("elsewhere.jssh")), true);
    m_files->answer(opened.filePath(QStringLiteral("elsewhere.jssh")));
    Trigger(PresetFileBtn::ENTRY_OPEN_SINGLE);
    QCOMPARE(lastDirectory(), saved.path());
    m_files->answer(QString());
    Trigger(PresetFileBtn::ENTRY_OPEN_SINGLE);
    QCOMPARE(lastDirectory(), saved.path());

    // A restart finds the folder in the settings, until it is deleted.
    m_btn.reset(new PresetFileBtn);
    Trigger(PresetFileBtn::ENTRY_SAVE_SINGLE);
    QCOMPARE(lastDirectory(), saved.path());
    QVERIFY(saved.remove());
    Trigger(PresetFileBtn::ENTRY_OPEN_SINGLE);
    QCOMPARE(lastDirectory(), QDir::homePath());
}

void TestPresetFileMenu::shortcutsReachTheSingleFileEntries()
{
    QWidget window;
    m_btn->setParent(&window);
    m_btn->setUSBActionsEnabled(false);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(&window, Qt::Key_O, Qt::ControlModifier);
    QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(m_files->requests().size(), 2);
    QCOMPARE(m_files->requests().at(0).title, QStringLiteral("加载电脑上场景文件"));
    QCOMPARE(m_files->requests().at(0).save, false);
    QCOMPARE(m_files->requests().at(1).title, QStringLiteral("另存为电脑上场景文件"));
    QCOMPARE(m_files->requests().at(1).save, true);
    m_btn->setParent(nullptr);
}

QTEST_MAIN(TestPresetFileMenu)
#include "test_preset_file_menu.moc"
