#pragma once

#include <mutex>
#include <type_traits>

// The one lock of the parameter image. It guards the image records, the frame
// queue, the send template and the request flags, whichever worker exists.
// Helpers that touch those never lock: their callers do, for the shortest
// time, and never emit a signal or touch the device while holding it.
extern std::mutex g_ImageMutex;

// Runs f with the image lock held and hands back a copy of its result.
template <class F>
auto WithImageLock(F &&f) -> std::decay_t<decltype(f())>
{
    std::lock_guard<std::mutex> lock(g_ImageMutex);
    return f();
}
