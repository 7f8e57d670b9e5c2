#pragma once

#include "TestWaits.h"

#include "model/Records.h"

#include <QApplication>
#include <QByteArray>
#include <QList>
#include <QWidget>

#include <functional>
#include <memory>

class ScriptedMsgPresenter;
class SimRegistry;
class Tovrin;
struct SimState;

// The real main dialog over the simulated devices, as the tests of the main
// dialog and of its pages open, link and end it.
namespace MainDialogRig {

// A link's start, a transfer or an edit's way to the device and back.
constexpr int kLinkTimeoutMs = WaitLimitMs(10000);

// A new main dialog, shown, over the simulator's devices as they stand; the
// application's events pass its filter as they do in the program.
void Open(std::unique_ptr<Tovrin> &dialog);
// Open, and waits until the window shows and has made its late pages.
bool OpenWithPages(std::unique_ptr<Tovrin> &dialog);
// Starts the link as the program's start does.
bool Connect(Tovrin *dialog);
// Waits until the link is up, the device's version accepted (the link has
// handed its worker to the transfer), `settled` holds and the loading
// overlay is gone.
bool WaitLinked(Tovrin *dialog, const std::function<bool()> &settled, int timeoutMs = kLinkTimeoutMs);
// As above, settled once the dialog shows the device's temperature, the last
// answer of the initial read.
bool WaitLinked(Tovrin *dialog, int temperature, int timeoutMs = kLinkTimeoutMs);
// Ends the dialog and forgets the device it chose, so the next test starts
// with none.
void Close(std::unique_ptr<Tovrin> &dialog);
// Whether the dialog's edit hold runs: status replies are ignored meanwhile.
bool EditHeld(Tovrin *dialog);

// The state a program starts with: a fresh image, no requests pending, no
// launcher, no device claimed in the settings.
void ResetProgramState();
// `devices` simulated devices, each reporting `temperature`, and a new main
// dialog over them (Open).
void OpenOverDevices(std::unique_ptr<Tovrin> &dialog, int devices, int temperature);

// What the simulated devices report while the tests link to them.
constexpr int kSimTemperature = 47;

SimRegistry &Sim();
// A device's own records, as `state` holds them or as the first device holds
// them now.
OutputData DeviceChannel(const SimState &state, int ch);
OutputData DeviceChannel(int ch);
SYSData DeviceSys(const SimState &state);
SYSData DeviceSys();

// The change scan asks for the device's status only when the image holds
// nothing unsent: two status reads after the last other frame mean it is idle.
bool ScanIdle(const QList<QByteArray> &frames);

// The program's time scale for one test.
class TimeScale
{
public:
    explicit TimeScale(double scale);
    ~TimeScale();

private:
    double m_saved;
};

template <class T>
T *TopLevel()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *found = qobject_cast<T *>(w))
            return found;
    }
    return nullptr;
}

} // namespace MainDialogRig

// The main dialog a test opens over simulated devices and links, its message
// boxes scripted.
class LinkedDialogFixture
{
protected:
    LinkedDialogFixture();
    ~LinkedDialogFixture();

    // What the test programs' init and cleanup do.
    void Reset();
    void Close();

    // `devices` devices reporting kSimTemperature, and a new dialog over them.
    void MakeDialog(int devices);
    void Connect();
    bool WaitLinked();

    std::unique_ptr<Tovrin> m_pDlg;
    std::unique_ptr<ScriptedMsgPresenter> m_pBoxes;
    // For a quit function a test program sets.
    int m_nQuits = 0;
};
