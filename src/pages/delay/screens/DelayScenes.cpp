// The delay page in the main dialog with link groups set on its strips, the
// question of its clear-links button, and the input sensitivity window.

#include "app/screens/ScreenScene.h"
#include "pages/delay/DelayForm.h"
#include "pages/delay/SensitivityDialog.h"
#include "pages/delay/SingleDelayForm.h"
#include "widgets/myPushButton.h"

#include <QAbstractButton>
#include <QApplication>

namespace {
void showDelayPage(SceneContext &scene)
{
    scene.click(scene.find<QAbstractButton>("QBtn_delay_gui"));
}

// CH1, CH3 and CH6 in group A, CH2 and CH4 in group C: the current channel's
// group marks its strips and speakers.
void delayGroups(SceneContext &scene)
{
    showDelayPage(scene);
    auto *page = scene.find<DelayForm>("DelayForm");
    if (!page)
        return;
    const struct {
        int channel, group;
    } joins[] = {{0, 1}, {2, 1}, {5, 1}, {1, 3}, {3, 3}};
    for (const auto &join : joins)
        scene.click(page->DelayStrip(join.channel)->groupButtons().at(join.group - 1));
    scene.readyWhen([page] { return page->DelayStrip(5)->isSelected() && !page->DelayStrip(1)->isSelected(); });
}

void clearLinksQuestion(SceneContext &scene)
{
    showDelayPage(scene);
    auto *page = scene.find<DelayForm>("DelayForm");
    if (!page)
        return;
    scene.clickLater(page->findChild<QAbstractButton *>(QStringLiteral("QBtn_Reset_Link")));
    scene.readyWhen([] {
        QWidget *modal = QApplication::activeModalWidget();
        return modal && modal->inherits("QMsgBox");
    });
}

void sensitivityWindow(SceneContext &scene)
{
    showDelayPage(scene);
    scene.mainDialog()->On_Open_LMD_Dlg();
    scene.readyWhen([] {
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (qobject_cast<SensitivityDialog *>(top) && top->isVisible())
                return true;
        }
        return false;
    });
}

const ScreenSceneRegistration groups("delay-groups", delayGroups);
const ScreenSceneRegistration clearLinks("delay-clear-links-question", clearLinksQuestion);
const ScreenSceneRegistration sensitivity("delay-sensitivity", sensitivityWindow);
} // namespace
