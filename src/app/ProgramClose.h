#pragma once

#include <QObject>

#include <functional>

class DeviceLink;
class QWidget;
class TransferView;

// The program's close, from the close button, the window manager or a close
// signal to the quit: the window fades out; a preset transfer under way runs
// to its end and the installer answers its last message; then the device
// claim is released, the launcher told why the program ends, the worker
// stopped, and the program quits. From its first step on nothing links.
class ProgramClose : public QObject
{
    Q_OBJECT

public:
    ProgramClose(QWidget *window, DeviceLink &link, TransferView &transfers);

    // The close button and the window manager; a second call does nothing.
    void Begin();
    // The end without the fade, telling the launcher mtype (a LauncherLink
    // reason: another model's device is handed back to it, ...).
    void CloseWindows(int mtype);
    bool Closing() const { return m_bClosing; }
    bool Done() const { return m_bDone; }

    // How the close ends the program; tests observe it instead of leaving
    // every later event loop of the process quit at once.
    static void SetQuitFunction(std::function<void()> quit);

private:
    void End(int mtype);

    QWidget *m_pWindow;
    DeviceLink &m_link;
    TransferView &m_transfers;
    bool m_bClosing = false;
    bool m_bDone = false;

    static std::function<void()> s_quit;
};
