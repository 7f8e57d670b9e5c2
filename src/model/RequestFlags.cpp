/*
 * Holds the flags the GUI raises for the worker's change scan. ClearRequestFlags lowers every
 * request and sets g_nDelPGGroup to 0, but it leaves g_bEditHold as it is.
 */
#include "model/RequestFlags.h"

bool g_bTransferPending = false;
bool g_bReqDownPresetFile = false;
bool g_bReqDownAllPreset = false;
bool g_bReqDownMCUPreset = false;
bool g_bReqUpMCUPreset = false;
bool g_bReqAllUserProgrom = false;
bool g_bReqFactoryReset = false;
bool g_bReqSendEffName = false;
bool g_bEffNameDirty = false;
int g_nDelPGGroup = 0;
bool g_bEditHold = false;

void ClearRequestFlags()
{
    g_bTransferPending = false;
    g_bReqDownPresetFile = false;
    g_bReqDownAllPreset = false;
    g_bReqDownMCUPreset = false;
    g_bReqUpMCUPreset = false;
    g_bReqAllUserProgrom = false;
    g_bReqFactoryReset = false;
    g_bReqSendEffName = false;
    g_bEffNameDirty = false;
    g_nDelPGGroup = 0;
}
