// The link function dialog over the main dialog, as its slot opens it.

#include "app/screens/ScreenScene.h"
#include "pages/mixer/SetLinkDlg.h"

#include <QApplication>

namespace {
void linkFunctions(SceneContext &scene)
{
    scene.mainDialog()->Slot_OpenLinkDlg();
    scene.readyWhen([] {
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (qobject_cast<SetLinkDlg *>(top) && top->isVisible())
                return true;
        }
        return false;
    });
}

const ScreenSceneRegistration functions("mixer-link-functions", linkFunctions);
} // namespace
