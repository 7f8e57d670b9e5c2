/*
 * Helpers that open the main dialog over the simulator, start its link and wait until the link
 * settles, end the dialog and reset the program's globals, and read the simulated devices'
 * records. LinkedDialogFixture wraps these per test: Reset, then MakeDialog, Connect and
 * WaitLinked, and finally Close.
 */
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
#include "device/UsbFrame.h"
#include "model/TimeScale.h"
#include "sim/SimDevice.h"
#include "sim/SimRegistry.h"
#include "sim/SimState.h"
#include "widgets/LoadDisplayDlg.h"
#include "widgets/MsgPresenter.h"

#include <QApplication>
#include <QMetaObject>
#include <QTest>

#include <cstring>
#include <mutex>

namespace MainDialogRig {

void Open(std::unique_ptr<Tovrin> &dialog)
{
    dialog.reset(new Tovrin(DeviceBackend::Simulator()));
    // The filter sees every event in the application; Close removes it before the dialog is
    // destroyed.
    qApp->installEventFilter(dialog.get());
    dialog->show();
}

bool OpenWithPages(std::unique_ptr<Tovrin> &dialog)
{
    Open(dialog);
    // The delay and mixer pages are made once the window has painted.
    return QTest::qWaitForWindowExposed(dialog.get(), kTryLimitMs)
        && WaitUntil([&dialog] { return dialog->findChild<MixerForm *>() != nullptr; }, kTryLimitMs,
                     "the late pages");
}

bool Connect(Tovrin *dialog)
{
    // The slot is invoked by name, and the call returns false when the dialog has no such slot.
    return QMetaObject::invokeMethod(dialog, "SLOT_AutoConnectUSB");
}

bool WaitLinked(Tovrin *dialog, const std::function<bool()> &settled, int timeoutMs)
{
    // Accepted as the program has it: the link handed the worker to its transfer.
    const auto versionAccepted = [dialog] { return dialog->Link()->Transfer().LinkLive(); };
    const auto overlayShown = [dialog] { return dialog->LoadOverlay()->isVisible(); };
    // Built only when the wait gives up, it reports each of the four conditions separately.
    const auto state = [&] {
        const auto yesNo = [](bool b) { return b ? "yes" : "no"; };
        return QByteArray("the link: connected ") + yesNo(g_bConnected) + ", version accepted "
            + yesNo(versionAccepted()) + ", settled " + yesNo(settled()) + ", loading overlay shown "
            + yesNo(overlayShown());
    };
    return WaitUntil([&] { return g_bConnected && versionAccepted() && settled() && !overlayShown(); }, timeoutMs,
                     state);
}

bool WaitLinked(Tovrin *dialog, int temperature, int timeoutMs)
{
    // The strip is looked up by object name; without it the wait fails at once instead of timing
    // out.
    const USBTempForm *shown = dialog->findChild<USBTempForm *>(QStringLiteral("widget_USBTemp"));
    if (!shown) {
        qWarning("the dialog has no temperature strip to wait on");
        return false;
    }
    if (WaitLinked(dialog, [&] { return shown->temperature() == temperature; }, timeoutMs))
        return true;
    qWarning("the dialog shows a temperature of %d, not the %d waited for", shown->temperature(), temperature);
    return false;
}

void Close(std::unique_ptr<Tovrin> &dialog)
{
    if (dialog)
        qApp->removeEventFilter(dialog.get());
    dialog.reset();
    // Clears the chosen device's path and index so the next dialog starts with none.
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
    // The temperature is set before the dialog opens, so the initial read already sees it.
    SimRegistry::instance().reset(devices);
    for (int i = 0; i < devices; ++i)
        SimRegistry::instance().device(i)->setTemperature(temperature);
    Open(dialog);
}

SimRegistry &Sim()
{
    return SimRegistry::instance();
}

OutputData DeviceChannel(const SimState &state, int ch)
{
    OutputData rec;
    // Copies the raw record bytes of device 0 for channel ch. The record must hold at least
    // sizeof(OutputData) bytes.
    std::memcpy(&rec, state.outputRecord(0, ch).constData(), sizeof(rec));
    return rec;
}

OutputData DeviceChannel(int ch)
{
    return DeviceChannel(Sim().device(0)->state(), ch);
}

SYSData DeviceSys(const SimState &state)
{
    SYSData sys;
    std::memcpy(&sys, state.sys.constData(), sizeof(sys));
    return sys;
}

SYSData DeviceSys()
{
    return DeviceSys(Sim().device(0)->state());
}

bool ScanIdle(const QList<QByteArray> &frames)
{
    const auto isStatusRead = [](const QByteArray &frame) {
        return quint8(frame.at(UsbFrame::kOffCmd)) == CMD_READ && quint8(frame.at(UsbFrame::kOffBlock)) == BLOCK_SYS
            && quint8(frame.at(UsbFrame::kOffId)) == SYS_LAMP;
    };
    int trailing = 0;
    // Counts status reads backwards from the newest frame. For example, write, read, read gives 2
    // (idle), while read, read, write gives 0.
    for (int i = frames.size() - 1; i >= 0 && isStatusRead(frames.at(i)); --i)
        ++trailing;
    return trailing >= 2;
}

TimeScale::TimeScale(double scale) : m_saved(g_fTimeScale)
{
    g_fTimeScale = scale;
}

TimeScale::~TimeScale()
{
    g_fTimeScale = m_saved;
}

} // namespace MainDialogRig

LinkedDialogFixture::LinkedDialogFixture() = default;
LinkedDialogFixture::~LinkedDialogFixture() = default;

void LinkedDialogFixture::Reset()
{
    MainDialogRig::ResetProgramState();
    // A hold the last test's dialog left running would swallow this test's status.
    g_bEditHold = false;
    // Each test gets a fresh scripted presenter, so no script carries over from the last test.
    m_pBoxes.reset(new ScriptedMsgPresenter);
    m_nQuits = 0;
}

void LinkedDialogFixture::Close()
{
    MainDialogRig::Close(m_pDlg);
    m_pBoxes.reset();
}

void LinkedDialogFixture::MakeDialog(int devices)
{
    MainDialogRig::OpenOverDevices(m_pDlg, devices, MainDialogRig::kSimTemperature);
}

void LinkedDialogFixture::Connect()
{
    QVERIFY(MainDialogRig::Connect(m_pDlg.get()));
}

bool LinkedDialogFixture::WaitLinked()
{
    return MainDialogRig::WaitLinked(m_pDlg.get(), MainDialogRig::kSimTemperature);
}
