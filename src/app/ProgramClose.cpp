#include "app/ProgramClose.h"

#include "app/DeviceLink.h"
#include "app/LauncherLink.h"
#include "model/TimeScale.h"
#include "presets/TransferView.h"
#include "widgets/WidgetKit.h"

#include <QCoreApplication>
#include <QPropertyAnimation>
#include <QTimer>
#include <QWidget>

#include <utility>

namespace {
constexpr int kCloseFadeMs = 1000;
// Room for the launcher to take its message before the local socket goes.
constexpr int kQuitDelayMs = 200;

void ExitApplication()
{
    QCoreApplication::exit(0);
}
} // namespace

std::function<void()> ProgramClose::s_quit = ExitApplication;

ProgramClose::ProgramClose(QWidget *window, DeviceLink &link, TransferView &transfers)
    : QObject(window)
    , m_pWindow(window)
    , m_link(link)
    , m_transfers(transfers)
{
}

void ProgramClose::SetQuitFunction(std::function<void()> quit)
{
    s_quit = quit ? std::move(quit) : ExitApplication;
}

// A preset transfer under way runs to its end first: cut off by the close
// it would leave the device muted, holding part of it. It ends with its own
// last frame or with the link; a device that stops answering ends the link
// by the worker's own limit for a frame, so the close keeps no clock of its
// own that could give up on a transfer the device is still taking. The
// program goes once the installer has answered what the transfer said: a
// quit from inside that box's own event loop would take the box with it.
void ProgramClose::Begin()
{
    if (m_bClosing)
        return;
    m_bClosing = true;
    m_link.BeginClose();
    QPropertyAnimation *fade = NewOpacityFade(m_pWindow, kCloseFadeMs, 1.0, 0.0);
    connect(fade, &QPropertyAnimation::finished, this, [this] {
        m_transfers.WhenSettled([this] { CloseWindows(LauncherLink::MR_CLOSE); });
    });
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

void ProgramClose::CloseWindows(int mtype)
{
    if (m_bDone)
        return;
    m_bClosing = true;
    m_link.BeginClose();
    if (m_transfers.Settled()) {
        End(mtype);
        return;
    }
    // A close that does not wait for the transfer (another model's device,
    // handed back to the launcher): the link ends here, and the installer
    // answers what that leaves on the device before the program goes.
    m_link.StopWorker();
    m_transfers.WhenSettled([this, mtype] { End(mtype); });
}

void ProgramClose::End(int mtype)
{
    if (m_bDone)
        return;
    m_bDone = true;
    m_link.ReleaseClaim();
    LauncherLink::SendCopyDataToMainInterface(mtype);
    m_link.StopWorker();
    if (mtype <= LauncherLink::MR_SERIAL)
        s_quit();
    else
        QTimer::singleShot(ScaledMs(kQuitDelayMs), qApp, [] { s_quit(); });
}
