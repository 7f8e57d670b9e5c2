#include "MainDialogRig.h"

#include "app/DeviceBackend.h"
#include "app/Tovrin.h"
#include "app/USBTempForm.h"
#include "device/DeviceStatus.h"
#include "model/AppSettings.h"
#include "model/Constants.h"
#include "model/DeviceGlobals.h"
#include "model/ImageMutex.h"
#include "model/ParamImage.h"
#include "model/RequestFlags.h"
#include "pages/mixer/MixerForm.h"
#include "sim/SimDevice.h"
#include "sim/SimRegistry.h"
#include "widgets/LoadDisplayDlg.h"

#include <QApplication>
#include <QMetaObject>
#include <QTest>

#include <mutex>

namespace MainDialogRig {

void Open(std::unique_ptr<Tovrin> &dialog)
{
    dialog.reset(new Tovrin(DeviceBackend::Simulator()));
    qApp->installEventFilter(dialog.get());
    dialog->show();
}

bool OpenWithPages(std::unique_ptr<Tovrin> &dialog)
{
    Open(dialog);
    // The delay and mixer pages are made once the window has painted.
    return QTest::qWaitForWindowExposed(dialog.get())
        && QTest::qWaitFor([&dialog] { return dialog->findChild<MixerForm *>() != nullptr; });
}

bool Connect(Tovrin *dialog)
{
    return QMetaObject::invokeMethod(dialog, "SLOT_AutoConnectUSB");
}

bool WaitLinked(Tovrin *dialog, const std::function<bool()> &settled, int timeoutMs)
{
    const auto versionAccepted = [] {
        std::lock_guard<std::mutex> lock(g_ImageMutex);
        return g_bVersionOK;
    };
    return QTest::qWaitFor([&] { return g_bConnected && versionAccepted() && settled()
                                        && !dialog->LoadOverlay()->isVisible(); },
                           timeoutMs);
}

bool WaitLinked(Tovrin *dialog, int temperature, int timeoutMs)
{
    const USBTempForm *shown = dialog->findChild<USBTempForm *>(QStringLiteral("widget_USBTemp"));
    if (!shown)
        return false;
    return WaitLinked(dialog, [&] { return shown->temperature() == temperature; }, timeoutMs);
}

void Close(std::unique_ptr<Tovrin> &dialog)
{
    if (dialog)
        qApp->removeEventFilter(dialog.get());
    dialog.reset();
    g_strUsbPath.clear();
    g_nUsbIndex = 0;
}

bool EditHeld(Tovrin *)
{
    // The dialog's link registers its status for as long as it lives.
    return DeviceStatus::OfLink()->EditHeld();
}

void ResetProgramState()
{
    InitParamMemory();
    ClearRequestFlags();
    g_strLauncherTitle.clear();
    g_strLauncherMsg.clear();
    AppSettings(g_strKeyUSB).clear();
}

void OpenOverDevices(std::unique_ptr<Tovrin> &dialog, int devices, int temperature)
{
    SimRegistry::instance().reset(devices);
    for (int i = 0; i < devices; ++i)
        SimRegistry::instance().device(i)->setTemperature(temperature);
    Open(dialog);
}

} // namespace MainDialogRig
