/*
 * Keeps the process-wide audio output in a single slot that the three functions below share.
 */
#include "platform/AudioOutput.h"

#include "platform/ServiceSlot.h"

namespace mm::platform {

namespace {
constinit ServiceSlot<AudioOutput> gSlot("audio output");
}  // namespace

AudioOutput& audioOutput() {
    return gSlot.get();
}
void setAudioOutput(std::shared_ptr<AudioOutput> output) {
    gSlot.set(std::move(output));
}
// The factory's return type picks this overload among the installHost functions of the namespace.
void installHost(std::shared_ptr<AudioOutput> (*makeHost)()) {
    gSlot.installHost(makeHost);
}

}  // namespace mm::platform
