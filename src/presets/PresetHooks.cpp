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

// A device still being checked may be another model, or one that never
// answers: it is left for the next one without its link ending, and a
// transfer begun on it would go nowhere.
DataCommunication *LiveWorker()
{
    DataCommunication *worker = DataCommunication::CurrentWorker();
    if (!worker || worker->isStopped())
        return nullptr;
    std::lock_guard<std::mutex> lock(g_ImageMutex);
    return g_bConnected && g_bVersionOK ? worker : nullptr;
}

}   // namespace PresetHooks
