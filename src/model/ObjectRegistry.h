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
// - DeviceStatus::OfLink() (device/DeviceStatus.h): the status reports and
//   edit holds of the device link; DeviceLink sets it when it is made and
//   clears it when it goes.
// - g_pUsbPort (model/DeviceGlobals.h): the link's port; DeviceLink sets it
//   when it is made and clears it when it goes.
// - The program's one preset transfer is no global: DeviceLink owns it and
//   the main dialog hands it to the windows that start transfers.
// Model:
// - LinkStateNotifier::instance() (model/LinkStateNotifier.h): made on first
//   use, for the process; the main dialog wires the equaliser page to it.
// - g_nLanguage (model/ParamImage.h): the start-up and the options menu set
//   it; SetLanguage::instance() (app/SetLanguage.h), made on first use,
//   tells the windows that it changed.
// - g_fTimeScale (model/TimeScale.h): the windows' timers and fades scale by
//   it; the start-up sets it from ZELK_DSP_TIME_SCALE, and tests set it
//   themselves, to run them faster.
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
