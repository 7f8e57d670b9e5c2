#pragma once

#include <QString>

// How the preset windows and the transfer reach the image's shared flags.
// The live worker is the transfer's to know: the link's owner hands it.
namespace PresetHooks {

// Sets or clears a request flag of the change scan under the image lock.
void SetFlag(bool &flag, bool value);

}   // namespace PresetHooks
