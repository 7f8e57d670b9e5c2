/*
 * Singleton that resets the link state under the image lock and then signals its listeners.
 */
#include "model/LinkStateNotifier.h"

#include "model/ImageMutex.h"
#include "model/ParamImage.h"

#include <mutex>

LinkStateNotifier *LinkStateNotifier::instance()
{
    static LinkStateNotifier notifier;
    return &notifier;
}

void LinkStateNotifier::Reset()
{
    {
        std::lock_guard<std::mutex> lock(g_ImageMutex);
        ResetLinkState();
    }
    // The signal is emitted after the lock's scope ends, so listeners may lock the image
    // themselves.
    emit instance()->linkStateReset();
}
