#pragma once

// Calls from the mixer area into the main dialog and the equaliser page. They go
// through the registry pointers and the meta-object system, so this area links
// neither; while the target does not exist a call does nothing.

// Tovrin::SetEditHold: status replies are ignored for ms milliseconds.
void MainDlgSetEditHold(int ms);
// A Tovrin entry point without arguments (UpdateNumSpinList, UpdateAdvDlg,
// UpdateMainGain, UpdateSourceState).
void MainDlgCall(const char *method);
// EQForm::Slot_RouteID_Changed: output channel ch becomes the current channel
// of every page.
void SelectCurrentRoute(int ch);

// The edit hold the source and master volume editors set before they store.
constexpr int kSourceEditHoldMs = 800;
