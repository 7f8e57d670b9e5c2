// The preset windows over the connected main dialog: the file menu and its
// file choosers, the slot dialog in both modes with the name dialog and the
// delete question, the data lock both ways and the source presets, each opened
// the way the user opens it.

#include "app/USBTempForm.h"
#include "app/screens/ScreenScene.h"
#include "device/UsbFrame.h"
#include "model/Model.h"
#include "presets/EncryPwd_Dlg.h"
#include "presets/MCUPreset_Load_Save_Dlg.h"
#include "presets/PresetFileBtn.h"
#include "presets/PresetFileMask.h"
#include "presets/SaveDlg.h"
#include "presets/SourcePresetDialog.h"
#include "sim/SimDevice.h"
#include "sim/SimFault.h"
#include "sim/SimLayout.h"
#include "sim/SimRegistry.h"
#include "sim/SimState.h"
#include "widgets/LoadDisplayDlg.h"
#include "widgets/myPushButton.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>

namespace {

constexpr int kStoreSlot = 2;

template <class T>
T *VisibleWindow()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *window = qobject_cast<T *>(w); window && window->isVisible())
            return window;
    }
    return nullptr;
}

// Entries whose windows run their own event loop are triggered once the
// scene has returned.
void TriggerLater(SceneContext &scene, int entry)
{
    PresetFileBtn *button = scene.find<PresetFileBtn>("QB_File_Menu");
    if (!button)
        return;
    QAction *action = button->menu()->actions().value(entry);
    QTimer::singleShot(0, action, &QAction::trigger);
}

void fileMenu(SceneContext &scene)
{
    scene.clickLater(scene.find<QAbstractButton>("QB_File_Menu"));
    scene.readyWhen([] { return qobject_cast<QMenu *>(QApplication::activePopupWidget()) != nullptr; });
}

// Runs `action` once `ready` holds: for windows that open inside another's
// event loop, and for a window manager that activates them in its own time.
void Once(SceneContext &scene, std::function<bool()> ready, std::function<void()> action)
{
    auto *poll = new QTimer(scene.mainDialog());
    QObject::connect(poll, &QTimer::timeout, poll, [poll, ready, action] {
        if (!ready())
            return;
        poll->deleteLater();
        poll->stop();
        action();
    });
    poll->start(10);
}

// The window as the end of a link leaves it: no link, and no temperature once
// the display's hold of the last reading has run out.
std::function<bool()> UnlinkShown(SceneContext &scene)
{
    const QPointer<myPushButton> linkButton = scene.find<myPushButton>("QBtn_LinkUSB");
    const QPointer<USBTempForm> temperature = scene.find<USBTempForm>("widget_USBTemp");
    return [linkButton, temperature] {
        return !g_bConnected && linkButton && !linkButton->isCheckedState() && temperature
            && temperature->temperature() == 0;
    };
}

// The menu as it is once the device has gone: it is unplugged, and the menu
// opens when the window shows no link and the notice of its end has gone.
// The device is plugged in again once the menu has closed.
void unlinkedFileMenu(SceneContext &scene)
{
    SimDevice *device = SimRegistry::instance().device(0);
    PresetFileBtn *menuButton = scene.find<PresetFileBtn>("QB_File_Menu");
    if (!device || !menuButton)
        return scene.fail(QStringLiteral("no device to unplug"));
    device->unplug();
    SceneContext *context = &scene;
    const auto unlinkShown = [unlinked = UnlinkShown(scene)] {
        return unlinked() && !QApplication::activeModalWidget();
    };
    Once(scene, unlinkShown, [context, menuButton] {
        auto plugIn = std::make_shared<QMetaObject::Connection>();
        *plugIn = QObject::connect(menuButton->menu(), &QMenu::aboutToHide, menuButton, [plugIn] {
            QObject::disconnect(*plugIn);
            if (SimDevice *gone = SimRegistry::instance().device(0))
                gone->plug();
        });
        context->clickLater(menuButton);
    });
    scene.readyWhen([] { return qobject_cast<QMenu *>(QApplication::activePopupWidget()) != nullptr; });
}

