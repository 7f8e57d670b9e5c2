#pragma once

#include <mutex>

// The one lock of the parameter image. It guards the image records, the frame
// queue, the send template and the request flags, whichever worker exists.
// Helpers that touch those never lock: their callers do, for the shortest
// time, and never emit a signal or touch the device while holding it.
extern std::mutex g_ImageMutex;
