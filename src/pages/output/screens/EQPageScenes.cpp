// The equaliser page in its looks on the running program: curves of several
// channels with a band current, the speaker-type and link menus of a strip,
// the question of the parametric/graphic switch and the output reset's choice
// behind the title band's reset button.

#include "app/screens/ScreenScene.h"
#include "model/Model.h"
#include "pages/output/gallery/DemoChannels.h"
#include "pages/output/CCFStatic.h"
#include "pages/output/CH_OutRoute.h"
#include "pages/output/Channel_LineDlg.h"
#include "pages/output/EQForm.h"
#include "widgets/myPushButton.h"

#include <QAbstractButton>
#include <QApplication>

#include <mutex>

namespace {
constexpr int kShownBand = 17;

// Clicks the home button and returns the first EQForm below the main dialog, or null when there is
// none.
EQForm *eqPage(SceneContext &scene)
{
    scene.click(scene.find<QAbstractButton>("QBtn_home_gui"));
    return scene.mainDialog()->findChild<EQForm *>();
}

// Here the image belongs to the running program, so ShapeDemoChannels runs under g_ImageMutex.
void shapeChannels()
{
    std::lock_guard<std::mutex> lock(g_ImageMutex);
    ShapeDemoChannels();
}

void curves(SceneContext &scene)
{
    EQForm *page = eqPage(scene);
    if (!page)
        return scene.fail(QStringLiteral("no equaliser page"));
    shapeChannels();
    // InitEQData reloads the page from the newly shaped image.
    page->InitEQData();
    // Channels 3 and 5 are clicked only when their button is not already checked, since a second
    // click would switch the curve off again.
    for (int ch : {3, 5}) {
        myPushButton *toggle = page->ChannelLine()->Button(ch);
        if (!toggle->isCheckedState())
            scene.click(toggle);
    }
    page->Graph()->UpdateGraph(kShownBand);
    // The scene is ready once both curves are flagged as shown.
    scene.readyWhen([] { return g_bEQMapShow[3] && g_bEQMapShow[5]; });
}

void stripMenu(SceneContext &scene, const char *button)
{
    EQForm *page = eqPage(scene);
    if (!page)
        return scene.fail(QStringLiteral("no equaliser page"));
    // clickLater is used where the click opens a popup or a dialog; readiness then waits until
    // that window is active.
    scene.clickLater(page->OutRoute(3)->findChild<QAbstractButton *>(QLatin1String(button)));
    scene.readyWhen([] { return QApplication::activePopupWidget() != nullptr; });
}

void typeMenu(SceneContext &scene)
{
    stripMenu(scene, "QB_CH_TypeName");
}

void linkMenu(SceneContext &scene)
{
    stripMenu(scene, "QB_Link");
}

void modeQuestion(SceneContext &scene)
{
    EQForm *page = eqPage(scene);
    if (!page)
        return scene.fail(QStringLiteral("no equaliser page"));
    // The parametric/graphic button asks a modal question; the scene is ready once a modal widget
    // is active.
    scene.clickLater(page->findChild<QAbstractButton *>(QStringLiteral("QBtn_PEQ_GEQ")));
    scene.readyWhen([] { return QApplication::activeModalWidget() != nullptr; });
}

void outputResetQuestion(SceneContext &scene)
{
    if (!eqPage(scene))
        return scene.fail(QStringLiteral("no equaliser page"));
    // The reset button is looked up from the scene, not from the equaliser page.
    scene.clickLater(scene.find<QAbstractButton>("QBtn_resettype"));
    scene.readyWhen([] { return QApplication::activeModalWidget() != nullptr; });
}

const ScreenSceneRegistration curvesScene("eq-curves", curves);
const ScreenSceneRegistration typeMenuScene("eq-type-menu", typeMenu);
const ScreenSceneRegistration linkMenuScene("eq-link-menu", linkMenu);
const ScreenSceneRegistration modeQuestionScene("eq-mode-question", modeQuestion);
const ScreenSceneRegistration outputResetScene("eq-output-reset-question", outputResetQuestion);
} // namespace
