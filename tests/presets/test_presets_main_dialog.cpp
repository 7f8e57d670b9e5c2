// The preset windows in the real main dialog, its worker thread linked to a
// simulated device: file choices and message boxes are scripted, the device's
// own records are compared afterwards.

#include "DeviceTestSupport.h"
#include "MainDialogRig.h"
#include "PresetTestUtil.h"
#include "PresetUiSupport.h"

#include "app/DeviceBackend.h"
#include "app/OptionsMenuBtn.h"
#include "app/ProgramClose.h"
#include "app/SetLanguage.h"
#include "app/Tovrin.h"
#include "app/USBTempForm.h"
#include "device/DataCommunication.h"
#include "device/UsbFrame.h"
#include "model/ImageMutex.h"
#include "model/SpeakerTypes.h"
#include "pages/mixer/AdvDlg.h"
#include "pages/mixer/InputSourceDlg.h"
#include "pages/mixer/MainGain_Dlg.h"
#include "pages/output/CH_Map_Button.h"
#include "pages/output/EQForm.h"
#include "pages/output/HLP_Dlg.h"
#include "pages/delay/DelayForm.h"
#include "pages/delay/SingleDelayForm.h"
#include "presets/EncryPwd_Dlg.h"
#include "presets/MCUPreset_Load_Save_Dlg.h"
#include "presets/PresetFileBtn.h"
#include "presets/SourcePresetDialog.h"
#include "sim/SimDevice.h"
#include "sim/SimFault.h"
#include "sim/SimLayout.h"
#include "sim/SimRegistry.h"
#include "widgets/ComBoxBtn.h"
#include "widgets/LoadDisplayDlg.h"
#include "widgets/MsgPresenter.h"
#include "widgets/NumSpin.h"
#include "widgets/QMsgBox.h"
#include "widgets/WidgetKit.h"
#include "widgets/myPushButton.h"

#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <cstddef>
#include <cstring>
#include <functional>
#include <memory>
#include <utility>

using MainDialogRig::ScanIdle;
using namespace PresetTest;
using namespace PresetUi;

namespace {

using MainDialogRig::kLinkTimeoutMs;
constexpr int kSimTemperature = 41;
constexpr int kMarkerOffset = int(offsetof(OutputData, nLockFlag));
constexpr int kPasswordOffset = int(offsetof(OutputData, szPwd));
constexpr int kUnlinkNoticeMs = 2200;

SimRegistry &Sim()
{
    return SimRegistry::instance();
}

// A data-error question a reload asks (a recalled slot of zero bytes) is
// answered "ignore" (never the factory reset it offers) and kept out of the
// program boxes the tests count; the questions are kept apart.
// A test may run an action the first time a box with a given text is up, as
// the program's modal boxes let the event loop run meanwhile.
class PresetBoxes : public ScriptedMsgPresenter
{
public:
    PresetBoxes() : ScriptedMsgPresenter(1) {}
    int present(const MsgRequest &request) override
    {
        if (request.kind == MsgRequest::DataErrorQuestion) {
            questions.append(request.informativeText);
            return DATA_ERROR_IGNORE;
        }
        if (whileShown && request.text == hookedText)
            std::exchange(whileShown, nullptr)();
        return ScriptedMsgPresenter::present(request);
    }

    QString hookedText;
    std::function<void()> whileShown;
    QStringList questions;
};

int OutputWrites(const QList<QByteArray> &frames)
{
    int writes = 0;
    for (const QByteArray &frame : frames) {
        if (quint8(frame.at(UsbFrame::kOffCmd)) == CMD_WRITE
            && quint8(frame.at(UsbFrame::kOffBlock)) == BLOCK_OUTPUT)
            ++writes;
    }
    return writes;
}

// Whole output records written, as a download writes them.
int RecordWrites(const QList<QByteArray> &frames)
{
    int writes = 0;
    for (const QByteArray &frame : frames) {
        const int length = quint8(frame.at(UsbFrame::kOffLen)) | quint8(frame.at(UsbFrame::kOffLen + 1)) << 8;
        if (quint8(frame.at(UsbFrame::kOffCmd)) == CMD_WRITE && quint8(frame.at(UsbFrame::kOffBlock)) == BLOCK_OUTPUT
            && length == SimLayout::kOutputSize)
            ++writes;
    }
    return writes;
}

// The reads of a stored group's records: a recall of that slot.
int SlotReads(const QList<QByteArray> &frames, int slot)
{
    int reads = 0;
    for (const QByteArray &frame : frames) {
        if (quint8(frame.at(UsbFrame::kOffCmd)) == CMD_READ && quint8(frame.at(UsbFrame::kOffBlock)) == BLOCK_OUTPUT
            && quint8(frame.at(UsbFrame::kOffGroup)) == slot)
            ++reads;
    }
    return reads;
}

// The texts of the program's message boxes on the screen now.
QStringList ShownBoxTexts()
{
    QStringList texts;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        auto *box = qobject_cast<QMsgBox *>(w);
        if (!box || !box->isVisible())
            continue;
        const auto *content = box->findChild<QLabel *>(QStringLiteral("QMSG_content"));
        texts << (content ? content->text() : QString());
    }
    return texts;
}

// The program's own boxes, as ProgramBoxes shows them; notes for each how
// many of them were up when it came.
class StackedBoxes : public ProgramBoxes
{
public:
    using ProgramBoxes::ProgramBoxes;
    int present(const MsgRequest &request) override
    {
        if (request.kind == MsgRequest::ProgramBox)
            boxesUnder << ShownBoxTexts().size();
        return ProgramBoxes::present(request);
    }

    QList<int> boxesUnder;
};

void ClickOK(QMsgBox *box)
{
    QTest::mouseClick(box->findChild<QPushButton *>(QStringLiteral("QB_next")), Qt::LeftButton);
}

// The user's home, and so the documents folder, elsewhere for as long as it lives.
class HomeAt
{
public:
    explicit HomeAt(const QString &path) : m_saved(qgetenv("HOME")) { qputenv("HOME", QFile::encodeName(path)); }
    ~HomeAt() { qputenv("HOME", m_saved); }
    HomeAt(const HomeAt &) = delete;
    HomeAt &operator=(const HomeAt &) = delete;

private:
    QByteArray m_saved;
};

// The user's copy of the factory preset file, in the documents folder of
// the home in force.
QString FactoryCopyPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)
           + QStringLiteral("/Zelk_FactoryDefaultData") + g_strAllExt;
}

QByteArray FileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray SystemBytes(const SYSData &sys)
{
    return QByteArray(reinterpret_cast<const char *>(&sys), kPresetSystemBytes);
}

// The device with every set and the system settings a download sends tuned
// away from the factory's, each within what its editor holds.
SimState TunedAwayFromTheFactory(SimState state)
{
    for (int g = 0; g <= kStoredGroups; ++g) {
        for (int ch = 0; ch < kOutputChannels; ++ch)
            PutSimOutput(state, g, ch, Pattern(ch, 60 + g));
        PutSimName(state, g, QStringLiteral("Tuned%1").arg(g));
    }
    SYSData sys;
    std::memcpy(&sys, state.sys.constData(), sizeof sys);
    sys.nMainSource = SRC_BLUETOOTH;
    std::memset(sys.nMainVol, kMainVolMax / 2, sizeof sys.nMainVol);
    std::swap(sys.nCHType[0], sys.nCHType[1]);
    sys.nMixerSource = SRC_OPTICAL;
    sys.bSourcePreset = 1;
    sys.nOptPreset = 2;
    sys.nBootSource = BOOT_PLAYER;
    sys.nCurPGGroup = 3;
    state.sys.replace(0, kPresetSystemBytes, SystemBytes(sys));
    return state;
}

const QList<int> kDeviceEntries{PresetFileBtn::ENTRY_LOAD_MCU, PresetFileBtn::ENTRY_SAVE_MCU,
                                PresetFileBtn::ENTRY_OPEN_ALL, PresetFileBtn::ENTRY_SAVE_ALL};

void TypePassword(EncryPwd_Dlg *dialog, const QString &password)
{
    QTest::keyClicks(dialog->findChild<QLineEdit *>(QStringLiteral("QEdit_Encry")), password);
    QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("QB_next")), Qt::LeftButton);
}

} // namespace

class TestPresetsMainDialog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void fileButtonFollowsTheLink();
    void deviceBackDuringTheUnlinkNoticeKeepsItsEntries();
    void singleFileRoundTrip();
    void completeSaveHoldsTheDeviceSlots();
    void completeFileReachesTheDevice();
    void linkLostBeforeTheDelayLeavesNoTransfer();
    void lockedMarkerFromAFileLocksTheEditors();
    void lockButtonLocksAndUnlocksTheDevice();
    void lockDialogEndsWhenTheReadLockStateDiffers_data();
    void lockDialogEndsWhenTheReadLockStateDiffers();
    void lockWithoutALiveLinkChangesNothing_data();
    void lockWithoutALiveLinkChangesNothing();
    void sourcePresetsEndWithAPageReload();
    void recallOfAFreshSlotShowsTheDefaults();
    void recallOfAZeroFilledSlotAsksOnceAndKeepsTheData();
    void completeLoadInABusyWindowEndsUnmuted();
    void refusedCompleteFileShowsTheSwitchOn();
    void unplugDuringACompleteLoadSaysItDidNotFinish();
    void unplugInTheCompleteLoadsDelaySaysItDidNotFinish();
    void unplugDuringClearDataSaysItDidNotFinish();
    void closeDuringACompleteLoadLetsItFinish();
    void closeWaitsForTheTransfersLastAnswer_data();
    void closeWaitsForTheTransfersLastAnswer();
    void deviceBeingCheckedTakesNoTransfer_data();
    void deviceBeingCheckedTakesNoTransfer();
    void loadOrClearShowsTheLinksCleared_data();
    void loadOrClearShowsTheLinksCleared();
    void completeFileFromUnusedSlotsLoadsBack();
    void secondCompleteSaveCountsItsOwnReads();
    void linkEndedInTheSavesResultKeepsTheSave();
    void cutOffWarningFollowsTheUnlinkNotice();
    void closeInTheBoxesOfACutWaitsForTheWarningsOK_data();
    void closeInTheBoxesOfACutWaitsForTheWarningsOK();
    void factoryDefaultsWaitForAnAcceptedVersion();
    void factoryDefaultsWithoutACopyReachTheDevice_data();
    void factoryDefaultsWithoutACopyReachTheDevice();
    void deviceCheckedAfterTheUnlinkNoticeGetsNoEntries();
    void deviceHeldSystemValuesShowAsTheirWindowsSay_data();
    void deviceHeldSystemValuesShowAsTheirWindowsSay();
    void secondTransferAskedForIsRefused_data();
    void secondTransferAskedForIsRefused();

private:
    void MakeDialog();
    bool WaitLinked();
    PresetFileBtn *FileButton() const;
    void Trigger(int entry);
    bool RecallFirstSlot();
    int DeviceMainOn() const;
    bool MuteButtonShowsOn() const;
    int ShownHighPass() const;
    void LockTheDevice();
    void UnplugAndWaitForTheNotice();
    void StartTransfer(const QString &action, const QString &path);
    void RecordQuits();
    void CloseAndWaitForTheFade();
    QString SaveSingleFile(const QString &name);

    std::unique_ptr<Tovrin> m_pDlg;
    std::unique_ptr<PresetBoxes> m_pBoxes;
    std::unique_ptr<ScriptedFiles> m_pFiles;
    std::unique_ptr<QTemporaryDir> m_pDir;
    int m_nQuits = 0;
    // The program's boxes still shown when the close ended the program.
    QStringList m_lstBoxesAtQuit;
};

