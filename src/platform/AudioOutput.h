#pragma once
// The sound output: the default output device and its volume and mute, as properties a caller asks
// about before it reads or sets them. On this host it is the sound server's default sink, reached
// through the PulseAudio client library (PipeWire answers the same protocol).
#include <cstdint>
#include <memory>
#include <optional>

namespace mm::platform {

enum class AudioProperty {
    Volume,  // 0…1 over every channel
    Mute,    // 1 muted, 0 not
};

class AudioOutput {
  public:
    virtual ~AudioOutput() = default;
    // The default output device; 0 when there is none (or no sound server answers).
    virtual uint32_t defaultOutputDevice() = 0;
    virtual bool hasProperty(uint32_t device, AudioProperty property) = 0;
    virtual bool isSettable(uint32_t device, AudioProperty property) = 0;
    // nullopt when the device or the property cannot be read.
    virtual std::optional<float> getProperty(uint32_t device, AudioProperty property) = 0;
    // Answers whether the device took the value.
    virtual bool setProperty(uint32_t device, AudioProperty property, float value) = 0;
};

// The process-wide output: the host's unless a test installs another (nullptr restores the host's).
AudioOutput& audioOutput();
void setAudioOutput(std::shared_ptr<AudioOutput> output);
void installHost(std::shared_ptr<AudioOutput> (*makeHost)());

}  // namespace mm::platform
