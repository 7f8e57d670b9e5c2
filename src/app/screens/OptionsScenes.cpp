// The options menu and the windows it opens: About, the firmware dialog and
// its file chooser, the factory reset question, the progress window of an
// upgrade and the box that ends it.

#include "app/DeviceLink.h"
#include "app/OptionsMenuBtn.h"
#include "app/screens/ScreenScene.h"
#include "device/UpgradeProcessDlg.h"
#include "model/Constants.h"
#include "model/DeviceGlobals.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <QWindow>

namespace {
enum Entry { ENTRY_UPGRADE = 3, ENTRY_FACTORY_RESET = 4, ENTRY_ABOUT = 6 };
constexpr int kProgressTotal = 400;
constexpr int kProgressShown = 183;

bool modalIs(const char *className)
{
    QWidget *modal = QApplication::activeModalWidget();
    return modal && modal->inherits(className);
}

// The entry's window runs its own event loop: trigger it once the scene returned.
void triggerEntry(SceneContext &scene, int entry)
{
    OptionsMenuBtn *menu = scene.find<OptionsMenuBtn>("QB_Option_Menu");
    if (!menu)
        return;
    QAction *action = menu->Menu()->actions().value(entry);
    QTimer::singleShot(0, action, &QAction::trigger);
}

void openEntry(SceneContext &scene, int entry, const char *window)
{
    triggerEntry(scene, entry);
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

// The firmware dialog's browse button opens the file chooser inside the
// dialog's own event loop: it is clicked once the dialog is on the display,
// as a user sees it. Before, the window manager may still be placing it, and
// the chooser, centred over where the dialog is at that moment, would open
// in the screen's corner.
void firmwareChooser(SceneContext &scene)
{
    // The chooser opens in a folder of its own, as an installer's download
    // folder would be, not in whatever folder the screens were made from.
    const QString folder = QDir::tempPath() + QStringLiteral("/zelk-dsp-firmware");
    QDir().mkpath(folder);
    const struct
    {
        const char *name;
        int bytes;
    } files[] = {{"zelk-dsp-1.2.0.bin", 183 * 1024}, {"zelk-dsp-1.3.1.bin", 191 * 1024}, {"release-notes.txt", 2048}};
    for (const auto &f : files) {
        QFile file(folder + QLatin1Char('/') + QLatin1String(f.name));
        if (file.size() != f.bytes && file.open(QIODevice::WriteOnly))
            file.write(QByteArray(f.bytes, '\0'));
    }
    g_strHexPath = folder;
    triggerEntry(scene, ENTRY_UPGRADE);
    auto *poll = new QTimer(scene.mainDialog());
    QObject::connect(poll, &QTimer::timeout, poll, [poll] {
        if (!modalIs("UpgradeDlg") || !QApplication::activeModalWidget()->windowHandle()->isExposed())
            return;
        poll->stop();
        poll->deleteLater();
        if (auto *browse = QApplication::activeModalWidget()->findChild<QAbstractButton *>(QStringLiteral("m_bBrowse")))
            QTimer::singleShot(0, browse, &QAbstractButton::click);
    });
    poll->start(10);
    scene.readyWhen([] { return modalIs("QFileDialog"); });
}

void factoryResetQuestion(SceneContext &scene)
{
    openEntry(scene, ENTRY_FACTORY_RESET, "QMsgBox");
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

// The box the link's report of the upgrade's last step brings.
void upgradeDone(SceneContext &scene)
{
    const QPointer<DeviceLink> link = scene.mainDialog()->findChild<DeviceLink *>();
    if (!link)
        return scene.fail(QStringLiteral("no device link"));
    QTimer::singleShot(0, link, [link] { emit link->upgradeDone(); });
    scene.readyWhen([] { return modalIs("QMsgBox"); });
}

const ScreenSceneRegistration menuScene("options-menu", optionsMenu);
const ScreenSceneRegistration aboutScene("options-about", aboutDialog);
const ScreenSceneRegistration firmwareScene("options-firmware", firmwareDialog);
const ScreenSceneRegistration firmwareChooserScene("options-firmware-chooser", firmwareChooser);
const ScreenSceneRegistration factoryResetScene("options-factory-reset-question", factoryResetQuestion);
const ScreenSceneRegistration progressScene("options-upgrade-progress", upgradeProgress);
const ScreenSceneRegistration doneScene("options-upgrade-done", upgradeDone);
} // namespace
