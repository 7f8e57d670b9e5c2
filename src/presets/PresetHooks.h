#pragma once

#include <QString>

class DataCommunication;

// How the preset windows reach the image's shared flags, the live worker
// and the main dialog's link reset; where the main dialog is absent (a
// preset window on its own in a test) the model's own rule stands in.
namespace PresetHooks {

bool DeviceConnected();
// Sets or clears a request flag of the change scan under the image lock.
void SetFlag(bool &flag, bool value);

// The protocol worker of the live link; nullptr while no link is up.
DataCommunication *LiveWorker();

// Every output link group, delay link group and solo flag back to none.
void ClearLinkState();

}   // namespace PresetHooks
