/*
 * Runs helper programs in two ways: one waits and hands back the output, the other leaves the
 * program running and keeps its handle in a list. That list is shared under one lock, and each new
 * start first sweeps out the handles whose programs have ended. Both ways build their launch
 * through the same helper.
 */
#include "core/monitor/ToolProcess.h"

#include <unistd.h>

#include <memory>
#include <mutex>

#include "platform/Programs.h"
#include "platform/Resources.h"

namespace mm {

namespace {

// The program's path goes in first as argv[0]: "/x/tool" with {"-g"} becomes {"/x/tool", "-g"}.
platform::ProgramLaunch toolLaunch(const std::string& program, const std::vector<std::string>& arguments) {
    platform::ProgramLaunch launch;
    launch.file = program;
    launch.arguments.push_back(program);
    launch.arguments.insert(launch.arguments.end(), arguments.begin(), arguments.end());
    return launch;
}

std::mutex gStartedLock;
std::vector<std::unique_ptr<platform::RunningProgram>> gStarted;

}  // namespace

std::optional<std::string> runToolOutput(const std::string& program,
                                         const std::vector<std::string>& arguments, bool withErrors) {
    auto launch = toolLaunch(program, arguments);
    launch.errors = withErrors ? platform::ErrorTarget::WithOutput : platform::ErrorTarget::Null;
    auto result = platform::programs().run(launch);
    if (!result) return std::nullopt;
    return std::move(result->output);
}

bool startTool(const std::string& program, const std::vector<std::string>& arguments) {
    // Must run before the guard below is taken: it locks gStartedLock itself, and a std::mutex
    // cannot be locked twice by one thread.
    reapStartedTools();
    auto launch = toolLaunch(program, arguments);
    launch.output = platform::OutputTarget::Null;
    launch.errors = platform::ErrorTarget::Inherited;
    launch.endsWithHandle = false;  // an application opened from the menu outlives us
    std::string error;
    auto started = platform::programs().start(launch, &error);
    if (!started) return false;
    std::lock_guard guard(gStartedLock);
    gStarted.push_back(std::move(started));
    return true;
}

size_t reapStartedTools() {
    std::lock_guard guard(gStartedLock);
    std::erase_if(gStarted, [](const auto& program) { return program->ended(); });
    return gStarted.size();
}

std::optional<std::string> resourceTool(const std::string& name) {
    auto path = platform::resourcePath(name, "");
    // A file that exists but may not be executed counts as missing.
    if (!path || ::access(path->c_str(), X_OK) != 0) return std::nullopt;
    return path;
}

}  // namespace mm