bool FileChooserOpen()
{
    QWidget *modal = QApplication::activeModalWidget();
    return modal && modal->inherits("QFileDialog");
}

// The program's choosers open in a folder of preset files of their own, as
// an installer's folder of customers' tunings would be, not in the home
// folder of whoever makes the screens; the files carry one fixed date, so
// that every shot of the folder is the same.
void ChooseInPresetFolder()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    const QString folder = QDir::tempPath() + QStringLiteral("/zelk-dsp-presets");
    QDir().mkpath(folder);
    const struct
    {
        const char *name;
        int bytes;
    } files[] = {{"Golf 1.4 TSI.jssh", 48 * 1024}, {"Passat B8 front stage.jssh", 51 * 1024},
                 {"customer 0417, all presets.jsah", 337 * 1024}};
    const QDateTime saved(QDate(2024, 3, 14), QTime(16, 20));
    for (const auto &f : files) {
        QFile file(folder + QLatin1Char('/') + QString::fromUtf8(f.name));
        if (file.size() != f.bytes && file.open(QIODevice::WriteOnly)) {
            file.write(QByteArray(f.bytes, '\0'));
            file.close();
        }
        if (file.open(QIODevice::ReadWrite))
            file.setFileTime(saved, QFileDevice::FileModificationTime);
    }
    auto program = std::make_shared<PresetFileBtn::FileChooser>();
    *program = PresetFileBtn::SetFileChooser([program, folder](QWidget *parent, const PresetFileBtn::FileRequest &request) {
        PresetFileBtn::FileRequest inFolder = request;
        inFolder.directory = folder;
        return (*program)(parent, inFolder);
    });
}

void openFileChooser(SceneContext &scene)
{
    ChooseInPresetFolder();
    TriggerLater(scene, PresetFileBtn::ENTRY_OPEN_SINGLE);
    scene.readyWhen(FileChooserOpen);
}

void saveCompleteChooser(SceneContext &scene)
{
    ChooseInPresetFolder();
    TriggerLater(scene, PresetFileBtn::ENTRY_SAVE_ALL);
    scene.readyWhen(FileChooserOpen);
}

void slotRecall(SceneContext &scene)
{
    TriggerLater(scene, PresetFileBtn::ENTRY_LOAD_MCU);
    scene.readyWhen([] { return VisibleWindow<MCUPreset_Load_Save_Dlg>() != nullptr; });
}

template <class T>
void OnceVisible(SceneContext &scene, std::function<void(T *)> action)
{
    Once(scene, [] { return VisibleWindow<T>() != nullptr; }, [action] { action(VisibleWindow<T>()); });
}

void slotStore(SceneContext &scene)
{
    TriggerLater(scene, PresetFileBtn::ENTRY_SAVE_MCU);
    scene.readyWhen([] { return VisibleWindow<MCUPreset_Load_Save_Dlg>() != nullptr; });
}

void slotName(SceneContext &scene)
{
    TriggerLater(scene, PresetFileBtn::ENTRY_SAVE_MCU);
    // Once the slot dialog shows, a slot is clicked: the name dialog opens.
    OnceVisible<MCUPreset_Load_Save_Dlg>(scene, [](MCUPreset_Load_Save_Dlg *slotDialog) {
        QTimer::singleShot(0, slotDialog->presetButtons().at(kStoreSlot - 1), &QAbstractButton::click);
    });
    scene.readyWhen([] { return VisibleWindow<SaveDlg>() != nullptr; });
}

