#pragma once
// The sound output's volume: the default output device, reading its volume, setting it or muting.
#include <cstdint>

namespace mm {

// The default output device; 0 when there is none.
uint32_t defaultOutputDeviceID();
// 0…1; 0 when there is no device or its volume cannot be read (or lies outside 0…1).
double getMasterVolume();
// Below 0.001 mutes; otherwise sets the volume and unmutes. Outside 0…1 nothing happens.
void setMasterVolume(double volume);

}  // namespace mm
