#pragma once

#include <QObject>
#include <QPointer>

// Every program-wide pointer and service, where it lives and who sets and
// clears it. Nothing else of the program is reached without being handed.
//
// Windows:
// - g_pMainDlg (services/MainDialog.h): the main dialog (Tovrin) sets it in
//   its constructor and clears it in its destructor; the pages and windows
//   ask it what only the main dialog does.
// - g_pEQForm, g_pDelayForm, g_pMixerForm, g_pDelayOFFDlg (below): each page
//   and the power-off delay dialog sets its own when it is built; QPointer
//   clears itself when the object goes. The windows of their own area reach
//   them with qobject_cast.
// Device link:
// - DataCommunication::CurrentWorker() (device/DataCommunication.h): the
//   protocol worker whose signals count; each worker makes itself current in
//   its constructor, stopping the one before, and clears it in its destructor.
//   It says nothing of the device's version: the firmware link's worker is
//   current too.
// - DeviceStatus::OfLink() (device/DeviceStatus.h): the status reports and
//   edit holds of the device link; DeviceLink sets it when it is made and
//   clears it when it goes.
// - g_pUsbPort (model/DeviceGlobals.h): the link's port; DeviceLink sets it
//   when it is made and clears it when it goes.
// - The program's one preset transfer is no global: DeviceLink owns it and
//   the main dialog hands it to the windows that start transfers. It holds
//   the one record of a live link whose device's version was accepted:
//   DeviceLink hands it the worker when it accepts the device and tells it
//   at every end of that worker; the worker's own stop clears it too. Every
//   window and menu that asks for an accepted link asks it
//   (PresetTransfer::LinkLive).
// - The image lock g_ImageMutex (model/ImageMutex.h): one std::mutex for the
//   process, a plain global that nobody sets; it guards the image, the frame
//   queue, the send template and the request flags.
// - The probe-port factory (HID_UsbTool::SetProbeFactory,
//   device/HID_UsbTool.h): the ports the claim check probes a device with;
//   DeviceLink sets it from its backend when it is made (simulated or
//   hidapi); without one every stored claim is honoured. It is not cleared.
// Model:
// - LinkStateNotifier::instance() (model/LinkStateNotifier.h): made on first
//   use, for the process; the main dialog wires the equaliser page to it.
// - g_nLanguage (model/ParamImage.h): the start-up and the options menu set
//   it; SetLanguage::instance() (app/SetLanguage.h), made on first use,
//   tells the windows that it changed.
// - g_fTimeScale (model/TimeScale.h): the windows' timers and fades scale by
//   it; the start-up sets it from ZELK_DSP_TIME_SCALE, and tests set it
//   themselves, to run them faster.
// - The firmware cycle's time scale (UpgradeCycle::SetTimeScale,
//   device/UpgradeCycle.h): the upgrade's connect burst and restart wait
//   scale by it; 1 unless a test that runs the upgrade in real time against
//   the simulated device sets it. Nothing clears it.
// Services tests replace:
// - The message presenter (SetMsgPresenter, widgets/MsgPresenter.h): shows
//   every ShowMsgBox and the data-error question; the program's own unless
//   one is installed. SetMsgPresenter returns the one before, and
//   ScriptedMsgPresenter installs itself for its lifetime and puts that one
//   back.
// - The file choosers (PresetFileBtn::SetFileChooser, presets/PresetFileBtn.h;
//   UpgradeDlg::SetFileChooser, device/UpgradeDlg.h): the preset menu's and
//   the firmware dialog's file dialogs; the program's own unless replaced;
//   nullptr puts the program's back. The preset one returns the chooser in
//   force before, so a replacement can hand on to it.
// - The quit function (ProgramClose::SetQuitFunction, app/ProgramClose.h):
//   how the close ends the program; QCoreApplication::exit unless replaced;
//   nullptr puts it back.
// Time and devices:
// - SteadyDeviceClock::instance() (device/SteadyDeviceClock.h): the worker's
//   clock unless one is handed to it; made on first use, for the process.
// - HoverWatch (widgets/HoverWatch.h): the picture buttons' hover look;
//   made on first use, for the process, as the application's event filter.
// - SimRegistry::instance() (sim/SimRegistry.h): the simulated devices, for
//   the process; tests reset it.
extern QPointer<QObject> g_pEQForm;
extern QPointer<QObject> g_pDelayForm;
extern QPointer<QObject> g_pMixerForm;
extern QPointer<QObject> g_pDelayOFFDlg;
