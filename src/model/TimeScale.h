#pragma once

// The program's time scale: every timer and fade of the windows and the
// edit holds on the device's status reports run at it. 1.0 in the program;
// tests lower it so that auto-closing boxes, click delays, fades and holds
// run in milliseconds.
extern double g_fTimeScale;

// A time in milliseconds at the current time scale (never 0 for a non-zero time).
int ScaledMs(int ms);
