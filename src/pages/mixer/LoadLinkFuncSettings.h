#pragma once

// The link functions: 0 channel EQ, 1 crossover, 2 mute, 3 phase, 4 volume.
// Function d of input links is entry d of g_bLinkFunc, of output links entry
// kOutputLinkFuncOffset + d; the "SetLink" settings keep each side as a
// string of function digits.
constexpr int kLinkFunctions = 5;
constexpr int kInputLinkFuncOffset = 0;
constexpr int kOutputLinkFuncOffset = kLinkFunctions;

// Reads which settings linked channels share from the "SetLink" settings
// into g_bLinkFunc, writing the default digits where none are stored yet.
void LoadLinkFuncSettings();

// Writes both sides of g_bLinkFunc as digit strings, into g_strInputLink and
// g_strOutputLink and the settings, marked as the user's choice.
void SaveLinkFuncSettings();
