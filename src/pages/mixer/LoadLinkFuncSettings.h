#pragma once

// Reads which settings linked channels share from the "SetLink" settings
// into g_bLinkFunc, writing the default digits where none are stored yet.
void LoadLinkFuncSettings();
