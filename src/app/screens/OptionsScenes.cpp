// The options menu and the windows it opens: About, the firmware dialog and
// the progress window of an upgrade.

#include "app/OptionsMenuBtn.h"
#include "app/screens/ScreenScene.h"
#include "device/UpgradeProcessDlg.h"
#include "model/DeviceGlobals.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMenu>
#include <QTimer>

namespace {
enum Entry { ENTRY_UPGRADE = 3, ENTRY_ABOUT = 6 };
constexpr int kProgressTotal = 400;
constexpr int kProgressShown = 183;

bool modalIs(const char *className)
{
    QWidget *modal = QApplication::activeModalWidget();
    return modal && modal->inherits(className);
}

// The entry's window runs its own event loop: trigger it once the scene returned.
void openEntry(SceneContext &scene, int entry, const char *window)
{
    OptionsMenuBtn *menu = scene.find<OptionsMenuBtn>("QB_Option_Menu");
    if (!menu)
        return;
    QAction *action = menu->Menu()->actions().value(entry);
    QTimer::singleShot(0, action, &QAction::trigger);
    scene.readyWhen([window] { return modalIs(window); });
}

void optionsMenu(SceneContext &scene)
{
    scene.clickLater(scene.find<QAbstractButton>("QB_Option_Menu"));
    scene.readyWhen([] { return QApplication::activePopupWidget() != nullptr; });
}

void aboutDialog(SceneContext &scene)
{
    openEntry(scene, ENTRY_ABOUT, "AboutDlg");
}

void firmwareDialog(SceneContext &scene)
{
    openEntry(scene, ENTRY_UPGRADE, "UpgradeDlg");
}

void upgradeProgress(SceneContext &scene)
{
    g_nHexPacketTotal = kProgressTotal;
    auto *progress = new UpgradeProcessDlg;
    progress->setAttribute(Qt::WA_DeleteOnClose);
    for (int n : {1, 2, 3, kProgressShown})
        progress->setPersent(n);
    progress->show();
    scene.readyWhen([progress] { return progress->isVisible(); });
}

const ScreenSceneRegistration menuScene("options-menu", optionsMenu);
const ScreenSceneRegistration aboutScene("options-about", aboutDialog);
const ScreenSceneRegistration firmwareScene("options-firmware", firmwareDialog);
const ScreenSceneRegistration progressScene("options-upgrade-progress", upgradeProgress);
} // namespace
