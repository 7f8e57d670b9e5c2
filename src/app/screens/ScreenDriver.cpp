#include "app/screens/ScreenDriver.h"

#include "app/USBTempForm.h"
#include "model/ParamImage.h"
#include "widgets/LoadDisplayDlg.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QDir>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QToolTip>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>

namespace {
constexpr int kTickMs = 20;
// The first connect waits a second, then the initial read runs its course.
constexpr int kLinkTimeoutMs = 30000;
constexpr int kSceneTimeoutMs = 10000;
constexpr int kCloseTimeoutMs = 5000;
// Time for the last repaints to reach the display once a scene is ready.
constexpr int kSettleMs = 150;
constexpr int kMaxCloseRounds = 16;

std::map<std::string, ScreenSceneFunction> &registry()
{
    static std::map<std::string, ScreenSceneFunction> scenes;
    return scenes;
}

void say(const QString &text)
{
    std::printf("screens: %s\n", qPrintable(text));
    std::fflush(stdout);
}

QSet<QWidget *> visibleWindows()
{
    QSet<QWidget *> windows;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible())
            windows.insert(w);
    return windows;
}
} // namespace

ScreenSceneRegistration::ScreenSceneRegistration(const char *name, ScreenSceneFunction function)
{
    if (!registry().emplace(name, function).second) {
        std::fprintf(stderr, "screens: two scenes are named %s\n", name);
        std::exit(2);
    }
}

std::vector<ScreenDriver::Scene> ScreenDriver::RegisteredScenes()
{
    std::vector<Scene> scenes;
    for (const auto &[name, function] : registry())
        scenes.push_back({QString::fromStdString(name), function});
    return scenes;
}

ScreenDriver::ScreenDriver(Tovrin *mainDlg, std::vector<Scene> scenes, QString outputDir)
    : m_pMainDlg(mainDlg), m_scenes(std::move(scenes)), m_strOutputDir(std::move(outputDir))
{
    m_tick.setInterval(kTickMs);
    connect(&m_tick, &QTimer::timeout, this, &ScreenDriver::tick);
}

void ScreenDriver::start()
{
    enter(Step::WaitLink);
    m_tick.start();
}

void ScreenDriver::click(QAbstractButton *button)
{
    if (!button) {
        fail(QStringLiteral("click on a button that is not there"));
        return;
    }
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
}

void ScreenDriver::clickLater(QAbstractButton *button)
{
    if (!button) {
        fail(QStringLiteral("click on a button that is not there"));
        return;
    }
    const QPointer<QAbstractButton> target(button);
    QMetaObject::invokeMethod(
        this,
        [this, target] {
            if (target)
                click(target);
        },
        Qt::QueuedConnection);
}

void ScreenDriver::readyWhen(std::function<bool()> condition)
{
    m_conditions.push_back(std::move(condition));
}

void ScreenDriver::fail(const QString &why)
{
    if (m_strSceneFailure.isEmpty())
        m_strSceneFailure = why;
}

void ScreenDriver::tick()
{
    switch (m_step) {
    case Step::WaitLink: waitLink(); break;
    case Step::SetUp: setUpScene(); break;
    case Step::WaitReady: waitReady(); break;
    case Step::Settle: settle(); break;
    case Step::WaitClosed: waitClosed(); break;
    case Step::Done: break;
    }
}

void ScreenDriver::enter(Step step)
{
    m_step = step;
    m_stepClock.start();
}

bool ScreenDriver::timedOut(int limitMs) const
{
    return m_stepClock.elapsed() > limitMs;
}

bool ScreenDriver::IsLinkReady() const
{
    // Accepted as the program has it: the link handed its worker to the transfer.
    if (!m_pMainDlg || !g_bConnected || !m_pMainDlg->Link()->Transfer().LinkLive())
        return false;
    // The status reply that fills the temperature follows the initial read.
    const auto *temperature = m_pMainDlg->findChild<USBTempForm *>(QStringLiteral("widget_USBTemp"));
    return temperature && temperature->temperature() > 0 && !m_pMainDlg->LoadOverlay()->isVisible()
        && !QApplication::activeModalWidget();
}

void ScreenDriver::waitLink()
{
    if (IsLinkReady()) {
        say(QStringLiteral("initial read done after %1 ms").arg(m_stepClock.elapsed()));
        m_nScene = 0;
        if (m_scenes.empty())
            finish(0);
        else
            enter(Step::SetUp);
        return;
    }
    if (timedOut(kLinkTimeoutMs)) {
        std::fprintf(stderr, "screens: the initial read did not finish within %d ms\n", kLinkTimeoutMs);
        finish(1);
    }
}

// The screen's corner, which the main dialog, centred, leaves free: a pointer
// left over a window would give what lies under it a hover look nobody
// asked for. A scene about hover moves it itself.
QPoint ScreenDriver::PointerPark()
{
    return QGuiApplication::primaryScreen()->geometry().bottomRight();
}

void ScreenDriver::parkPointer()
{
    if (QCursor::pos() != PointerPark())
        QCursor::setPos(PointerPark());
}

// The display moves the pointer at once; the windows hear that it left them
// in their own time.
bool ScreenDriver::IsPointerParked() const
{
    const QSet<QWidget *> windows = visibleWindows();
    return QCursor::pos() == PointerPark()
        && std::none_of(windows.begin(), windows.end(), [](QWidget *w) { return w->underMouse(); });
}

