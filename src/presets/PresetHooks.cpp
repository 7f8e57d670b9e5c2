/*
 * Writes the given flag while holding g_ImageMutex, serialising the write with other holders of
 * that lock.
 */
#include "presets/PresetHooks.h"

#include "model/Model.h"

#include <mutex>

namespace PresetHooks {

void SetFlag(bool &flag, bool value)
{
    std::lock_guard<std::mutex> lock(g_ImageMutex);
    flag = value;
}

}   // namespace PresetHooks
