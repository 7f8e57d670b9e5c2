// The mixer page, the source strip and the advanced dialog in the running
// main dialog: the cover after the high-level count changes, the source list
// open, and the question before a low-level source takes inputs 11 and 12.

#include "app/screens/ScreenScene.h"
#include "model/Model.h"
#include "pages/mixer/AdvDlg.h"
#include "pages/mixer/InputSourceDlg.h"
#include "widgets/ComBoxBtn.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTimer>

#include <mutex>

namespace {
constexpr int kLowLevelIndex = 1;

void showMixerPage(SceneContext &scene)
{
    scene.click(scene.find<QAbstractButton>("QBtn_mixer_gui"));
}

void setHighLevelCount(Tovrin *mainDlg, int hiNum)
{
    {
        std::lock_guard<std::mutex> lock(g_ImageMutex);
        g_SYSData.nHiNum = static_cast<quint8>(hiNum);
    }
    mainDlg->UpdateAdvDlg();
    mainDlg->UpdateSourceState();
}

AdvDlg *openAdvancedDialog(Tovrin *mainDlg)
{
    mainDlg->OpenAdvancedDlg();
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *adv = qobject_cast<AdvDlg *>(w))
            return adv;
    }
    return nullptr;
}

// Twelve high-level inputs chosen in the advanced dialog: the cover moves to
// the low-level rows and the note under the choice says so.
void advancedTwelve(SceneContext &scene)
{
    Tovrin *mainDlg = scene.mainDialog();
    showMixerPage(scene);
    setHighLevelCount(mainDlg, 0);
    AdvDlg *adv = openAdvancedDialog(mainDlg);
    if (!adv) {
        scene.fail(QStringLiteral("the advanced dialog did not open"));
        return;
    }
    adv->move(mainDlg->geometry().center() - adv->rect().center());
    adv->HiNumCombo()->setCurrentIndex(1);
    scene.readyWhen([adv] { return adv->isVisible() && adv->HiNumCombo()->currentIndex() == 1; });
}

void sourceList(SceneContext &scene)
{
    auto *strip = scene.find<InputSourceDlg>("widget_inputsource");
    if (!strip)
        return;
    strip->MainSourceCombo()->showPopup();
    scene.readyWhen([] { return QApplication::activePopupWidget() != nullptr; });
}

void lowLevelQuestion(SceneContext &scene)
{
    Tovrin *mainDlg = scene.mainDialog();
    auto *strip = scene.find<InputSourceDlg>("widget_inputsource");
    if (!strip)
        return;
    showMixerPage(scene);
    setHighLevelCount(mainDlg, 1);
    strip->InitSourceData();
    // The question runs its own event loop: choose once the scene returned.
    ComBoxBtn *combo = strip->MainSourceCombo();
    QTimer::singleShot(0, combo, [combo] { combo->setCurrentIndex(kLowLevelIndex); });
    scene.readyWhen([] {
        QWidget *modal = QApplication::activeModalWidget();
        return modal && modal->inherits("QMsgBox");
    });
}

const ScreenSceneRegistration twelve("mixer-advanced-twelve", advancedTwelve);
const ScreenSceneRegistration list("mixer-source-list", sourceList);
const ScreenSceneRegistration question("mixer-source-lowlevel-question", lowLevelQuestion);
} // namespace
