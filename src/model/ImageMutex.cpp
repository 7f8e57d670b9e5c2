/*
 * Defines the single process-wide mutex behind WithImageLock and every caller that locks the
 * image.
 */
#include "model/ImageMutex.h"

std::mutex g_ImageMutex;