// A right click on a slot of the recall dialog asks before it deletes.
void slotDeleteQuestion(SceneContext &scene)
{
    TriggerLater(scene, PresetFileBtn::ENTRY_LOAD_MCU);
    // The slot takes the focus of the press only in the active window.
    SceneContext *context = &scene;
    OnceVisible<MCUPreset_Load_Save_Dlg>(scene, [context](MCUPreset_Load_Save_Dlg *found) {
        const QPointer<MCUPreset_Load_Save_Dlg> slotDialog = found;
        slotDialog->activateWindow();
        Once(*context, [slotDialog] { return !slotDialog || slotDialog->isActiveWindow(); }, [slotDialog] {
            if (!slotDialog)
                return;
            myPushButton *slot = slotDialog->presetButtons().at(kStoreSlot - 1);
            slot->setFocus(Qt::MouseFocusReason);
            const QPoint at = slot->mapTo(slotDialog, slot->rect().center());
            QMouseEvent press(QEvent::MouseButtonPress, at, slotDialog->mapToGlobal(at), Qt::RightButton,
                              Qt::RightButton, Qt::NoModifier);
            QApplication::sendEvent(slotDialog, &press);
        });
    });
    scene.readyWhen([] {
        QWidget *modal = QApplication::activeModalWidget();
        return modal && modal->inherits("QMsgBox");
    });
}

void dataLock(SceneContext &scene)
{
    scene.clickLater(scene.find<QAbstractButton>("QBtn_Encry"));
    scene.readyWhen([] { return VisibleWindow<EncryPwd_Dlg>() != nullptr; });
}

// The lock dialog of locked data, over the cover of the locked main dialog.
// The data is unlocked again once the dialog has closed.
void unlockDialog(SceneContext &scene)
{
    const QPointer<Tovrin> mainDlg = scene.mainDialog();
    const auto setLocked = [mainDlg](bool locked) {
        {
            std::lock_guard<std::mutex> lock(g_ImageMutex);
            SetLockMarkers(locked);
        }
        if (mainDlg)
            mainDlg->UpdateAllPages(false);
    };
    setLocked(true);
    scene.clickLater(scene.find<QAbstractButton>("QBtn_Encry"));
    OnceVisible<EncryPwd_Dlg>(scene, [setLocked](EncryPwd_Dlg *dialog) {
        QObject::connect(dialog, &QDialog::finished, dialog, [setLocked] { setLocked(false); });
    });
    scene.readyWhen([] {
        EncryPwd_Dlg *dialog = VisibleWindow<EncryPwd_Dlg>();
        return dialog && dialog->isLockedState();
    });
}

// A lock asked for once the device has gone: the dialog says that no device
// is connected and stays, over a window that shows no lock. The device is
// plugged in again once the dialog has closed.
void lockUnlinked(SceneContext &scene)
{
    SimDevice *device = SimRegistry::instance().device(0);
    QAbstractButton *lockButton = scene.find<QAbstractButton>("QBtn_Encry");
    if (!device || !lockButton)
        return scene.fail(QStringLiteral("no device to unplug"));
    device->unplug();
    SceneContext *context = &scene;
    const auto unlinkShown = [unlinked = UnlinkShown(scene)] {
        return unlinked() && !QApplication::activeModalWidget();
    };
    Once(scene, unlinkShown, [context, lockButton] { context->clickLater(lockButton); });
    OnceVisible<EncryPwd_Dlg>(scene, [](EncryPwd_Dlg *dialog) {
        QObject::connect(dialog, &QDialog::finished, [] {
            if (SimDevice *gone = SimRegistry::instance().device(0))
                gone->plug();
        });
        dialog->findChild<QLineEdit *>(QStringLiteral("QEdit_Encry"))->setText(QStringLiteral("Gate42"));
        QTimer::singleShot(0, dialog->findChild<QAbstractButton *>(QStringLiteral("QB_next")), &QAbstractButton::click);
    });
    scene.readyWhen([] {
        QWidget *modal = QApplication::activeModalWidget();
        return modal && modal->inherits("QMsgBox") && VisibleWindow<EncryPwd_Dlg>() != nullptr;
    });
}

void sourcePresets(SceneContext &scene)
{
    QPointer<Tovrin> mainDlg = scene.mainDialog();
    QTimer::singleShot(0, mainDlg, [mainDlg] { mainDlg->Slot_OpenSourcePresetDlg(); });
    scene.readyWhen([] { return VisibleWindow<SourcePresetDialog>() != nullptr; });
}