void ScreenDriver::setUpScene()
{
    // A scene before may have taken the link down: each starts on the device
    // linked and read again, as the first does.
    parkPointer();
    if (!IsLinkReady() || !IsPointerParked()) {
        if (timedOut(kLinkTimeoutMs)) {
            std::fprintf(stderr, "screens: before scene %s, %s within %d ms\n", qPrintable(current().name),
                         IsLinkReady() ? "the pointer did not leave the windows" : "the device was not linked again",
                         kLinkTimeoutMs);
            m_failures.append(current().name);
            finish(1);
        }
        return;
    }
    m_windowsBefore = visibleWindows();
    m_conditions.clear();
    m_strSceneFailure.clear();
    m_bSetUpReturned = false;
    enter(Step::WaitReady);
    // Queued rather than called from this tick: a scene that runs an event
    // loop of its own would keep this timer from firing until it returned.
    QMetaObject::invokeMethod(this, &ScreenDriver::runScene, Qt::QueuedConnection);
}

void ScreenDriver::runScene()
{
    current().function(*this);
    m_bSetUpReturned = true;
}

bool ScreenDriver::IsSceneReady() const
{
    if (!m_bSetUpReturned)
        return false;
    for (const auto &condition : m_conditions)
        if (!condition())
            return false;
    return IsEveryNewWindowExposed();
}

// A window shown is not yet on the display: the window manager maps it and
// the display asks for its first paint in its own time, later on a busy
// machine.
bool ScreenDriver::IsEveryNewWindowExposed() const
{
    for (QWidget *w : visibleWindows()) {
        if (m_windowsBefore.contains(w) || w == m_pMainDlg)
            continue;
        const QWindow *handle = w->windowHandle();
        if (!handle || !handle->isExposed())
            return false;
    }
    return true;
}

void ScreenDriver::waitReady()
{
    if (!m_strSceneFailure.isEmpty() && m_bSetUpReturned) {
        sceneFailed(m_strSceneFailure);
        return;
    }
    if (IsSceneReady()) {
        enter(Step::Settle);
        return;
    }
    if (timedOut(kSceneTimeoutMs))
        sceneFailed(m_bSetUpReturned ? QStringLiteral("its conditions did not hold within %1 ms").arg(kSceneTimeoutMs)
                                     : QStringLiteral("it did not return within %1 ms (open menus and dialogs "
                                                      "with clickLater)")
                                           .arg(kSceneTimeoutMs));
}

void ScreenDriver::settle()
{
    if (!timedOut(kSettleMs))
        return;
    shoot();
    closeOpened();
    enter(Step::WaitClosed);
}

void ScreenDriver::shoot()
{
    QDir().mkpath(m_strOutputDir);
    const QString path = QStringLiteral("%1/%2.png").arg(m_strOutputDir, current().name);
    // Window 0 is the whole screen, so popups and dialogs show with the dialog.
    const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0);
    if (shot.isNull() || !shot.save(path))
        sceneFailed(QStringLiteral("cannot write %1").arg(path));
    else
        say(QStringLiteral("%1 -> %2").arg(current().name, path));
}

void ScreenDriver::sceneFailed(const QString &why)
{
    const QString line = QStringLiteral("scene %1 failed: %2").arg(current().name, why);
    std::fprintf(stderr, "screens: %s\n", qPrintable(line));
    m_failures.append(line);
    closeOpened();
    enter(Step::WaitClosed);
}

void ScreenDriver::closeOpened()
{
    QToolTip::hideText();
    // Menus and combo lists first: a dialog under an open menu ignores close.
    for (int round = 0; round < kMaxCloseRounds; ++round) {
        if (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
        else
            break;
    }
    for (QWidget *w : visibleWindows()) {
        if (m_windowsBefore.contains(w) || w == m_pMainDlg)
            continue;
        if (auto *dialog = qobject_cast<QDialog *>(w))
            dialog->reject();
        else
            w->close();
    }
}

bool ScreenDriver::IsEverythingClosed() const
{
    if (QApplication::activePopupWidget() || !m_bSetUpReturned)
        return false;
    const QSet<QWidget *> now = visibleWindows();
    for (QWidget *w : now)
        if (!m_windowsBefore.contains(w) && w != m_pMainDlg)
            return false;
    return true;
}

void ScreenDriver::waitClosed()
{
    if (IsEverythingClosed()) {
        nextScene();
        return;
    }
    if (timedOut(kCloseTimeoutMs)) {
        std::fprintf(stderr, "screens: scene %s left windows open that did not close\n", qPrintable(current().name));
        m_failures.append(current().name);
        finish(1);
        return;
    }
    closeOpened();
}

void ScreenDriver::nextScene()
{
    ++m_nScene;
    if (m_nScene < m_scenes.size()) {
        enter(Step::SetUp);
        return;
    }
    finish(m_failures.isEmpty() ? 0 : 1);
}

void ScreenDriver::finish(int code)
{
    enter(Step::Done);
    m_tick.stop();
    if (!m_failures.isEmpty())
        say(QStringLiteral("%1 of %2 scenes failed").arg(m_failures.size()).arg(m_scenes.size()));
    // Ends every event loop of the thread, a dialog's own among them.
    QCoreApplication::exit(code);
}
