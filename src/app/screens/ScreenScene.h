#pragma once

// Screen scenes: states of the real main dialog, on the simulated device
// under a virtual display, shot in Chinese, English and Japanese.
//
// `make screens` starts the program once per language (the language comes
// from the settings, as a user's would), waits until the initial read from
// the device is done, then runs every registered scene in name order: it
// calls the scene, waits until the scene's conditions hold, saves the whole
// screen (menus and dialogs included) to build/screens/<zh|en|ja>/<name>.png
// and closes the menus, dialogs and windows the scene opened. Each scene
// starts on the linked device, read again after a scene that unplugged it,
// with the pointer in the screen's corner, off every window: a scene about
// hover moves it itself.
// `make screens SCENES="delay mixer"` runs only the scenes whose names
// contain one of the words; LANGS="en" only the languages named.
//
// A folder adds scenes in a file of its own, listed in its CMakeLists.txt:
//     zelk_add_screen_scenes(screens/DelayScenes.cpp LIBS zelk_pages_delay)
// and registers them at namespace scope:
//     void delayLinkMenu(SceneContext &scene)
//     {
//         scene.click(scene.find<QAbstractButton>("QBtn_delay_gui"));
//         // The menu runs its own event loop: click once the scene returned.
//         scene.clickLater(scene.find<QAbstractButton>("QB_DelayLink"));
//         scene.readyWhen([] { return QApplication::activePopupWidget() != nullptr; });
//     }
//     const ScreenSceneRegistration delayLink("delay-link-menu", delayLinkMenu);
// Names are file names: start them with the area.

#include "app/Tovrin.h"

#include <QString>

#include <functional>

class QAbstractButton;

// What a scene sees of the running program. Nothing here waits on a real
// clock: the tool polls the conditions the scene gives.
class SceneContext
{
public:
    virtual ~SceneContext() = default;

    virtual Tovrin *mainDialog() const = 0;

    // A left click in the middle of `button`, handled before this returns.
    virtual void click(QAbstractButton *button) = 0;
    // The same click once the scene has returned: for a button whose handler
    // runs its own event loop (a menu, a dialog's exec()).
    virtual void clickLater(QAbstractButton *button) = 0;
    // The shot waits until `condition` holds as well; each call adds one.
    virtual void readyWhen(std::function<bool()> condition) = 0;
    // Marks the scene failed: it gets no shot and the run ends in failure.
    virtual void fail(const QString &why) = 0;

    // A child of the main dialog by object name; a missing one fails the scene.
    template <class T>
    T *find(const char *objectName)
    {
        T *found = mainDialog()->findChild<T *>(QString::fromLatin1(objectName));
        if (!found)
            fail(QStringLiteral("no %1 in the main dialog").arg(QLatin1String(objectName)));
        return found;
    }
};

using ScreenSceneFunction = void (*)(SceneContext &scene);

// Registers a scene with the screens tool it is compiled into.
struct ScreenSceneRegistration
{
    ScreenSceneRegistration(const char *name, ScreenSceneFunction function);
};