// The file chooser answers with `path` once; then the chooser in force
// before, the preset folder's of a scene before included, is back.
void ChooseOnce(const QString &path)
{
    auto before = std::make_shared<PresetFileBtn::FileChooser>();
    *before = PresetFileBtn::SetFileChooser([path, before](QWidget *, const PresetFileBtn::FileRequest &) {
        QTimer::singleShot(0, [before] { PresetFileBtn::SetFileChooser(*before); });
        return path;
    });
}

// A preset file as the program writes it, with output 1's eighth record byte
// set to 1000: opening it says which value no field can hold.
// A file the program writes from the image, with one element changed.
bool WriteEditedFile(const QString &path, bool single, const std::function<bool(QJsonObject &root)> &edit)
{
    QByteArray bytes = PresetDocument().BuildPresetBytes(single);
    PresetFileMask(bytes);
    QJsonObject root = QJsonDocument::fromJson(bytes).object();
    if (!edit(root))
        return false;
    QByteArray edited = QJsonDocument(root).toJson(QJsonDocument::Compact);
    PresetFileMask(edited);
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(edited) == edited.size();
}

// CH1's eighth byte 1000: no byte at all.
bool WriteFileWithAWrongValue(const QString &path)
{
    return WriteEditedFile(path, true, [](QJsonObject &root) {
        QJsonObject data = root.value(QStringLiteral("data")).toObject();
        QJsonObject output = data.value(QStringLiteral("output")).toObject();
        QJsonArray records = output.value(QStringLiteral("output")).toArray();
        QJsonArray first = records.at(0).toArray();
        if (first.size() < 8)
            return false;
        first[7] = 1000;
        records[0] = first;
        output[QStringLiteral("output")] = records;
        data[QStringLiteral("output")] = output;
        root[QStringLiteral("data")] = data;
        return true;
    });
}

// The low-level inputs' master volume past +6 dB: a system field that
// names its source.
bool WriteFileWithAWrongSystemValue(const QString &path)
{
    return WriteEditedFile(path, false, [](QJsonObject &root) {
        QJsonArray system = root.value(QStringLiteral("system")).toArray();
        const int byte = int(offsetof(SYSData, nMainVol)) + SRC_LOWLEVEL;
        if (system.size() <= byte)
            return false;
        system[byte] = kMainVolMax + 1;
        root[QStringLiteral("system")] = system;
        return true;
    });
}

bool RefusalShown()
{
    QWidget *modal = QApplication::activeModalWidget();
    return modal && modal->inherits("QMsgBox");
}

void refusedFile(SceneContext &scene)
{
    const QString path = QDir::temp().filePath(QStringLiteral("zelk-screens-refused.jssh"));
    if (!WriteFileWithAWrongValue(path))
        return scene.fail(QStringLiteral("no preset file to refuse"));
    ChooseOnce(path);
    TriggerLater(scene, PresetFileBtn::ENTRY_OPEN_SINGLE);
    scene.readyWhen(RefusalShown);
}

void refusedSystemValue(SceneContext &scene)
{
    const QString path = QDir::temp().filePath(QStringLiteral("zelk-screens-refused.jsah"));
    if (!WriteFileWithAWrongSystemValue(path))
        return scene.fail(QStringLiteral("no complete preset file to refuse"));
    ChooseOnce(path);
    TriggerLater(scene, PresetFileBtn::ENTRY_OPEN_ALL);
    scene.readyWhen(RefusalShown);
}

