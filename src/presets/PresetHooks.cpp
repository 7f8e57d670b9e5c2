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

}   // namespace PresetHooks
