#include "presets/PresetHooks.h"

#include "device/DataCommunication.h"
#include "model/Model.h"

#include <mutex>

namespace PresetHooks {

bool DeviceConnected()
{
    std::lock_guard<std::mutex> lock(g_ImageMutex);
    return g_bConnected;
}

void SetFlag(bool &flag, bool value)
{
    std::lock_guard<std::mutex> lock(g_ImageMutex);
    flag = value;
}

DataCommunication *LiveWorker()
{
    DataCommunication *worker = DataCommunication::CurrentWorker();
    if (!worker || worker->isStopped() || !DeviceConnected())
        return nullptr;
    return worker;
}

void ClearLinkState()
{
    if (g_pMainDlg) {
        g_pMainDlg->ClearLinkState();
        return;
    }
    std::lock_guard<std::mutex> lock(g_ImageMutex);
    ResetLinkState();
}

}   // namespace PresetHooks
