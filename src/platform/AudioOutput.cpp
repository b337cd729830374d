#include "platform/AudioOutput.h"

#include "platform/ServiceSlot.h"

namespace mm::platform {

namespace {
constinit ServiceSlot<AudioOutput> gSlot(makeAudioOutput);
}  // namespace

AudioOutput& audioOutput() {
    return gSlot.get();
}
void setAudioOutput(std::shared_ptr<AudioOutput> output) {
    gSlot.set(std::move(output));
}

}  // namespace mm::platform
