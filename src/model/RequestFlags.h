#pragma once

// Requests raised in the GUI thread and served by the change scan in the
// worker thread; read and written under g_ImageMutex while a worker exists.
// A request raised while no worker runs waits for the next connection.
extern bool g_bTransferPending;
extern bool g_bReqDownPresetFile;
extern bool g_bReqDownAllPreset;
extern bool g_bReqDownMCUPreset;
extern bool g_bReqUpMCUPreset;
extern bool g_bReqAllUserProgrom;
extern bool g_bReqFactoryReset;
extern bool g_bReqSendEffName;
extern bool g_bEffNameDirty;
extern int g_nDelPGGroup;

// While set, the device's status replies are ignored, so the user's own edit
// of source, volume or master switch is not overwritten by a status that
// predates it. Under g_ImageMutex: the worker tests it as a reply arrives.
extern bool g_bEditHold;

void ClearRequestFlags();