// The low-level inputs' master volume past +6 dB, as the device reports
// it: the complete save would write a file its load refuses, so it writes
// none and says why. Device and image get their own volume back once the
// box has gone.
void refusedSave(SceneContext &scene)
{
    SimDevice *device = SimRegistry::instance().device(0);
    if (!device)
        return scene.fail(QStringLiteral("no device to report the volume"));
    const int byte = SimLayout::kSysMainVolume + SRC_LOWLEVEL;
    SimState state = device->state();
    const char held = state.sys[byte];
    state.sys[byte] = char(kMainVolMax + 1);
    device->setState(state);
    {
        std::lock_guard<std::mutex> lock(g_ImageMutex);
        g_SYSData.nMainVol[SRC_LOWLEVEL] = kMainVolMax + 1;
        g_SentSYSData.nMainVol[SRC_LOWLEVEL] = kMainVolMax + 1;
    }
    ChooseOnce(QDir::temp().filePath(QStringLiteral("zelk-screens-refused-save.jsah")));
    TriggerLater(scene, PresetFileBtn::ENTRY_SAVE_ALL);
    Once(scene, RefusalShown, [byte, held] {
        QObject::connect(QApplication::activeModalWidget(), &QObject::destroyed, [byte, held] {
            if (SimDevice *shown = SimRegistry::instance().device(0)) {
                SimState back = shown->state();
                back.sys[byte] = held;
                shown->setState(back);
            }
            std::lock_guard<std::mutex> lock(g_ImageMutex);
            g_SYSData.nMainVol[SRC_LOWLEVEL] = quint8(held);
            g_SentSYSData.nMainVol[SRC_LOWLEVEL] = quint8(held);
        });
    });
    scene.readyWhen(RefusalShown);
    // The shade of the reads stays above every window until it has faded.
    scene.readyWhen([] { return VisibleWindow<LoadDisplayDlg>() == nullptr; });
}

// CH12's high-pass at 65535 Hz in the current set, as the connect's read
// of a device holding it leaves the image: the single save writes nothing
// and says why. The image gets its own frequency back once the box has gone.
void refusedSingleSave(SceneContext &scene)
{
    constexpr int kChannel = kOutputChannels - 1;
    constexpr std::uint16_t kNoCrossover = 65535;
    std::uint16_t held = 0;
    {
        std::lock_guard<std::mutex> lock(g_ImageMutex);
        held = g_CurGroup.output[kChannel].hlp.nHiFreq;
        g_CurGroup.output[kChannel].hlp.nHiFreq = kNoCrossover;
        g_SentGroup.output[kChannel].hlp.nHiFreq = kNoCrossover;
    }
    ChooseOnce(QDir::temp().filePath(QStringLiteral("zelk-screens-refused-save.jssh")));
    TriggerLater(scene, PresetFileBtn::ENTRY_SAVE_SINGLE);
    Once(scene, RefusalShown, [held] {
        QObject::connect(QApplication::activeModalWidget(), &QObject::destroyed, [held] {
            std::lock_guard<std::mutex> lock(g_ImageMutex);
            g_CurGroup.output[kChannel].hlp.nHiFreq = held;
            g_SentGroup.output[kChannel].hlp.nHiFreq = held;
        });
    });
    scene.readyWhen(RefusalShown);
}

bool BoxShown(QString text)
{
    QWidget *modal = QApplication::activeModalWidget();
    if (!modal || !modal->inherits("QMsgBox"))
        return false;
    // The box breaks its text into lines, at a space where there is one.
    static const QRegularExpression blanks(QStringLiteral("\\s"));
    text.remove(blanks);
    const QList<QLabel *> labels = modal->findChildren<QLabel *>();
    return std::any_of(labels.begin(), labels.end(),
                       [&text](QLabel *label) { return QString(label->text()).remove(blanks) == text; });
}

bool CutOffBoxShown()
{
    return BoxShown(PresetTransfer::CutOffText(PresetTransfer::FILE_COMPLETE));
}

