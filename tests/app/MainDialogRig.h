#pragma once

#include <functional>
#include <memory>

class Tovrin;

// The real main dialog over the simulated devices, as the tests of the main
// dialog and of its pages open, link and end it.
namespace MainDialogRig {

constexpr int kLinkTimeoutMs = 10000;

// A new main dialog, shown, over the simulator's devices as they stand; the
// application's events pass its filter as they do in the program.
void Open(std::unique_ptr<Tovrin> &dialog);
// Open, and waits until the window shows and has made its late pages.
bool OpenWithPages(std::unique_ptr<Tovrin> &dialog);
// Starts the link as the program's start does.
bool Connect(Tovrin *dialog);
// Waits until the link is up, the device's version accepted, `settled` holds
// and the loading overlay is gone.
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

} // namespace MainDialogRig
