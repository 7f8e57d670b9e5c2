#pragma once

#include <QString>

class DataCommunication;

// How the preset windows and the transfer reach the image's shared flags
// and the live worker.
namespace PresetHooks {

bool DeviceConnected();
// Sets or clears a request flag of the change scan under the image lock.
void SetFlag(bool &flag, bool value);

// The protocol worker of the live link, once its device's version was
// accepted; nullptr while no such link is up.
DataCommunication *LiveWorker();

}   // namespace PresetHooks