// A second complete file chosen within the first one's half second: the
// notice that a transfer is under way. The device answers the load's mute
// late, so that the load waits behind it and its shade stays off the shot.
void transferBusy(SceneContext &scene)
{
    constexpr int kMuteAnsweredAfterMs = 3000;
    SimDevice *device = SimRegistry::instance().device(0);
    const QString path = QDir::temp().filePath(QStringLiteral("zelk-screens-busy.jsah"));
    if (!device || !PresetDocument().SavePresetFile(path, false)) {
        scene.fail(QStringLiteral("no device or no file for the load under way"));
        return;
    }
    // Both choices come before the chooser is the user's again.
    ChooseOnce(path);
    device->armFault(SimFault::make(SimFault::Kind::StallRead, CMD_WRITE, BLOCK_SYS, SYS_OUTCTRL, 1,
                                    kMuteAnsweredAfterMs));
    TriggerLater(scene, PresetFileBtn::ENTRY_OPEN_ALL);
    TriggerLater(scene, PresetFileBtn::ENTRY_OPEN_ALL);
    scene.readyWhen([] { return BoxShown(PresetTransfer::BusyText()); });
}

// A complete file chosen and the device gone after the tenth record of stored
// group 2: the link's notice, then that the load did not finish. The device
// is plugged in again once the box has gone. Named to run last, after every
// scene that needs the device.
void transferCutOff(SceneContext &scene)
{
    SimDevice *device = SimRegistry::instance().device(0);
    const QString path = QDir::temp().filePath(QStringLiteral("zelk-screens-cut-off.jsah"));
    if (!device || !PresetDocument().SavePresetFile(path, false)) {
        scene.fail(QStringLiteral("no device or no file for the cut-off load"));
        return;
    }
    ChooseOnce(path);
    constexpr int kRecordsBeforeTheCut = 2 * kOutputChannels + 10;
    device->armFault(SimFault::make(SimFault::Kind::Unplug, CMD_WRITE, BLOCK_OUTPUT,
                                    SimFault::kAny, kRecordsBeforeTheCut + 1));
    TriggerLater(scene, PresetFileBtn::ENTRY_OPEN_ALL);
    Once(scene, CutOffBoxShown, [] {
        QObject::connect(QApplication::activeModalWidget(), &QObject::destroyed, [] {
            if (SimDevice *gone = SimRegistry::instance().device(0))
                gone->plug();
        });
    });
    scene.readyWhen(CutOffBoxShown);
    scene.readyWhen(UnlinkShown(scene));
}

const ScreenSceneRegistration fileMenuScene("presets-file-menu", fileMenu);
const ScreenSceneRegistration unlinkedFileMenuScene("presets-file-menu-unlinked", unlinkedFileMenu);
const ScreenSceneRegistration openChooserScene("presets-file-open-chooser", openFileChooser);
const ScreenSceneRegistration refusedFileScene("presets-file-refused", refusedFile);
const ScreenSceneRegistration refusedSystemScene("presets-file-refused-system", refusedSystemValue);
const ScreenSceneRegistration refusedSaveScene("presets-file-save-refused", refusedSave);
const ScreenSceneRegistration refusedSingleSaveScene("presets-file-save-refused-single", refusedSingleSave);
const ScreenSceneRegistration saveCompleteChooserScene("presets-file-save-complete-chooser", saveCompleteChooser);
const ScreenSceneRegistration slotRecallScene("presets-slots-recall", slotRecall);
const ScreenSceneRegistration slotStoreScene("presets-slots-store", slotStore);
const ScreenSceneRegistration slotNameScene("presets-slot-name", slotName);
const ScreenSceneRegistration slotDeleteScene("presets-slot-delete-question", slotDeleteQuestion);
const ScreenSceneRegistration dataLockScene("presets-lock", dataLock);
const ScreenSceneRegistration unlockScene("presets-lock-unlock", unlockDialog);
const ScreenSceneRegistration lockUnlinkedScene("presets-lock-unlinked", lockUnlinked);
const ScreenSceneRegistration sourcePresetsScene("presets-source-presets", sourcePresets);
const ScreenSceneRegistration transferBusyScene("presets-transfer-busy", transferBusy);
const ScreenSceneRegistration transferCutOffScene("presets-transfer-cut-off", transferCutOff);

} // namespace
