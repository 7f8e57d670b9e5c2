// The preset windows over the connected main dialog: the file menu, the slot
// dialog in both modes with the name dialog, the data lock and the source
// presets, each opened the way the user opens it.

#include "app/screens/ScreenScene.h"
#include "presets/EncryPwd_Dlg.h"
#include "presets/MCUPreset_Load_Save_Dlg.h"
#include "presets/PresetFileBtn.h"
#include "presets/SaveDlg.h"
#include "presets/SourcePresetDialog.h"
#include "widgets/myPushButton.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QTimer>

#include <memory>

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

// The menu as it is while no device is linked: the device entries are
// disabled, as a disconnect leaves them, and enabled again once it closes.
void unlinkedFileMenu(SceneContext &scene)
{
    PresetFileBtn *button = scene.find<PresetFileBtn>("QB_File_Menu");
    if (!button)
        return;
    button->setUSBActionsEnabled(false);
    auto restore = std::make_shared<QMetaObject::Connection>();
    *restore = QObject::connect(button->menu(), &QMenu::aboutToHide, button, [button, restore] {
        QObject::disconnect(*restore);
        button->setUSBActionsEnabled(true);
    });
    fileMenu(scene);
}

void slotRecall(SceneContext &scene)
{
    TriggerLater(scene, PresetFileBtn::ENTRY_LOAD_MCU);
    scene.readyWhen([] { return VisibleWindow<MCUPreset_Load_Save_Dlg>() != nullptr; });
}

void slotName(SceneContext &scene)
{
    TriggerLater(scene, PresetFileBtn::ENTRY_SAVE_MCU);
    // Once the slot dialog shows, a slot is clicked: the name dialog opens.
    auto *poll = new QTimer(scene.mainDialog());
    QObject::connect(poll, &QTimer::timeout, poll, [poll] {
        MCUPreset_Load_Save_Dlg *slotDialog = VisibleWindow<MCUPreset_Load_Save_Dlg>();
        if (!slotDialog)
            return;
        poll->deleteLater();
        poll->stop();
        QTimer::singleShot(0, slotDialog->presetButtons().at(kStoreSlot - 1), &QAbstractButton::click);
    });
    poll->start(10);
    scene.readyWhen([] { return VisibleWindow<SaveDlg>() != nullptr; });
}

void dataLock(SceneContext &scene)
{
    scene.clickLater(scene.find<QAbstractButton>("QBtn_Encry"));
    scene.readyWhen([] { return VisibleWindow<EncryPwd_Dlg>() != nullptr; });
}

void sourcePresets(SceneContext &scene)
{
    QPointer<Tovrin> mainDlg = scene.mainDialog();
    QTimer::singleShot(0, mainDlg, [mainDlg] { QMetaObject::invokeMethod(mainDlg, "Slot_OpenSourcePresetDlg"); });
    scene.readyWhen([] { return VisibleWindow<SourcePresetDialog>() != nullptr; });
}

const ScreenSceneRegistration fileMenuScene("presets-file-menu", fileMenu);
const ScreenSceneRegistration unlinkedFileMenuScene("presets-file-menu-unlinked", unlinkedFileMenu);
const ScreenSceneRegistration slotRecallScene("presets-slots-recall", slotRecall);
const ScreenSceneRegistration slotNameScene("presets-slot-name", slotName);
const ScreenSceneRegistration dataLockScene("presets-lock", dataLock);
const ScreenSceneRegistration sourcePresetsScene("presets-source-presets", sourcePresets);

} // namespace
