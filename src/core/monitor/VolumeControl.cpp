/*
 * Reads and sets the volume of the default output device through the platform's audio service. The
 * device is looked up again on each call, so a changed default is followed, and id 0 means there
 * is none. Properties are probed before they are used, and a failed read or write is logged.
 */
#include "core/monitor/VolumeControl.h"

#include "core/common/Log.h"
#include "platform/AudioOutput.h"

namespace mm {

using platform::AudioProperty;

uint32_t defaultOutputDeviceID() {
    return platform::audioOutput().defaultOutputDevice();
}

double getMasterVolume() {
    auto& output = platform::audioOutput();
    const uint32_t device = output.defaultOutputDevice();
    if (device == 0) {
        logLine("Cannot find default output device!");
        return 0;
    }
    // A device without the property and one whose read fails both end as nullopt and share the log
    // line below.
    const auto volume =
        output.hasProperty(device, AudioProperty::Volume) ? output.getProperty(device, AudioProperty::Volume) : std::nullopt;
    if (!volume) {
        logLine(format("No volume returned for device 0x%0x", device));
        return 0;
    }
    // The negated range also refuses NaN, for which both comparisons are false.
    if (!(*volume >= 0.0f && *volume <= 1.0f)) return 0;
    return *volume;
}

void setMasterVolume(double volume) {
    if (!(volume >= 0.0 && volume <= 1.0)) return;
    auto& output = platform::audioOutput();
    const uint32_t device = output.defaultOutputDevice();
    if (device == 0) {
        logLine("Cannot find default output device!");
        return;
    }
    // 0.0005 goes to the mute property and leaves the volume value alone; 0.001 itself still sets
    // the volume.
    const bool mute = volume < 0.001;
    const AudioProperty property = mute ? AudioProperty::Mute : AudioProperty::Volume;
    if (!output.hasProperty(device, property) || !output.isSettable(device, property)) {
        logLine(format("Device 0x%0x does not support volume control", device));
        return;
    }
    if (mute) {
        if (!output.setProperty(device, AudioProperty::Mute, 1.0f))
            logLine(format("Unable to set volume for device 0x%0x", device));
        return;
    }
    if (!output.setProperty(device, AudioProperty::Volume, static_cast<float>(volume)))
        logLine(format("Unable to set volume for device 0x%0x", device));
    // Tried even when setting the volume failed. Without it, a device muted by an earlier low
    // value would stay silent.
    if (output.hasProperty(device, AudioProperty::Mute) && output.isSettable(device, AudioProperty::Mute)) {
        if (!output.setProperty(device, AudioProperty::Mute, 0.0f))
            logLine(format("Unable to set volume for device 0x%0x", device));
    } else {
        logLine(format("Device 0x%0x does not support muting", device));
    }
}

}  // namespace mm
