// The main dialog on each of its pages, reached through the navigation row.

#include "app/screens/ScreenScene.h"

#include <QAbstractButton>

namespace {
// Clicks the named navigation button and holds the shot until the main dialog reports that page as
// current; a missing button fails the scene through find.
void showPage(SceneContext &scene, const char *button, int page)
{
    scene.click(scene.find<QAbstractButton>(button));
    Tovrin *mainDlg = scene.mainDialog();
    scene.readyWhen([mainDlg, page] { return mainDlg->CurrentPage() == page; });
}

void eqPage(SceneContext &scene)
{
    showPage(scene, "QBtn_home_gui", Tovrin::PAGE_EQ);
}

void delayPage(SceneContext &scene)
{
    showPage(scene, "QBtn_delay_gui", Tovrin::PAGE_DELAY);
}

void mixerPage(SceneContext &scene)
{
    showPage(scene, "QBtn_mixer_gui", Tovrin::PAGE_MIXER);
}

// Each registration adds its scene to the screens tool under that name; a name registered twice
// ends the program.
const ScreenSceneRegistration eqScene("main-eq", eqPage);
const ScreenSceneRegistration delayScene("main-delay", delayPage);
const ScreenSceneRegistration mixerScene("main-mixer", mixerPage);
} // namespace
