#pragma once

// Everything of the parameter image that more than one part of the program
// uses: records, globals, request flags, tables and the free helpers.
#include "model/AppSettings.h"
#include "model/ChannelOps.h"
#include "model/Constants.h"
#include "model/CrossoverLimits.h"
#include "model/DelayLinks.h"
#include "model/GbkText.h"
#include "model/ImageMutex.h"
#include "model/LinkStateNotifier.h"
#include "model/ObjectRegistry.h"
#include "model/ParamImage.h"
#include "model/Records.h"
#include "model/RequestFlags.h"
#include "model/SpeakerTypes.h"
#include "model/ValueTables.h"