void TestPresetsMainDialog::initTestCase()
{
    g_fTimeScale = 0.05;
    LoadTheme();
}

void TestPresetsMainDialog::init()
{
    m_nQuits = 0;
    m_lstBoxesAtQuit.clear();
    InitParamMemory();
    ClearRequestFlags();
    AppSettings(g_strKeyUSB).clear();
    AppSettings(g_strKeyPCFile).clear();
    m_pBoxes.reset(new PresetBoxes);
    m_pFiles.reset(new ScriptedFiles);
    m_pDir.reset(new QTemporaryDir);
    Sim().reset(1);
    Sim().device(0)->setTemperature(kSimTemperature);
}

void TestPresetsMainDialog::cleanup()
{
    ProgramClose::SetQuitFunction(nullptr);
    MainDialogRig::Close(m_pDlg);
    if (g_nLanguage != LANG_CN) {
        g_nLanguage = LANG_CN;
        SetLanguage::instance()->setLanguage(LANG_CN);
    }
    m_pFiles.reset();
    m_pBoxes.reset();
    m_pDir.reset();
}

void TestPresetsMainDialog::MakeDialog()
{
    MainDialogRig::Open(m_pDlg);
}

bool TestPresetsMainDialog::WaitLinked()
{
    return MainDialogRig::Connect(m_pDlg.get())
           && MainDialogRig::WaitLinked(m_pDlg.get(), kSimTemperature, kLinkTimeoutMs);
}

PresetFileBtn *TestPresetsMainDialog::FileButton() const
{
    return m_pDlg->findChild<PresetFileBtn *>(QStringLiteral("QB_File_Menu"));
}

void TestPresetsMainDialog::Trigger(int entry)
{
    QAction *action = FileButton()->menu()->actions().at(entry);
    QVERIFY(action->isEnabled());
    action->trigger();
}

// "Recall device preset", "Preset1", as the user picks them; true once the
// recall's reload has run and the change scan is idle again.
bool TestPresetsMainDialog::RecallFirstSlot()
{
    QSignalSpy reloads(m_pDlg->Link(), &DeviceLink::dataOver);
    bool recalled = false;
    WhenShown<MCUPreset_Load_Save_Dlg>([&recalled, &reloads](MCUPreset_Load_Save_Dlg *dialog) {
        QTest::mouseClick(dialog->presetButtons().at(0), Qt::LeftButton);
        recalled = WaitUntil([&reloads] { return reloads.count() == 1; }, kLinkTimeoutMs, "the recall's reload");
        dialog->reject();
    });
    Trigger(PresetFileBtn::ENTRY_LOAD_MCU);
    return recalled && WaitUntil([this] {
        return !m_pDlg->LoadOverlay()->isVisible() && ScanIdle(Sim().device(0)->hostFrames());
    }, kLinkTimeoutMs, "the loading overlay to close and the change scan to idle");
}

int TestPresetsMainDialog::ShownHighPass() const
{
    const EQForm *page = m_pDlg->findChild<EQForm *>();
    return page->HighPassPanel()->findChild<NumSpin *>(QStringLiteral("QSP_Hi_Freq"))->value();
}

void TestPresetsMainDialog::fileButtonFollowsTheLink()
{
    MakeDialog();
    PresetFileBtn *button = FileButton();
    QVERIFY(button);
    QCOMPARE(button->text(), QStringLiteral("文件"));
    const QList<QAction *> actions = button->menu()->actions();
    QVERIFY(!actions.at(PresetFileBtn::ENTRY_OPEN_ALL)->isEnabled());
    QVERIFY(actions.at(PresetFileBtn::ENTRY_OPEN_SINGLE)->isEnabled());
    QVERIFY(WaitLinked());
    QVERIFY(actions.at(PresetFileBtn::ENTRY_OPEN_ALL)->isEnabled());
    QVERIFY(actions.at(PresetFileBtn::ENTRY_LOAD_MCU)->isEnabled());
    Sim().device(0)->unplug();
    QTRY_VERIFY_WITH_TIMEOUT(!g_bConnected, kLinkTimeoutMs);
    QVERIFY(!actions.at(PresetFileBtn::ENTRY_SAVE_ALL)->isEnabled());
    QVERIFY(!actions.at(PresetFileBtn::ENTRY_SAVE_MCU)->isEnabled());
    QVERIFY(actions.at(PresetFileBtn::ENTRY_SAVE_SINGLE)->isEnabled());
}

void TestPresetsMainDialog::deviceBackDuringTheUnlinkNoticeKeepsItsEntries()
{
    MakeDialog();
    QVERIFY(WaitLinked());
    // A loose plug: the device is back and linked before the notice closes.
    bool relinked = false;
    m_pBoxes->hookedText = QStringLiteral("USB连接已断开");
    m_pBoxes->whileShown = [this, &relinked] {
        Sim().device(0)->plug();
        relinked = WaitLinked();
    };
    Sim().device(0)->unplug();
    QTRY_VERIFY_WITH_TIMEOUT(!m_pBoxes->requests().isEmpty(), kLinkTimeoutMs);
    QVERIFY(relinked);
    QVERIFY(g_bConnected);
    const QList<QAction *> actions = FileButton()->menu()->actions();
    for (int entry : {PresetFileBtn::ENTRY_LOAD_MCU, PresetFileBtn::ENTRY_SAVE_MCU, PresetFileBtn::ENTRY_OPEN_ALL,
                      PresetFileBtn::ENTRY_SAVE_ALL})
        QVERIFY2(actions.at(entry)->isEnabled(), qPrintable(actions.at(entry)->text()));
}

