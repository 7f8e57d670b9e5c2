#pragma once

// Calls from the output channel editor into the main dialog and the delay and
// mixer pages. They go through the registry pointers and the meta-object
// system, so this library links none of them; while a target does not exist
// a call does nothing.

namespace OutputPageCalls {
void UpdateAllPages(bool keepLock);
void UpdateNumSpinList();
void SetEditHold(int ms);

void ReloadDelayPage();
void DelaySelectCurrentRoute(bool selected);
void DelaySelectSpeaker(int ch);
void DelayRouteMute(int ch);
void DelayRoutePhase(int ch);
void UpdateDelayLanguage();

void ReloadMixerPage();
} // namespace OutputPageCalls
