#pragma once
// A sound output a test sets up: one device (or none), which properties it has and takes, and what
// was set, in order.
#include <map>
#include <utility>
#include <vector>

#include "platform/AudioOutput.h"
#include "platform/fake/ScopedFake.h"

namespace mm::platform {

class FakeAudioOutput final : public AudioOutput {
  public:
    uint32_t defaultOutputDevice() override { return device; }
    bool hasProperty(uint32_t d, AudioProperty p) override { return d == device && device && values.count(p); }
    bool isSettable(uint32_t d, AudioProperty p) override { return hasProperty(d, p) && settable.count(p); }
    std::optional<float> getProperty(uint32_t d, AudioProperty p) override {
        if (!hasProperty(d, p)) return std::nullopt;
        return values[p];
    }
    bool setProperty(uint32_t d, AudioProperty p, float value) override {
        if (!isSettable(d, p) || refuses.count(p)) return false;
        values[p] = value;
        sets.emplace_back(p, value);
        return true;
    }

    uint32_t device = 7;
    std::map<AudioProperty, float> values = {{AudioProperty::Volume, 0.5f}, {AudioProperty::Mute, 0.0f}};
    std::map<AudioProperty, bool> settable = {{AudioProperty::Volume, true}, {AudioProperty::Mute, true}};
    std::map<AudioProperty, bool> refuses;  // settable, yet the set fails
    std::vector<std::pair<AudioProperty, float>> sets;
};

using ScopedFakeAudioOutput = ScopedFake<FakeAudioOutput, AudioOutput, setAudioOutput>;

}  // namespace mm::platform