void TestPresetsMainDialog::singleFileRoundTrip()
{
    SimState state = Sim().device(0)->state();
    for (int ch = 0; ch < kOutputChannels; ++ch)
        PutSimOutput(state, 0, ch, Pattern(ch, 1));
    Sim().device(0)->setState(state);
    MakeDialog();
    QVERIFY(WaitLinked());
    QCOMPARE(OutputBytes(g_CurGroup, 6), Pattern(6, 1));

    const QString path = m_pDir->filePath(QStringLiteral("Round trip"));
    m_pFiles->answer(path);
    Trigger(PresetFileBtn::ENTRY_SAVE_SINGLE);
    QCOMPARE(BoxTexts(*m_pBoxes), QStringList{QStringLiteral("保存场景成功")});
    QCOMPARE(m_pDlg->CurEffName(), QStringLiteral("Round trip"));
    QTRY_COMPARE_WITH_TIMEOUT(Sim().device(0)->state().groupName(0), WireName(QStringLiteral("Round trip")),
                              kLinkTimeoutMs);

    // The device changes behind the program's back; the file puts it back.
    state = Sim().device(0)->state();
    for (int ch = 0; ch < kOutputChannels; ++ch)
        PutSimOutput(state, 0, ch, Pattern(ch, 2));
    Sim().device(0)->setState(state);
    m_pFiles->answer(path + g_strSingleExt);
    Trigger(PresetFileBtn::ENTRY_OPEN_SINGLE);
    QTRY_COMPARE_WITH_TIMEOUT(SimOutput(Sim().device(0)->state(), 0, 11), Pattern(11, 1), kLinkTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(!m_pDlg->LoadOverlay()->isVisible(), kLinkTimeoutMs);
    // The unmute ends the download; the shade may have gone before it, on
    // its watchdog, when the machine kept the progress back.
    QTRY_COMPARE_WITH_TIMEOUT(DeviceMainOn(), 1, kLinkTimeoutMs);
    const SimState device = Sim().device(0)->state();
    for (int ch = 0; ch < kOutputChannels; ++ch) {
        QCOMPARE(SimOutput(device, 0, ch), Pattern(ch, 1));
        QCOMPARE(OutputBytes(g_CurGroup, ch), Pattern(ch, 1));
    }
    QCOMPARE(device.groupName(0), WireName(QStringLiteral("Round trip")));
    QCOMPARE(BoxTexts(*m_pBoxes).size(), 1);
}

void TestPresetsMainDialog::completeSaveHoldsTheDeviceSlots()
{
    SimState state = Sim().device(0)->state();
    for (int k = 1; k <= kStoredGroups; ++k)
        for (int ch = 0; ch < kOutputChannels; ++ch)
            PutSimOutput(state, k, ch, Pattern(ch, 20 + k));
    Sim().device(0)->setState(state);
    MakeDialog();
    QVERIFY(WaitLinked());

    const QString path = m_pDir->filePath(QStringLiteral("car.jsah"));
    m_pFiles->answer(path);
    Trigger(PresetFileBtn::ENTRY_SAVE_ALL);
    QTRY_COMPARE_WITH_TIMEOUT(BoxTexts(*m_pBoxes), QStringList{QStringLiteral("保存整机场景成功")}, kLinkTimeoutMs);
    QCOMPARE(m_pDlg->CurEffName(), QStringLiteral("car"));

    // The worker still runs: the reset takes the image lock, as every write.
    WithImageLock(InitParamMemory);
    PresetDocument reader;
    QVERIFY(reader.LoadPresetFile(path, false));
    for (int k = 0; k < kStoredGroups; ++k)
        for (int ch = 0; ch < kOutputChannels; ++ch)
            QCOMPARE(OutputBytes(g_UserGroup[k], ch), Pattern(ch, 21 + k));
}

void TestPresetsMainDialog::completeFileReachesTheDevice()
{
    MakeDialog();
    QVERIFY(WaitLinked());
    QTRY_VERIFY_WITH_TIMEOUT(!m_pDlg->LoadOverlay()->isVisible(), kLinkTimeoutMs);
    const ImageSnapshot connected = ImageSnapshot::Take();
    for (int ch = 0; ch < kOutputChannels; ++ch) {
        PutOutput(g_CurGroup, ch, Pattern(ch, 3));
        for (int k = 0; k < kStoredGroups; ++k)
            PutOutput(g_UserGroup[k], ch, Pattern(ch, 30 + k));
    }
    const QString path = m_pDir->filePath(QStringLiteral("Whole.jsah"));
    QVERIFY(PresetDocument().SavePresetFile(path, false));
    connected.Restore();

    m_pFiles->answer(path);
    Trigger(PresetFileBtn::ENTRY_OPEN_ALL);
    QTRY_COMPARE_WITH_TIMEOUT(SimOutput(Sim().device(0)->state(), 6, 11), Pattern(11, 35), kLinkTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(!m_pDlg->LoadOverlay()->isVisible(), kLinkTimeoutMs);
    const SimState device = Sim().device(0)->state();
    for (int ch = 0; ch < kOutputChannels; ++ch) {
        QCOMPARE(SimOutput(device, 0, ch), Pattern(ch, 3));
        for (int k = 1; k <= kStoredGroups; ++k)
            QCOMPARE(SimOutput(device, k, ch), Pattern(ch, 29 + k));
    }
    QTRY_COMPARE_WITH_TIMEOUT(int(quint8(Sim().device(0)->state().sys[SimLayout::kSysMainOn])), 1, kLinkTimeoutMs);
    QCOMPARE(m_pDlg->CurEffName(), QStringLiteral("Whole"));
    QVERIFY(m_pBoxes->requests().isEmpty());
}

void TestPresetsMainDialog::linkLostBeforeTheDelayLeavesNoTransfer()
{
    MakeDialog();
    QVERIFY(WaitLinked());
    const ImageSnapshot connected = ImageSnapshot::Take();
    for (int ch = 0; ch < kOutputChannels; ++ch)
        PutOutput(g_CurGroup, ch, Pattern(ch, 4));
    const QString path = m_pDir->filePath(QStringLiteral("late.jsah"));
    QVERIFY(PresetDocument().SavePresetFile(path, false));
    connected.Restore();

    m_pFiles->answer(path);
    Trigger(PresetFileBtn::ENTRY_OPEN_ALL);
    m_pDlg->SLOT_USB_UnLink(true);
    QVERIFY(!g_bConnected);
    {
        std::lock_guard<std::mutex> lock(g_ImageMutex);
        QVERIFY(!g_bTransferPending && !g_bReqDownAllPreset);
    }
    QTest::qWait(ScaledMs(PresetFileBtn::kCompleteLoadDelayMs) * 4);
    QCOMPARE(OutputBytes(g_CurGroup, 0), OutputBytes(connected.cur, 0));

    // The next link reads the device and sends no file it was never given.
    Sim().device(0)->clearHostFrames();
    QVERIFY(WaitLinked());
    QTest::qWait(ScaledMs(1000));
    QCOMPARE(OutputWrites(Sim().device(0)->hostFrames()), 0);
    QCOMPARE(SimOutput(Sim().device(0)->state(), 0, 0), OutputBytes(connected.cur, 0));
}

void TestPresetsMainDialog::lockedMarkerFromAFileLocksTheEditors()
{
    MakeDialog();
    QVERIFY(!g_bDataLocked);
    QByteArray record = Pattern(3, 5);
    record[kMarkerOffset] = char(LOCK_MARKER_LOCKED);
    PutOutput(g_CurGroup, 3, record);
    QByteArray first = Pattern(0, 5);
    first.replace(kPasswordOffset, 6, QByteArray("Abc123"));
    PutOutput(g_CurGroup, 0, first);
    const QString path = m_pDir->filePath(QStringLiteral("locked.jssh"));
    QVERIFY(PresetDocument().SavePresetFile(path, true));
    InitParamMemory();
    m_pDlg->UpdateAllPages(false);
    QVERIFY(!g_bDataLocked);

    m_pFiles->answer(path);
    Trigger(PresetFileBtn::ENTRY_OPEN_SINGLE);
    QVERIFY(g_bDataLocked);
    QCOMPARE(QByteArray(g_szLockPwd, 6), QByteArray("Abc123"));
    auto *cover = m_pDlg->findChild<QLabel *>(QStringLiteral("LabelEncryDlg"));
    QVERIFY(cover->isVisible());
    QCOMPARE(cover->geometry().top(), Tovrin::kTitleBandHeight);
    auto *lockButton = m_pDlg->findChild<QPushButton *>(QStringLiteral("QBtn_Encry"));
    QCOMPARE(lockButton->text(), QStringLiteral("解密"));
    QVERIFY(lockButton->isChecked());
    // Only the master volume field is left to the keyboard.
    for (NumSpin *spin : m_pDlg->NumSpinList())
        QVERIFY(m_pDlg->findChild<QWidget *>(QStringLiteral("widget_maingain"))->isAncestorOf(spin));
}

void TestPresetsMainDialog::lockButtonLocksAndUnlocksTheDevice()
{
    MakeDialog();
    QVERIFY(WaitLinked());
    auto *lockButton = m_pDlg->findChild<QPushButton *>(QStringLiteral("QBtn_Encry"));
    auto *cover = m_pDlg->findChild<QLabel *>(QStringLiteral("LabelEncryDlg"));

    WhenShown<EncryPwd_Dlg>([](EncryPwd_Dlg *dialog) { TypePassword(dialog, QStringLiteral("Gate42")); });
    QTest::mouseClick(lockButton, Qt::LeftButton);
    QVERIFY(g_bDataLocked);
    QVERIFY(cover->isVisible());
    QVERIFY(lockButton->isChecked());
    QCOMPARE(lockButton->text(), QStringLiteral("解密"));
    QTRY_COMPARE_WITH_TIMEOUT(SimOutput(Sim().device(0)->state(), 0, 11).at(kMarkerOffset),
                              char(LOCK_MARKER_LOCKED), kLinkTimeoutMs);
    QCOMPARE(SimOutput(Sim().device(0)->state(), 0, 0).mid(kPasswordOffset, 6), QByteArray("Gate42"));

    // Cancelled: the button keeps showing the lock.
    WhenShown<EncryPwd_Dlg>([](EncryPwd_Dlg *dialog) { dialog->close(); });
    QTest::mouseClick(lockButton, Qt::LeftButton);
    QVERIFY(g_bDataLocked);
    QVERIFY(lockButton->isChecked());

    WhenShown<EncryPwd_Dlg>([](EncryPwd_Dlg *dialog) { TypePassword(dialog, QStringLiteral("Gate42")); });
    QTest::mouseClick(lockButton, Qt::LeftButton);
    QVERIFY(!g_bDataLocked);
    QVERIFY(!cover->isVisible());
    QVERIFY(!lockButton->isChecked());
    QTRY_COMPARE_WITH_TIMEOUT(SimOutput(Sim().device(0)->state(), 0, 11).at(kMarkerOffset),
                              char(LOCK_MARKER_UNLOCKED), kLinkTimeoutMs);
    QVERIFY(m_pBoxes->requests().isEmpty());
}

void TestPresetsMainDialog::lockDialogEndsWhenTheReadLockStateDiffers_data()
{
    QTest::addColumn<bool>("deviceLocked");
    // Opened unlocked, it would lock the device's data under a password of its own.
    QTest::newRow("a locked device arrives") << true;
    // Opened locked, it would clear data that is no longer locked.
    QTest::newRow("an unlocked device arrives") << false;
}

void TestPresetsMainDialog::lockDialogEndsWhenTheReadLockStateDiffers()
{
    QFETCH(bool, deviceLocked);
    const QByteArray devicePassword("Dev123");
    SimState state = Sim().device(0)->state();
    for (int ch = 0; ch < kOutputChannels; ++ch) {
        QByteArray record = Pattern(ch, 6);
        record[kMarkerOffset] = char(deviceLocked ? LOCK_MARKER_LOCKED : LOCK_MARKER_UNLOCKED);
        if (ch == 0)
            record.replace(kPasswordOffset, 6, devicePassword);
        PutSimOutput(state, 0, ch, record);
    }
    Sim().device(0)->setState(state);
    MakeDialog();
    if (!deviceLocked) {
        QByteArray record = Pattern(0, 7);
        record[kMarkerOffset] = char(LOCK_MARKER_LOCKED);
        record.replace(kPasswordOffset, 6, QByteArray("Old789"));
        PutOutput(g_CurGroup, 0, record);
        m_pDlg->UpdateAllPages(false);
    }
    QCOMPARE(bool(g_bDataLocked), !deviceLocked);

    bool read = false;
    bool stillOpen = false;
    WhenShown<EncryPwd_Dlg>([&, this](EncryPwd_Dlg *dialog) {
        const QPointer<EncryPwd_Dlg> opened(dialog);
        // The device is plugged in while the dialog is open.
        read = WaitLinked();
        if (!opened || !opened->isVisible())
            return;
        stillOpen = true;
        if (deviceLocked)
            TypePassword(opened, QStringLiteral("New456"));
        else
            QTest::mouseClick(opened->findChild<QPushButton *>(QStringLiteral("QB_skip")), Qt::LeftButton);
    });
    QTest::mouseClick(m_pDlg->findChild<QPushButton *>(QStringLiteral("QBtn_Encry")), Qt::LeftButton);
    QVERIFY(read);
    QVERIFY(!stillOpen);
    QCOMPARE(bool(g_bDataLocked), deviceLocked);
    QCOMPARE(OutputBytes(g_CurGroup, 3), [&] {
        QByteArray record = Pattern(3, 6);
        record[kMarkerOffset] = char(deviceLocked ? LOCK_MARKER_LOCKED : LOCK_MARKER_UNLOCKED);
        return record;
    }());
    QCOMPARE(OutputBytes(g_CurGroup, 0).mid(kPasswordOffset, 6), devicePassword);
    QCOMPARE(QByteArray(g_szLockPwd, 6), devicePassword);
}

void TestPresetsMainDialog::lockWithoutALiveLinkChangesNothing_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<bool>("unlock");
    QTest::addColumn<bool>("overAnUnplug");   // else the dialog is opened after it
    QTest::addColumn<QString>("notice");
    const struct
    {
        const char *name;
        int language;
        QString notice;
    } languages[] = {{"zh", LANG_CN, QStringLiteral("未连接设备")},
                     {"en", LANG_EN, QStringLiteral("No device connected")},
                     {"ja", LANG_JP, QStringLiteral("デバイスが接続されていません")}};
    for (const auto &l : languages) {
        for (bool unlock : {false, true}) {
            for (bool over : {true, false}) {
                QTest::addRow("%s, %s, %s", l.name, unlock ? "unlock" : "lock",
                              over ? "over an unplug" : "after one")
                    << l.language << unlock << over << l.notice;
            }
        }
    }
}

// The lock and the unlock are the device's: without a live link the dialog
// says so, and nothing shows as done that the device did not get. The
// records, the cover and the lock button stay as they were, and once the
// device is back nothing is sent and it holds what it held.
void TestPresetsMainDialog::lockWithoutALiveLinkChangesNothing()
{
    QFETCH(int, language);
    QFETCH(bool, unlock);
    QFETCH(bool, overAnUnplug);
    QFETCH(QString, notice);
    const QString password = QStringLiteral("Gate42");
    if (unlock) {
        LockTheDevice();
        SimState state = Sim().device(0)->state();
        QByteArray first = SimOutput(state, 0, 0);
        first.replace(kPasswordOffset, 6, password.toLatin1());
        PutSimOutput(state, 0, 0, first);
        Sim().device(0)->setState(state);
    }
    g_nLanguage = language;
    SetLanguage::instance()->setLanguage(language);
    MakeDialog();
    QVERIFY(WaitLinked());
    QTRY_VERIFY_WITH_TIMEOUT(!m_pDlg->LoadOverlay()->isVisible(), kLinkTimeoutMs);
    QCOMPARE(bool(g_bDataLocked), unlock);
    auto *lockButton = m_pDlg->findChild<QPushButton *>(QStringLiteral("QBtn_Encry"));
    auto *cover = m_pDlg->findChild<QLabel *>(QStringLiteral("LabelEncryDlg"));
    const QString buttonText = lockButton->text();
    QCOMPARE(cover->isVisible(), unlock);
    const SimState device = Sim().device(0)->state();
    const ImageSnapshot linked = ImageSnapshot::Take();

    if (!overAnUnplug)
        UnplugAndWaitForTheNotice();
    bool stayedOpen = false;
    WhenShown<EncryPwd_Dlg>([&](EncryPwd_Dlg *dialog) {
        if (overAnUnplug)
            UnplugAndWaitForTheNotice();
        TypePassword(dialog, password);
        stayedOpen = dialog->isVisible();
        dialog->close();
    });
    QTest::mouseClick(lockButton, Qt::LeftButton);

    QVERIFY(stayedOpen);
    QCOMPARE(BoxTexts(*m_pBoxes).size(), 2);
    QCOMPARE(BoxTexts(*m_pBoxes).last(), notice);
    QCOMPARE(ImageSnapshot::Take().FirstDifference(linked), QString());
    QCOMPARE(bool(g_bDataLocked), unlock);
    QCOMPARE(cover->isVisible(), unlock);
    QCOMPARE(lockButton->text(), buttonText);
    QCOMPARE(lockButton->isChecked(), unlock);

    Sim().device(0)->clearHostFrames();
    Sim().device(0)->plug();
    QVERIFY(WaitLinked());
    QTRY_VERIFY_WITH_TIMEOUT(!m_pDlg->LoadOverlay()->isVisible(), kLinkTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(ScanIdle(Sim().device(0)->hostFrames()), kLinkTimeoutMs);
    QCOMPARE(OutputWrites(Sim().device(0)->hostFrames()), 0);
    const SimState back = Sim().device(0)->state();
    for (int ch = 0; ch < kOutputChannels; ++ch)
        QCOMPARE(SimOutput(back, 0, ch), SimOutput(device, 0, ch));
    QCOMPARE(bool(g_bDataLocked), unlock);
    QCOMPARE(cover->isVisible(), unlock);
    QCOMPARE(lockButton->text(), buttonText);
    QCOMPARE(BoxTexts(*m_pBoxes).size(), 2);
}

void TestPresetsMainDialog::sourcePresetsEndWithAPageReload()
{
    MakeDialog();
    QPointer<SourcePresetDialog> shown;
    bool gaveUp = false;
    WhenShown<SourcePresetDialog>([&shown, &gaveUp, this](SourcePresetDialog *dialog) {
        shown = dialog;
        dialog->findChild<ComBoxBtn *>(QStringLiteral("comboBox_opt"))->setCurrentIndex(4);
        // A device plugged in meanwhile: its read reloads the pages.
        QMetaObject::invokeMethod(m_pDlg.get(), "SLOT_AutoConnectUSB");
        QTimer::singleShot(kLinkTimeoutMs, dialog, [dialog, &gaveUp] {
            gaveUp = true;
            dialog->reject();
        });
    });
    emit m_pDlg->findChild<OptionsMenuBtn *>(QStringLiteral("QB_Option_Menu"))->opensourcepresetDlg();
    // The reload ended the run, and the dialog is gone.
    QVERIFY(!gaveUp);
    QVERIFY(!shown);
    QVERIFY(WaitUntil([] { return g_bConnected.load(); }, kLinkTimeoutMs, "the link"));
    // The device's own choice came with the read, over the unsent one.
    const int stored = WithImageLock([] { return int(g_SYSData.nOptPreset); });
    QCOMPARE(stored, int(quint8(Sim().device(0)->state().sys[int(offsetof(SYSData, nOptPreset))])));
}

void TestPresetsMainDialog::recallOfAFreshSlotShowsTheDefaults()
{
    // The tweeter of output 1 was tuned away from its factory crossover.
    const SimState factory = Sim().device(0)->state();
    SimState tuned = factory;
    QByteArray record = SimOutput(tuned, 0, 0);
    const int hiFreq = int(offsetof(OutputData, hlp) + offsetof(HLPData, nHiFreq));
    record[hiFreq] = char(1000 & 0xFF);
    record[hiFreq + 1] = char(1000 >> 8);
    PutSimOutput(tuned, 0, 0, record);
    Sim().device(0)->setState(tuned);
    MakeDialog();
    QVERIFY(WaitLinked());
    QCOMPARE(ShownHighPass(), 1000);

    QVERIFY(RecallFirstSlot());
    QCOMPARE(ShownHighPass(), 3400);
    QCOMPARE(m_pBoxes->questions, QStringList());
    const SimState device = Sim().device(0)->state();
    for (int ch = 0; ch < kOutputChannels; ++ch) {
        QCOMPARE(OutputBytes(g_CurGroup, ch), SimOutput(factory, 1, ch));
        QCOMPARE(SimOutput(device, 0, ch), SimOutput(factory, 1, ch));
    }
    QCOMPARE(m_pDlg->CurEffName(), QStringLiteral("自定义"));
}

void TestPresetsMainDialog::recallOfAZeroFilledSlotAsksOnceAndKeepsTheData()
{
    Sim().reset(1, SimRegistry::StoredSlots::ZeroFilled);
    Sim().device(0)->setTemperature(kSimTemperature);
    MakeDialog();
    QVERIFY(WaitLinked());
    QCOMPARE(m_pBoxes->questions, QStringList());
    const int framesBefore = Sim().device(0)->hostFrames().size();

    QVERIFY(RecallFirstSlot());
    QCOMPARE(m_pBoxes->questions, QStringList{QStringLiteral("EQ增益Pos数据错误：0")});
    // Ignored: the fields show their nearest bounds, while the image keeps
    // what the device sent and sends nothing back over it.
    const QByteArray zeroRecord(int(sizeof(OutputData)), '\0');
    const SimState device = Sim().device(0)->state();
    for (int ch = 0; ch < kOutputChannels; ++ch) {
        QCOMPARE(OutputBytes(g_CurGroup, ch), zeroRecord);
        QCOMPARE(OutputBytes(g_SentGroup, ch), zeroRecord);
        QCOMPARE(SimOutput(device, 0, ch), zeroRecord);
    }
    for (int slot = 1; slot <= kStoredGroups; ++slot)
        QCOMPARE(*device.group(slot), QByteArray(SimLayout::kGroupSize, '\0'));
    QCOMPARE(OutputWrites(Sim().device(0)->hostFrames().mid(framesBefore)), 0);
    QVERIFY(m_pBoxes->requests().isEmpty());
}

int TestPresetsMainDialog::DeviceMainOn() const
{
    return quint8(Sim().device(0)->state().sys[SimLayout::kSysMainOn]);
}

bool TestPresetsMainDialog::MuteButtonShowsOn() const
{
    return m_pDlg->findChild<MainGain_Dlg *>()->GainMuteButton()->isCheckedState();
}

// The window stalls right after the file was chosen, while the device is
// muted for the load: the status replies it answers meanwhile say "muted",
// and none of them may outlast the load and mute the device again.
void TestPresetsMainDialog::completeLoadInABusyWindowEndsUnmuted()
{
    MakeDialog();
    QVERIFY(WaitLinked());
    QTRY_VERIFY_WITH_TIMEOUT(!m_pDlg->LoadOverlay()->isVisible(), kLinkTimeoutMs);
    QCOMPARE(DeviceMainOn(), 1);
    const QString path = m_pDir->filePath(QStringLiteral("Busy.jsah"));
    QVERIFY(PresetDocument().SavePresetFile(path, false));

    m_pFiles->answer(path);
    Sim().device(0)->clearHostFrames();
    Trigger(PresetFileBtn::ENTRY_OPEN_ALL);
    QThread::msleep(ScaledMs(3000));
    // The download ends with the last stored group's records and the unmute.
    QTRY_VERIFY_WITH_TIMEOUT(OutputWrites(Sim().device(0)->hostFrames()) >= 7 * kOutputChannels, kLinkTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(!m_pDlg->LoadOverlay()->isVisible(), kLinkTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(!MainDialogRig::EditHeld(m_pDlg.get()), kLinkTimeoutMs);
    QTest::qWait(ScaledMs(2 * PresetFileBtn::kCompleteLoadHoldMs));
    QCOMPARE(DeviceMainOn(), 1);
    {
        std::lock_guard<std::mutex> lock(g_ImageMutex);
        QCOMPARE(int(g_SYSData.bMainOn), 1);
    }
    QVERIFY(MuteButtonShowsOn());
    QVERIFY(m_pBoxes->requests().isEmpty());
}

// A file refused after the load's mute: the device and the image are on
// again, and so is the master switch beside the volume.
void TestPresetsMainDialog::refusedCompleteFileShowsTheSwitchOn()
{
    MakeDialog();
    QVERIFY(WaitLinked());
    QTRY_VERIFY_WITH_TIMEOUT(!m_pDlg->LoadOverlay()->isVisible(), kLinkTimeoutMs);
    const QString path = m_pDir->filePath(QStringLiteral("Garbage.jsah"));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("this is no preset file");
    }
    const ImageSnapshot before = ImageSnapshot::Take();

    m_pFiles->answer(path);
    Trigger(PresetFileBtn::ENTRY_OPEN_ALL);
    QThread::msleep(ScaledMs(3000));
    QTRY_VERIFY_WITH_TIMEOUT(!m_pBoxes->requests().isEmpty(), kLinkTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(!MainDialogRig::EditHeld(m_pDlg.get()), kLinkTimeoutMs);
    QTest::qWait(ScaledMs(2 * PresetFileBtn::kCompleteLoadHoldMs));
    QCOMPARE(DeviceMainOn(), 1);
    QVERIFY(MuteButtonShowsOn());
    QCOMPARE(ImageSnapshot::Take().FirstDifference(before), QString());
}

// The device goes away after the tenth record of stored group 2: the link's
// notice, then that the load did not finish. Nothing unmutes the device, and
// once it is back the panel shows its switch as the device holds it.
void TestPresetsMainDialog::unplugDuringACompleteLoadSaysItDidNotFinish()
{
    MakeDialog();
    QVERIFY(WaitLinked());
    QTRY_VERIFY_WITH_TIMEOUT(!m_pDlg->LoadOverlay()->isVisible(), kLinkTimeoutMs);
    const QString path = m_pDir->filePath(QStringLiteral("Cut.jsah"));
    QVERIFY(PresetDocument().SavePresetFile(path, false));
    Sim().device(0)->clearHostFrames();
    const int recordsBeforeTheCut = 2 * kOutputChannels + 10;
    Sim().device(0)->armFault(SimFault::make(SimFault::Kind::Unplug, CMD_WRITE, BLOCK_OUTPUT, SimFault::kAny,
                                             recordsBeforeTheCut + 1));
    // The notice runs an event loop of its own: whatever fires inside it
    // must find the transfer over.
    bool overInTheNotice = false;
    m_pBoxes->hookedText = QStringLiteral("USB连接已断开");
    m_pBoxes->whileShown = [this, &overInTheNotice] { overInTheNotice = !m_pDlg->Link()->Transfer().UnderWay(); };

    m_pFiles->answer(path);
    Trigger(PresetFileBtn::ENTRY_OPEN_ALL);
    QTRY_COMPARE_WITH_TIMEOUT(BoxTexts(*m_pBoxes), (QStringList{QStringLiteral("USB连接已断开"), kCutOffLoad}),
                              kLinkTimeoutMs);
    QVERIFY(overInTheNotice);
    QVERIFY(!g_bConnected);
    QCOMPARE(DeviceMainOn(), 0);
    QCOMPARE(OutputWrites(Sim().device(0)->hostFrames()), recordsBeforeTheCut);

    Sim().device(0)->plug();
    QVERIFY(WaitLinked());
    QTRY_VERIFY_WITH_TIMEOUT(!m_pDlg->LoadOverlay()->isVisible(), kLinkTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(ScanIdle(Sim().device(0)->hostFrames()), kLinkTimeoutMs);
    QCOMPARE(DeviceMainOn(), 0);
    QVERIFY(!DeviceTest::MasterSwitchWrites(Sim().device(0)->hostFrames()).contains(1));
    QCOMPARE(WithImageLock([] { return int(g_SYSData.bMainOn); }), 0);
    QVERIFY(!MuteButtonShowsOn());
    QCOMPARE(m_pBoxes->requests().size(), 2);
}

// The device goes away within the half second between the choice of a
// complete file and its load, with the program's own boxes: the disconnect
// notice runs its own event loop, and the load's timer fires inside it.
// The installer is told the load did not finish, in a box that waits for
// OK, and the device stays muted.
void TestPresetsMainDialog::unplugInTheCompleteLoadsDelaySaysItDidNotFinish()
{
    MakeDialog();
    QVERIFY(WaitLinked());
    QTRY_VERIFY_WITH_TIMEOUT(!m_pDlg->LoadOverlay()->isVisible(), kLinkTimeoutMs);
    const QString path = m_pDir->filePath(QStringLiteral("Delay.jsah"));
    QVERIFY(PresetDocument().SavePresetFile(path, false));
    QTRY_COMPARE_WITH_TIMEOUT(DeviceMainOn(), 1, kLinkTimeoutMs);
    m_pBoxes.reset();
    // Longer than the notice stays: only a box that waits for OK is answered.
    ProgramBoxes boxes(2 * ScaledMs(kUnlinkNoticeMs));

    m_pFiles->answer(path);
    Trigger(PresetFileBtn::ENTRY_OPEN_ALL);
    // The worker thread sends the mute; no event of this thread may run
    // meanwhile, so the load's timer is still to fire when the link ends.
    QElapsedTimer muting;
    muting.start();
    while (DeviceMainOn() != 0 && muting.elapsed() < kLinkTimeoutMs)
        QThread::msleep(1);
    Sim().device(0)->unplug();
    QTRY_COMPARE_WITH_TIMEOUT(boxes.texts(), (QStringList{QStringLiteral("USB连接已断开"), kCutOffLoad}),
                              kLinkTimeoutMs);
    QTRY_COMPARE_WITH_TIMEOUT(boxes.answered(), QStringList{kCutOffLoad}, kLinkTimeoutMs);
    QVERIFY(!g_bConnected);
    QCOMPARE(DeviceMainOn(), 0);
    QCOMPARE(OutputWrites(Sim().device(0)->hostFrames()), 0);
}

// "Clear data" on a locked device that goes away after the fifth record:
// the device is muted with five channels cleared and seven still locked,
// and the installer is told to clear the data again.
void TestPresetsMainDialog::unplugDuringClearDataSaysItDidNotFinish()
{
    LockTheDevice();
    MakeDialog();
    QVERIFY(WaitLinked());
    QVERIFY(g_bDataLocked);
    const int recordsBeforeTheCut = 5;
    Sim().device(0)->armFault(SimFault::make(SimFault::Kind::Unplug, CMD_WRITE, BLOCK_OUTPUT, SimFault::kAny,
                                             recordsBeforeTheCut + 1));

    WhenShown<EncryPwd_Dlg>([](EncryPwd_Dlg *dialog) {
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("QB_skip")), Qt::LeftButton);
    });
    QTest::mouseClick(m_pDlg->findChild<QPushButton *>(QStringLiteral("QBtn_Encry")), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(BoxTexts(*m_pBoxes).mid(1),
                              (QStringList{QStringLiteral("USB连接已断开"), kCutOffClearData}), kLinkTimeoutMs);
    QVERIFY(!g_bConnected);
    QCOMPARE(DeviceMainOn(), 0);
    const SimState cut = Sim().device(0)->state();
    QCOMPARE(int(quint8(SimOutput(cut, 0, recordsBeforeTheCut - 1).at(kMarkerOffset))), int(LOCK_MARKER_UNLOCKED));
    QCOMPARE(int(quint8(SimOutput(cut, 0, recordsBeforeTheCut).at(kMarkerOffset))), int(LOCK_MARKER_LOCKED));
}

// The window is closed right after a complete file was chosen: the load
// runs to its end first, so the device holds the whole file and plays again.
void TestPresetsMainDialog::closeDuringACompleteLoadLetsItFinish()
{
    MakeDialog();
    QVERIFY(WaitLinked());
    QTRY_VERIFY_WITH_TIMEOUT(!m_pDlg->LoadOverlay()->isVisible(), kLinkTimeoutMs);
    const ImageSnapshot connected = ImageSnapshot::Take();
    for (int ch = 0; ch < kOutputChannels; ++ch)
        PutOutput(g_UserGroup[kStoredGroups - 1], ch, Pattern(ch, 45));
    const QString path = m_pDir->filePath(QStringLiteral("Closing.jsah"));
    QVERIFY(PresetDocument().SavePresetFile(path, false));
    connected.Restore();
    ProgramClose::SetQuitFunction([this] { ++m_nQuits; });

    m_pFiles->answer(path);
    Trigger(PresetFileBtn::ENTRY_OPEN_ALL);
    m_pDlg->close();
    QTRY_COMPARE_WITH_TIMEOUT(m_nQuits, 1, kLinkTimeoutMs);
    const SimState device = Sim().device(0)->state();
    for (int ch = 0; ch < kOutputChannels; ++ch)
        QCOMPARE(SimOutput(device, kStoredGroups, ch), Pattern(ch, 45));
    QCOMPARE(DeviceMainOn(), 1);
    QVERIFY(m_pBoxes->requests().isEmpty());
}

// Every record of the device's current settings locked, as the data lock leaves them.
void TestPresetsMainDialog::LockTheDevice()
{
    SimState state = Sim().device(0)->state();
    for (int ch = 0; ch < kOutputChannels; ++ch) {
        QByteArray record = Pattern(ch, 12);
        record[kMarkerOffset] = char(LOCK_MARKER_LOCKED);
        PutSimOutput(state, 0, ch, record);
    }
    Sim().device(0)->setState(state);
}

// The device is pulled out; the link's notice has been shown once this returns.
void TestPresetsMainDialog::UnplugAndWaitForTheNotice()
{
    const int boxes = m_pBoxes->requests().size();
    Sim().device(0)->unplug();
    QVERIFY(WaitUntil([this, boxes] { return !g_bConnected && m_pBoxes->requests().size() > boxes; }, kLinkTimeoutMs,
                      "the link's end and its notice"));
}

// As the installer starts each kind of transfer from the window; path is
// the file chosen.
void TestPresetsMainDialog::StartTransfer(const QString &action, const QString &path)
{
    m_pFiles->answer(path);
    if (action == QLatin1String("complete load")) {
        Trigger(PresetFileBtn::ENTRY_OPEN_ALL);
    } else if (action == QLatin1String("single load")) {
        Trigger(PresetFileBtn::ENTRY_OPEN_SINGLE);
    } else if (action == QLatin1String("complete save")) {
        Trigger(PresetFileBtn::ENTRY_SAVE_ALL);
    } else if (action == QLatin1String("slot recall")) {
        QVERIFY(RecallFirstSlot());
    } else {
        WhenShown<EncryPwd_Dlg>([](EncryPwd_Dlg *dialog) {
            QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("QB_skip")), Qt::LeftButton);
        });
        QTest::mouseClick(m_pDlg->findChild<QPushButton *>(QStringLiteral("QBtn_Encry")), Qt::LeftButton);
    }
}

// The close ends the program here by counting, and notes the program's
// boxes still up: a quit from inside a box's own event loop ends that box too.
void TestPresetsMainDialog::RecordQuits()
{
    ProgramClose::SetQuitFunction([this] {
        ++m_nQuits;
        m_lstBoxesAtQuit = ShownBoxTexts();
    });
}

void TestPresetsMainDialog::closeWaitsForTheTransfersLastAnswer_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("fault");   // a SimFault::Kind; -1: none
    QTest::addColumn<int>("command");
    QTest::addColumn<int>("nth");
    QTest::addColumn<int>("framesBeforeTheClose");
    // The device is pulled out once the close waits.
    QTest::addColumn<bool>("unplug");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("waitsForOK");

    const int write = CMD_WRITE;
    const int read = CMD_READ;
    const int stallRead = int(SimFault::Kind::StallRead);
    const QString saveFailed = QStringLiteral("保存整机场景错误");
    QTest::newRow("complete load, the device unplugged")
        << "complete load" << stallRead << write << 10 << 10 << true << kCutOffLoad << true;
    // The worker's limit for a reply ends the link.
    QTest::newRow("complete load, a reply dropped")
        << "complete load" << int(SimFault::Kind::DropReply) << write << 10 << 10 << false << kCutOffLoad << true;
    // The worker's limit for a write ends the link.
    QTest::newRow("complete load, a write stalled")
        << "complete load" << int(SimFault::Kind::StallWrite) << write << 10 << 9 << false << kCutOffLoad << true;
    QTest::newRow("single load, the device unplugged")
        << "single load" << stallRead << write << 5 << 5 << true << kCutOffLoad << true;
    QTest::newRow("clear data, the device unplugged")
        << "clear data" << stallRead << write << 5 << 5 << true << kCutOffClearData << true;
    QTest::newRow("complete save, its last read only acknowledged")
        << "complete save" << int(SimFault::Kind::Nak) << read << PresetTransfer::kStoredRecords << 0 << false
        << saveFailed << true;
    // The result closes by itself; the program goes once it has.
    QTest::newRow("complete save, every record read")
        << "complete save" << -1 << read << 0 << 0 << false << QStringLiteral("保存整机场景成功") << false;
}

// The window is closed during a transfer, and the transfer then ends with
// the device's failure or with its last frame: the program goes only once
// the installer has answered the transfer's last message, shown in the
// program's own box with its own event loop, and leaves no box behind.
void TestPresetsMainDialog::closeWaitsForTheTransfersLastAnswer()
{
    QFETCH(QString, action);
    QFETCH(int, fault);
    QFETCH(int, command);
    QFETCH(int, nth);
    QFETCH(int, framesBeforeTheClose);
    QFETCH(bool, unplug);
    QFETCH(QString, message);
    QFETCH(bool, waitsForOK);
    const bool load = action != QLatin1String("complete save");
    if (action == QLatin1String("clear data"))
        LockTheDevice();
    MakeDialog();
    QVERIFY(WaitLinked());
    QTRY_VERIFY_WITH_TIMEOUT(!m_pDlg->LoadOverlay()->isVisible(), kLinkTimeoutMs);
    const bool single = action == QLatin1String("single load");
    const QString path = m_pDir->filePath(single ? QStringLiteral("Closing.jssh") : QStringLiteral("Closing.jsah"));
    if (action != QLatin1String("complete save"))
        QVERIFY(PresetDocument().SavePresetFile(path, single));
    if (fault >= 0) {
        SimFault armed = SimFault::make(SimFault::Kind(fault), command, BLOCK_OUTPUT, SimFault::kAny, nth);
        if (armed.kind == SimFault::Kind::Nak)
            armed.value = 'Q';
        Sim().device(0)->armFault(armed);
    }
    m_pBoxes.reset();
    // Longer than the link's notice stays: only a box that waits for OK is answered.
    ProgramBoxes boxes(2 * ScaledMs(kUnlinkNoticeMs));
    RecordQuits();

    StartTransfer(action, path);
    if (framesBeforeTheClose > 0) {
        QVERIFY(WaitUntil([&] { return OutputWrites(Sim().device(0)->hostFrames()) >= framesBeforeTheClose; },
                          kLinkTimeoutMs, "the records sent before the close"));
    }
    m_pDlg->close();
    QVERIFY(WaitUntil([this] { return qFuzzyIsNull(m_pDlg->windowOpacity()); }, kLinkTimeoutMs,
                      "the close's fade"));
    if (unplug) {
        QCOMPARE(m_nQuits, 0);
        Sim().device(0)->unplug();
    }

    QVERIFY(WaitUntil([this] { return m_nQuits > 0; }, kLinkTimeoutMs, "the program's end"));
    QVERIFY2(boxes.texts().contains(message), qPrintable(boxes.texts().join(QLatin1String(" | "))));
    QCOMPARE(boxes.answered().contains(message), waitsForOK);
    QCOMPARE(m_lstBoxesAtQuit, QStringList());
    QCOMPARE(m_nQuits, 1);
    QVERIFY(!m_pDlg->Link()->Transfer().UnderWay());
    if (load)
        QCOMPARE(DeviceMainOn(), 0);
    else
        QCOMPARE(QFile::exists(path), !waitsForOK);
}

void TestPresetsMainDialog::deviceBeingCheckedTakesNoTransfer_data()
{
    QTest::addColumn<bool>("anotherModel");
    QTest::newRow("another model") << true;
    // It gives way as it is pulled out, before its reply limit.
    QTest::newRow("its version never answered") << false;
}

// Two matching devices; the first fails its version check and gives way to
// the second without the link ending. While it is checked, the menus send
// nothing to it, and a single file opened meanwhile (Ctrl+O) goes to the
// image alone: nothing is left under way on a link that was never the
// device's, for a close to wait for.
void TestPresetsMainDialog::deviceBeingCheckedTakesNoTransfer()
{
    QFETCH(bool, anotherModel);
    Sim().reset(2);
    for (int i = 0; i < 2; ++i)
        Sim().device(i)->setTemperature(kSimTemperature);
    if (anotherModel)
        Sim().device(0)->setVersion(QByteArrayLiteral("XX-OTHER-9.9"));
    else
        Sim().device(0)->armFault(SimFault::make(SimFault::Kind::StallRead, CMD_READ, BLOCK_SYS, SYS_VERSION));
    MakeDialog();
    const QString path = m_pDir->filePath(QStringLiteral("Checked.jssh"));
    QVERIFY(PresetDocument().SavePresetFile(path, true));
    RecordQuits();
    const QList<QAction *> actions = FileButton()->menu()->actions();

    QVERIFY(MainDialogRig::Connect(m_pDlg.get()));
    QVERIFY(g_bConnected);
    for (int entry : {PresetFileBtn::ENTRY_LOAD_MCU, PresetFileBtn::ENTRY_SAVE_MCU, PresetFileBtn::ENTRY_OPEN_ALL,
                      PresetFileBtn::ENTRY_SAVE_ALL})
        QVERIFY2(!actions.at(entry)->isEnabled(), qPrintable(actions.at(entry)->text()));
    m_pFiles->answer(path);
    actions.at(PresetFileBtn::ENTRY_OPEN_SINGLE)->trigger();
    QVERIFY(!m_pDlg->Link()->Transfer().UnderWay());
    {
        // Nor is the set named after the file for a device that may give way.
        std::lock_guard<std::mutex> lock(g_ImageMutex);
        QVERIFY(!g_bReqSendEffName);
    }
    if (!anotherModel)
        Sim().device(0)->unplug();

    QVERIFY(WaitLinked());
    QVERIFY(Sim().device(1)->isOpenByPort());
    QVERIFY(!m_pDlg->Link()->Transfer().UnderWay());
    QCOMPARE(OutputWrites(Sim().device(1)->hostFrames()), 0);
    QVERIFY(actions.at(PresetFileBtn::ENTRY_OPEN_ALL)->isEnabled());
    m_pDlg->close();
    QVERIFY(WaitUntil([this] { return m_nQuits > 0; }, kLinkTimeoutMs, "the program's end"));
    QCOMPARE(BoxTexts(*m_pBoxes), QStringList());
}

void TestPresetsMainDialog::loadOrClearShowsTheLinksCleared_data()
{
    QTest::addColumn<QString>("action");
    QTest::newRow("single file, no device") << "single load";
    QTest::newRow("clear data") << "clear data";
    QTest::newRow("slot recall") << "slot recall";
}

// A load or a clear resets every link group: the delay page, which marks
// the channels delay-linked with the current one, marks none afterwards,
// and selects the current channel.
void TestPresetsMainDialog::loadOrClearShowsTheLinksCleared()
{
    QFETCH(QString, action);
    const bool clear = action == QLatin1String("clear data");
    if (clear)
        LockTheDevice();
    QVERIFY(MainDialogRig::OpenWithPages(m_pDlg));
    if (action != QLatin1String("single load"))
        QVERIFY(WaitLinked());
    const QString path = m_pDir->filePath(QStringLiteral("Unlinked.jssh"));
    QVERIFY(PresetDocument().SavePresetFile(path, true));
    {
        std::lock_guard<std::mutex> lock(g_ImageMutex);
        g_nDelayLinkGroup[2] = 1;
        g_nDelayLinkGroup[5] = 1;
    }
    m_pDlg->SelectRoute(2);
    auto *navDelay = m_pDlg->findChild<QPushButton *>(QStringLiteral("QBtn_delay_gui"));
    QTest::mouseClick(navDelay, Qt::LeftButton);
    const DelayForm *delay = m_pDlg->findChild<DelayForm *>();
    QVERIFY(delay->DelayStrip(5)->isSelected());

    StartTransfer(action, path);
    QVERIFY(WaitUntil([&] { return !delay->DelayStrip(5)->isSelected(); }, kLinkTimeoutMs,
                      "the delay page to mark no link"));
    QVERIFY(delay->DelayStrip(2)->isSelected());
    QCOMPARE(g_nDelayLinkGroup[2], 0);
    QVERIFY(WaitUntil([this] { return !m_pDlg->Link()->Transfer().UnderWay(); }, kLinkTimeoutMs,
                      "the transfer's end"));
}

// Unused slots hold zero bytes: a complete file saved from such a device
// loads back into it, every slot as it was.
void TestPresetsMainDialog::completeFileFromUnusedSlotsLoadsBack()
{
    qputenv("ZELK_DSP_SIM_SLOTS", "zero");
    Sim().reset(1);
    qunsetenv("ZELK_DSP_SIM_SLOTS");
    Sim().device(0)->setTemperature(kSimTemperature);
    MakeDialog();
    QVERIFY(WaitLinked());
    const QString path = m_pDir->filePath(QStringLiteral("unused.jsah"));
    m_pFiles->answer(path);
    Trigger(PresetFileBtn::ENTRY_SAVE_ALL);
    QTRY_COMPARE_WITH_TIMEOUT(BoxTexts(*m_pBoxes), QStringList{QStringLiteral("保存整机场景成功")}, kLinkTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(!m_pDlg->LoadOverlay()->isVisible(), kLinkTimeoutMs);
    const SimState saved = Sim().device(0)->state();
    Sim().device(0)->clearHostFrames();

    m_pFiles->answer(path);
    Trigger(PresetFileBtn::ENTRY_OPEN_ALL);
    QTRY_VERIFY_WITH_TIMEOUT(OutputWrites(Sim().device(0)->hostFrames()) == 7 * kOutputChannels, kLinkTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(!m_pDlg->LoadOverlay()->isVisible(), kLinkTimeoutMs);
    QTRY_COMPARE_WITH_TIMEOUT(DeviceMainOn(), 1, kLinkTimeoutMs);
    QCOMPARE(BoxTexts(*m_pBoxes), QStringList{QStringLiteral("保存整机场景成功")});
    const SimState device = Sim().device(0)->state();
    for (int slot = 1; slot <= kStoredGroups; ++slot) {
        for (int ch = 0; ch < kOutputChannels; ++ch)
            QCOMPARE(SimOutput(device, slot, ch), QByteArray(SimLayout::kOutputSize, '\0'));
    }
    for (int ch = 0; ch < kOutputChannels; ++ch)
        QCOMPARE(SimOutput(device, 0, ch), SimOutput(saved, 0, ch));
}

// Two complete saves on one link. The device only acknowledges one read of
// the second, and the image keeps that record from the first: the second
// save counts its own reads, says that it wrote nothing, and writes nothing.
void TestPresetsMainDialog::secondCompleteSaveCountsItsOwnReads()
{
    MakeDialog();
    QVERIFY(WaitLinked());
    const QString first = m_pDir->filePath(QStringLiteral("first.jsah"));
    m_pFiles->answer(first);
    Trigger(PresetFileBtn::ENTRY_SAVE_ALL);
    QTRY_COMPARE_WITH_TIMEOUT(BoxTexts(*m_pBoxes), QStringList{QStringLiteral("保存整机场景成功")}, kLinkTimeoutMs);
    QVERIFY(QFile::exists(first));

    SimFault acknowledged = SimFault::make(SimFault::Kind::Nak, CMD_READ, BLOCK_OUTPUT, SimFault::kAny,
                                           PresetTransfer::kStoredRecords / 2);
    acknowledged.value = 'Q';
    Sim().device(0)->armFault(acknowledged);
    const QString second = m_pDir->filePath(QStringLiteral("second.jsah"));
    m_pFiles->answer(second);
    Trigger(PresetFileBtn::ENTRY_SAVE_ALL);
    QTRY_COMPARE_WITH_TIMEOUT(BoxTexts(*m_pBoxes).size(), 2, kLinkTimeoutMs);
    QVERIFY(Sim().device(0)->armedFaults().isEmpty());
    QCOMPARE(BoxTexts(*m_pBoxes).last(), QStringLiteral("保存整机场景错误"));
    QVERIFY(!QFile::exists(second));
}

// The device is pulled out while the complete save's result is up, in the
// program's own box with its own event loop. The file was written and the
// save stands: the installer hears that the link ended, and nothing says
// the save failed, up to the program's end.
void TestPresetsMainDialog::linkEndedInTheSavesResultKeepsTheSave()
{
    MakeDialog();
    QVERIFY(WaitLinked());
    m_pBoxes.reset();
    ProgramBoxes boxes(2 * ScaledMs(kUnlinkNoticeMs));
    RecordQuits();
    QObject context;
    bool ended = false;
    WhenBoxShown(QStringLiteral("保存整机场景成功"), &context, [&ended](QMsgBox *) {
        Sim().device(0)->unplug();
        ended = WaitUntil([] { return !g_bConnected; }, kLinkTimeoutMs, "the link's end");
    });
    const QString path = m_pDir->filePath(QStringLiteral("kept.jsah"));
    m_pFiles->answer(path);
    Trigger(PresetFileBtn::ENTRY_SAVE_ALL);
    QVERIFY(WaitUntil([&boxes] { return boxes.texts().size() >= 2; }, kLinkTimeoutMs, "the result and the notice"));
    QVERIFY(ended);

    // The close waits for whatever the link's end left to answer.
    m_pDlg->close();
    QVERIFY(WaitUntil([this] { return m_nQuits > 0; }, kLinkTimeoutMs, "the program's end"));
    QCOMPARE(boxes.texts(), (QStringList{QStringLiteral("保存整机场景成功"), QStringLiteral("USB连接已断开")}));
    QCOMPARE(m_lstBoxesAtQuit, QStringList());
    QVERIFY(QFile::exists(path));
}

// A single file for a load, as the window saves it.
QString TestPresetsMainDialog::SaveSingleFile(const QString &name)
{
    const QString path = m_pDir->filePath(name + g_strSingleExt);
    return PresetDocument().SavePresetFile(path, true) ? path : QString();
}

// A single load cut off as the device goes away after its fifth record, in
// the program's own boxes: the disconnect notice comes first, alone, and
// closes by itself as it always does; the warning that the load did not
// finish comes once it has gone, and waits for its OK.
void TestPresetsMainDialog::cutOffWarningFollowsTheUnlinkNotice()
{
    MakeDialog();
    QVERIFY(WaitLinked());
    QTRY_VERIFY_WITH_TIMEOUT(!m_pDlg->LoadOverlay()->isVisible(), kLinkTimeoutMs);
    const QString path = SaveSingleFile(QStringLiteral("Cut"));
    QVERIFY(!path.isEmpty());
    Sim().device(0)->armFault(SimFault::make(SimFault::Kind::Unplug, CMD_WRITE, BLOCK_OUTPUT, SimFault::kAny, 6));
    m_pBoxes.reset();
    // Longer than the notice stays: only a box that waits for OK is answered.
    StackedBoxes boxes(2 * ScaledMs(kUnlinkNoticeMs));

    StartTransfer(QStringLiteral("single load"), path);
    const auto shown = [&boxes] {
        return "the warning's OK; shown: " + boxes.texts().join(QLatin1String(" | ")).toUtf8();
    };
    QVERIFY(WaitUntil([&boxes] { return boxes.answered().contains(kCutOffLoad); }, kLinkTimeoutMs, shown));
    QCOMPARE(boxes.texts(), (QStringList{QStringLiteral("USB连接已断开"), kCutOffLoad}));
    QCOMPARE(boxes.boxesUnder, (QList<int>{0, 0}));
    QCOMPARE(boxes.answered(), QStringList{kCutOffLoad});
    QCOMPARE(DeviceMainOn(), 0);
}

// Closes the window as the installer does, and waits until the close has
// done all that its fade's end sets going.
void TestPresetsMainDialog::CloseAndWaitForTheFade()
{
    m_pDlg->close();
    QVERIFY(WaitUntil([this] { return qFuzzyIsNull(m_pDlg->windowOpacity()); }, kLinkTimeoutMs,
                      "the close's fade"));
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

void TestPresetsMainDialog::closeInTheBoxesOfACutWaitsForTheWarningsOK_data()
{
    QTest::addColumn<QString>("box");
    QTest::newRow("while the disconnect notice is up") << QStringLiteral("USB连接已断开");
    QTest::newRow("while the cut-off warning is up") << kCutOffLoad;
}

// A single load cut off by the device going away; the window is closed
// while one of the boxes of that end is up, each the program's own box
// with its own event loop. The program goes only once the installer has
// answered the warning, never from under it.
void TestPresetsMainDialog::closeInTheBoxesOfACutWaitsForTheWarningsOK()
{
    QFETCH(QString, box);
    MakeDialog();
    QVERIFY(WaitLinked());
    QTRY_VERIFY_WITH_TIMEOUT(!m_pDlg->LoadOverlay()->isVisible(), kLinkTimeoutMs);
    const QString path = SaveSingleFile(QStringLiteral("Closing"));
    QVERIFY(!path.isEmpty());
    Sim().device(0)->armFault(SimFault::make(SimFault::Kind::Unplug, CMD_WRITE, BLOCK_OUTPUT, SimFault::kAny, 6));
    m_pBoxes.reset();
    // The test answers the warning itself.
    ProgramBoxes boxes(kLinkTimeoutMs);
    RecordQuits();
    QObject context;
    int quitsWithTheBoxUp = -1;
    const auto closeNow = [this, &quitsWithTheBoxUp] {
        CloseAndWaitForTheFade();
        quitsWithTheBoxUp = m_nQuits;
    };
    if (box == kCutOffLoad) {
        WhenBoxShown(kCutOffLoad, &context, [&closeNow](QMsgBox *warning) {
            closeNow();
            ClickOK(warning);
        });
    } else {
        WhenBoxShown(box, &context, [&closeNow](QMsgBox *) { closeNow(); });
        WhenBoxShown(kCutOffLoad, &context, ClickOK);
    }

    StartTransfer(QStringLiteral("single load"), path);
    QVERIFY(WaitUntil([this] { return m_nQuits > 0; }, kLinkTimeoutMs, "the program's end"));
    QCOMPARE(quitsWithTheBoxUp, 0);
    QCOMPARE(boxes.texts(), (QStringList{QStringLiteral("USB连接已断开"), kCutOffLoad}));
    QCOMPARE(m_lstBoxesAtQuit, QStringList());
    QCOMPARE(m_nQuits, 1);
    QCOMPARE(DeviceMainOn(), 0);
}

// The factory defaults are asked for while the device's version is being
// checked (its version read held), the image holding what is not the
// factory's: they need an accepted device, so the window says so, takes
// nothing of the factory file, makes no copy of it and sends nothing.
void TestPresetsMainDialog::factoryDefaultsWaitForAnAcceptedVersion()
{
    Sim().device(0)->armFault(SimFault::make(SimFault::Kind::StallRead, CMD_READ, BLOCK_SYS, SYS_VERSION));
    MakeDialog();
    const HomeAt home(m_pDir->path());
    QVERIFY(FactoryCopyPath().startsWith(m_pDir->path()));
    QVERIFY(QDir().mkpath(QFileInfo(FactoryCopyPath()).path()));
    for (int ch = 0; ch < kOutputChannels; ++ch) {
        PutOutput(g_CurGroup, ch, Pattern(ch, 50));
        PutOutput(g_SentGroup, ch, Pattern(ch, 50));
        for (GroupData &stored : g_UserGroup)
            PutOutput(stored, ch, Pattern(ch, 51));
    }

    QVERIFY(MainDialogRig::Connect(m_pDlg.get()));
    QVERIFY(g_bConnected);
    const ImageSnapshot before = ImageSnapshot::Take();
    m_pDlg->SLOT_LoadDefaultFactory_Data();
    QCOMPARE(BoxTexts(*m_pBoxes), QStringList{QStringLiteral("未连接设备")});
    QCOMPARE(ImageSnapshot::Take().FirstDifference(before), QString());
    QVERIFY(!QFile::exists(FactoryCopyPath()));
    {
        std::lock_guard<std::mutex> lock(g_ImageMutex);
        QVERIFY(!g_bTransferPending && !g_bReqDownAllPreset);
    }
    // It gives way as it is pulled out, before its reply limit.
    Sim().device(0)->unplug();
    QVERIFY(WaitUntil([] { return !g_bConnected; }, kLinkTimeoutMs, "the link's end"));
    QCOMPARE(OutputWrites(Sim().device(0)->hostFrames()), 0);
}

void TestPresetsMainDialog::factoryDefaultsWithoutACopyReachTheDevice_data()
{
    QTest::addColumn<bool>("documentsFolder");
    QTest::newRow("documents folder there") << true;
    QTest::newRow("no documents folder yet") << false;
}

// The factory defaults with no copy of their file among the user's
// documents: the copy is made from the program's own file, one the
// installer can save over, and the device ends holding the factory
// settings in every set and in its system settings, whatever it held.
void TestPresetsMainDialog::factoryDefaultsWithoutACopyReachTheDevice()
{
    QFETCH(bool, documentsFolder);
    const HomeAt home(m_pDir->path());
    const QString copy = FactoryCopyPath();
    QVERIFY(copy.startsWith(m_pDir->path()));
    if (documentsFolder)
        QVERIFY(QDir().mkpath(QFileInfo(copy).path()));
    Sim().device(0)->setState(TunedAwayFromTheFactory(Sim().device(0)->state()));
    MakeDialog();
    QVERIFY(WaitLinked());

    m_pDlg->SLOT_LoadDefaultFactory_Data();
    QVERIFY(m_pDlg->Link()->Transfer().UnderWay());
    QVERIFY(WaitUntil([this] {
        return !m_pDlg->Link()->Transfer().UnderWay() && ScanIdle(Sim().device(0)->hostFrames());
    }, kLinkTimeoutMs, "the factory file's download to end and the change scan to idle"));
    QCOMPARE(BoxTexts(*m_pBoxes), QStringList());

    QCOMPARE(FileBytes(copy), FileBytes(QStringLiteral(":/Theme/Default/Zelk-factory.jsah")));
    // The mode, not a save: the tests may run with every file writable.
    QVERIFY(QFile::permissions(copy).testFlag(QFileDevice::WriteOwner));

    const SYSData factorySys = FactorySystemData();
    GroupData factory;
    FillFactoryGroup(factory, factorySys);
    const SimState device = Sim().device(0)->state();
    for (int g = 0; g <= kStoredGroups; ++g) {
        for (int ch = 0; ch < kOutputChannels; ++ch)
            QCOMPARE(SimOutput(device, g, ch), OutputBytes(factory, ch));
        if (g > 0)
            QCOMPARE(device.groupName(g), NameBytes(factory).left(SimLayout::kNameWireBytes));
    }
    QCOMPARE(device.sys.left(kPresetSystemBytes), SystemBytes(factorySys));
}

// The linked device goes away; while its notice is up a second one is
// plugged in, whose version read is held. Once the notice has gone that
// device is still being checked: the menu's device entries stay grey, and
// stay so when it fails its check, and nothing is sent to it.
void TestPresetsMainDialog::deviceCheckedAfterTheUnlinkNoticeGetsNoEntries()
{
    Sim().reset(2);
    for (int i = 0; i < 2; ++i)
        Sim().device(i)->setTemperature(kSimTemperature);
    Sim().device(1)->unplug();
    Sim().device(1)->armFault(SimFault::make(SimFault::Kind::StallRead, CMD_READ, BLOCK_SYS, SYS_VERSION));
    MakeDialog();
    QVERIFY(WaitLinked());
    QVERIFY(Sim().device(0)->isOpenByPort());
    bool checking = false;
    m_pBoxes->hookedText = QStringLiteral("USB连接已断开");
    m_pBoxes->whileShown = [&checking] {
        Sim().device(1)->plug();
        checking = WaitUntil([] { return g_bConnected.load(); }, kLinkTimeoutMs, "the second device's link");
    };

    Sim().device(0)->unplug();
    QVERIFY(WaitUntil([this] { return !m_pBoxes->requests().isEmpty(); }, kLinkTimeoutMs, "the notice"));
    QVERIFY(checking);
    QVERIFY(Sim().device(1)->isOpenByPort());
    QVERIFY(!WithImageLock([] { return bool(g_bVersionOK); }));
    const QList<QAction *> actions = FileButton()->menu()->actions();
    for (int entry : kDeviceEntries)
        QVERIFY2(!actions.at(entry)->isEnabled(), qPrintable(actions.at(entry)->text()));

    // It gives way as it is pulled out, before its reply limit.
    Sim().device(1)->unplug();
    QVERIFY(WaitUntil([] { return !g_bConnected; }, kLinkTimeoutMs, "the second link's end"));
    for (int entry : kDeviceEntries)
        QVERIFY2(!actions.at(entry)->isEnabled(), qPrintable(actions.at(entry)->text()));
    QCOMPARE(OutputWrites(Sim().device(1)->hostFrames()), 0);
}

void TestPresetsMainDialog::deviceHeldSystemValuesShowAsTheirWindowsSay_data()
{
    QTest::addColumn<int>("byte");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("window");
    const auto row = [](const char *what, std::size_t byte, int value, const char *window) {
        QTest::newRow(what) << int(byte) << value << QString::fromLatin1(window);
    };
    row("main source 5", offsetof(SYSData, nMainSource), 5, "main source");
    row("main source 9", offsetof(SYSData, nMainSource), 9, "main source");
    row("mixer source 5", offsetof(SYSData, nMixerSource), 5, "mixer source");
    row("mixer source 7", offsetof(SYSData, nMixerSource), 7, "mixer source");
    row("speaker type 4 on CH1", offsetof(SYSData, nCHType), 4, "speaker type");
    row("speaker type 10 on CH12", offsetof(SYSData, nCHType) + 11, 10, "speaker type");
    row("speaker type 40 on CH6", offsetof(SYSData, nCHType) + 5, 40, "speaker type");
    row("noise gate 40", offsetof(SYSData, nNoise), 40, "noise gate");
    row("noise gate 255", offsetof(SYSData, nNoise), 255, "noise gate");
    row("high-level inputs 2", offsetof(SYSData, nHiNum), 2, "high-level inputs");
    row("amplifier 2", offsetof(SYSData, bDynBass), 2, "amplifier");
}

// A value the device may hold, which a complete file carries back to it,
// shows as its window says, a speaker-type code past the table as a blank
// name; showing it writes nothing and asks nothing.
void TestPresetsMainDialog::deviceHeldSystemValuesShowAsTheirWindowsSay()
{
    QFETCH(int, byte);
    QFETCH(int, value);
    QFETCH(QString, window);
    SimState state = Sim().device(0)->state();
    state.sys[byte] = char(value);
    Sim().device(0)->setState(state);
    MakeDialog();
    QVERIFY(WaitLinked());
    m_pDlg->OpenAdvancedDlg();
    auto *advanced = MainDialogRig::TopLevel<AdvDlg>();
    QVERIFY(advanced);
    QVERIFY(WaitUntil([] { return ScanIdle(Sim().device(0)->hostFrames()); }, kLinkTimeoutMs,
                      "the change scan to idle"));

    const auto *sources = m_pDlg->findChild<InputSourceDlg *>();
    const auto *mainSource = sources->findChild<ComBoxBtn *>(QStringLiteral("QCom_InputSource"));
    const auto *mixerSource = sources->findChild<ComBoxBtn *>(QStringLiteral("QCom_MixerSource"));
    const int channel = byte - int(offsetof(SYSData, nCHType));
    const CH_Map_Button *typeButton = nullptr;
    for (const CH_Map_Button *button : m_pDlg->findChildren<CH_Map_Button *>()) {
        if (button->RouteID() == channel)
            typeButton = button;
    }
    if (window == QLatin1String("main source")) {
        QCOMPARE(mainSource->currentIndex(), 0);
    } else if (window == QLatin1String("mixer source")) {
        QCOMPARE(mixerSource->currentIndex(), mainSource->currentIndex());
    } else if (window == QLatin1String("speaker type")) {
        QVERIFY(typeButton);
        QCOMPARE(typeButton->text(), SpeakerTypeName(value));
    } else if (window == QLatin1String("noise gate")) {
        QVERIFY(advanced->NoiseButton()->isCheckedState());
    } else if (window == QLatin1String("high-level inputs")) {
        QCOMPARE(advanced->HiNumCombo()->currentIndex(), -1);
        QCOMPARE(advanced->NoteText(), QStringLiteral("（混音低电平输入失效）"));
    } else if (window == QLatin1String("amplifier")) {
        QVERIFY(advanced->DynBassButton()->isCheckedState());
    }
    {
        std::lock_guard<std::mutex> lock(g_ImageMutex);
        QCOMPARE(int(bytesOf(g_SYSData)[byte]), value);
    }
    QCOMPARE(DeviceTest::ToHex(Sim().device(0)->state().sys.left(kPresetSystemBytes)),
             DeviceTest::ToHex(state.sys.left(kPresetSystemBytes)));
    QCOMPARE(m_pBoxes->questions, QStringList());
    QCOMPARE(BoxTexts(*m_pBoxes), QStringList());
}

void TestPresetsMainDialog::secondTransferAskedForIsRefused_data()
{
    QTest::addColumn<bool>("clear");   // the first: clear data, else a complete load
    QTest::addColumn<QString>("second");
    for (bool clear : {false, true}) {
        for (const char *second : {"recall", "single file", "refused single file"}) {
            QTest::addRow("%s, then a %s", clear ? "right after clear data is confirmed" : "in the complete load's half second",
                          second)
                << clear << QString::fromLatin1(second);
        }
    }
}

// One transfer at a time, over the main dialog: a slot recall or a single
// file (one the document would refuse too) asked for while a complete load
// waits out its half second, or right after clear data was confirmed, is
// refused with a notice. It changes nothing (no name, no selection, no
// image, no flag) and sends nothing; the transfer under way ends whole.
void TestPresetsMainDialog::secondTransferAskedForIsRefused()
{
    QFETCH(bool, clear);
    QFETCH(QString, second);
    constexpr int kSlot = 1;
    // The clear's first record is answered late, so that it is still under
    // way when the second is asked for, however slow the machine.
    constexpr int kClearHeldMs = 1500;
    SimState state = Sim().device(0)->state();
    for (int ch = 0; ch < kOutputChannels; ++ch)
        PutSimOutput(state, kSlot, ch, Pattern(ch, 50));
    PutSimName(state, kSlot, QStringLiteral("Slot one"));
    Sim().device(0)->setState(state);
    if (clear)
        LockTheDevice();
    MakeDialog();
    QVERIFY(WaitLinked());
    QTRY_VERIFY_WITH_TIMEOUT(!m_pDlg->LoadOverlay()->isVisible(), kLinkTimeoutMs);
    PresetTransfer &transfer = m_pDlg->Link()->Transfer();

    const ImageSnapshot linked = ImageSnapshot::Take();
    for (int ch = 0; ch < kOutputChannels; ++ch) {
        PutOutput(g_CurGroup, ch, Pattern(ch, 3));
        for (int k = 0; k < kStoredGroups; ++k)
            PutOutput(g_UserGroup[k], ch, Pattern(ch, 30 + k));
    }
    const QString whole = m_pDir->filePath(QStringLiteral("Whole.jsah"));
    QVERIFY(PresetDocument().SavePresetFile(whole, false));
    for (int ch = 0; ch < kOutputChannels; ++ch)
        PutOutput(g_CurGroup, ch, Pattern(ch, 7));
    const QString single = m_pDir->filePath(QStringLiteral("Single.jssh"));
    QVERIFY(PresetDocument().SavePresetFile(single, true));
    linked.Restore();
    const QString broken = m_pDir->filePath(QStringLiteral("Broken.jssh"));
    {
        QFile file(broken);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("this is no preset file");
    }
    const QString secondPath = second == QLatin1String("single file") ? single : broken;
    const QString nameBefore = m_pDlg->CurEffName();
    const int slotBefore = WithImageLock([] { return int(g_SYSData.nCurPGGroup); });
    Sim().device(0)->clearHostFrames();

    bool selected = false;
    bool underWay = false;
    const auto startFirst = [&] {
        if (clear) {
            WhenShown<EncryPwd_Dlg>([](EncryPwd_Dlg *dialog) {
                QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("QB_skip")), Qt::LeftButton);
            });
            QTest::mouseClick(m_pDlg->findChild<QPushButton *>(QStringLiteral("QBtn_Encry")), Qt::LeftButton);
        } else {
            m_pFiles->answer(whole);
            Trigger(PresetFileBtn::ENTRY_OPEN_ALL);
        }
        underWay = transfer.UnderWay();
    };
    if (clear)
        Sim().device(0)->armFault(
            SimFault::make(SimFault::Kind::StallRead, CMD_WRITE, BLOCK_OUTPUT, SimFault::kAny, 1, kClearHeldMs));
    if (second == QLatin1String("recall")) {
        // The half second is the GUI thread's: the file is chosen and the
        // slot clicked with no event run between them.
        if (clear)
            startFirst();
        WhenShown<MCUPreset_Load_Save_Dlg>([&](MCUPreset_Load_Save_Dlg *dialog) {
            if (!clear)
                startFirst();
            QTest::mouseClick(dialog->presetButtons().at(kSlot - 1), Qt::LeftButton);
            selected = dialog->presetButtons().at(kSlot - 1)->isCheckedState();
            dialog->reject();
        });
        Trigger(PresetFileBtn::ENTRY_LOAD_MCU);
    } else {
        startFirst();
        m_pFiles->answer(secondPath);
        Trigger(PresetFileBtn::ENTRY_OPEN_SINGLE);
    }
    QVERIFY(underWay);
    QVERIFY(WaitUntil([&] {
        return !transfer.UnderWay() && !m_pDlg->LoadOverlay()->isVisible() && ScanIdle(Sim().device(0)->hostFrames());
    }, kLinkTimeoutMs, "the first transfer's end"));
    QTRY_COMPARE_WITH_TIMEOUT(DeviceMainOn(), 1, kLinkTimeoutMs);

    // The second was refused, and told.
    QStringList boxes;
    if (clear)
        boxes << QStringLiteral("清空数据将把全部输出通道恢复为默认值，是否继续？");
    boxes << PresetTransfer::BusyText();
    QCOMPARE(BoxTexts(*m_pBoxes), boxes);
    QVERIFY(!selected);
    const QList<QByteArray> frames = Sim().device(0)->hostFrames();
    QCOMPARE(SlotReads(frames, kSlot), 0);
    // The first ended whole, and no other records were written.
    const SimState device = Sim().device(0)->state();
    QCOMPARE(RecordWrites(frames), (clear ? 1 : 1 + kStoredGroups) * kOutputChannels);
    for (int ch = 0; ch < kOutputChannels; ++ch) {
        QCOMPARE(OutputBytes(g_CurGroup, ch), SimOutput(device, 0, ch));
        if (clear) {
            QCOMPARE(int(quint8(SimOutput(device, 0, ch).at(kMarkerOffset))), int(LOCK_MARKER_UNLOCKED));
            continue;
        }
        QCOMPARE(SimOutput(device, 0, ch), Pattern(ch, 3));
        for (int k = 1; k <= kStoredGroups; ++k)
            QCOMPARE(SimOutput(device, k, ch), Pattern(ch, 29 + k));
    }
    QCOMPARE(bool(g_bDataLocked), false);
    QCOMPARE(m_pDlg->CurEffName(), clear ? nameBefore : QStringLiteral("Whole"));
    std::lock_guard<std::mutex> lock(g_ImageMutex);
    QCOMPARE(int(g_SYSData.nCurPGGroup), clear ? slotBefore : 0);
    QCOMPARE(int(g_SentSYSData.nCurPGGroup), clear ? slotBefore : 0);
    QVERIFY(!g_bTransferPending && !g_bReqDownPresetFile && !g_bReqUpMCUPreset);
}

QTEST_MAIN(TestPresetsMainDialog)
#include "test_presets_main_dialog.moc"
