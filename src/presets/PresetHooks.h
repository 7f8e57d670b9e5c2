#pragma once

#include <QString>

class DataCommunication;

// How the preset windows reach the image's shared flags and the main dialog.
// The main dialog is asked through its invokable entry points, so these
// windows need not link it and work alone in tests; where it is absent the
// model's own rule stands in or nothing happens.
namespace PresetHooks {

bool DeviceConnected();
// Sets or clears a request flag of the change scan under the image lock.
void SetFlag(bool &flag, bool value);

// The protocol worker of the live link; nullptr while no link is up.
DataCommunication *LiveWorker();

// The main dialog's reload of every page (keepLock false re-derives the lock).
void UpdateAllPages(bool keepLock);
void SetEditHold(int ms);
// Every output link group, delay link group and solo flag back to none.
void ClearLinkState();

}   // namespace PresetHooks
