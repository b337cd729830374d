/*
 * Keeps the program starter in one slot and builds the blocking run() on its virtual start():
 * launch, drain the output, then wait.
 */
#include "platform/Programs.h"

#include "platform/ServiceSlot.h"

namespace mm::platform {

namespace {
constinit ServiceSlot<Programs> gSlot("programs");
}  // namespace

Programs& programs() {
    return gSlot.get();
}
void setPrograms(std::shared_ptr<Programs> instance) {
    gSlot.set(std::move(instance));
}
void installHost(std::shared_ptr<Programs> (*makeHost)()) {
    gSlot.installHost(makeHost);
}

std::optional<ProgramResult> Programs::run(const ProgramLaunch& launch, std::stop_token stop,
                                           const OutputChunk& onChunk) {
    std::string error;
    const auto program = start(launch, &error);
    if (!program) return std::nullopt;
    // A stop requested earlier fires this at once, in the constructor. Declared after `program`,
    // it is destroyed first, so the callback cannot outlive the handle it uses.
    std::stop_callback terminate(stop, [&program] { program->terminate(); });
    ProgramResult result;
    if (launch.output == OutputTarget::Captured) {
        program->readOutput([&](std::string_view chunk) {
            result.output.append(chunk);
            if (onChunk) onChunk(chunk);
        });
    }
    // Waiting comes after reading because a child facing a full pipe would block and never exit.
    result.exitStatus = program->wait();
    return result;
}

}  // namespace mm::platform
