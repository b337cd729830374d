#include "tools/diskutil/Run.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "platform/Programs.h"

namespace mm::diskutil {

namespace {

bool executable(const std::string& path) {
    return ::access(path.c_str(), X_OK) == 0;
}

// Runs argv to its end with `launch`'s streams; nullopt when it cannot start.
std::optional<platform::ProgramResult> run(const std::vector<std::string>& argv,
                                           platform::ProgramLaunch launch) {
    if (argv.empty()) return std::nullopt;
    const auto program = findProgram(argv[0]);
    if (!program) return std::nullopt;
    launch.file = *program;
    launch.arguments = argv;
    return platform::programs().run(launch);
}

}  // namespace

std::optional<std::string> findProgram(const std::string& name) {
    if (name.find('/') != std::string::npos) return executable(name) ? std::optional(name) : std::nullopt;
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "";
    folders += ":/usr/sbin:/sbin:/usr/bin:/bin";
    std::stringstream list(folders);
    std::string folder;
    while (std::getline(list, folder, ':')) {
        if (folder.empty()) continue;
        const std::string candidate = folder + "/" + name;
        if (executable(candidate)) return candidate;
    }
    return std::nullopt;
}

Ran runCaptured(const std::vector<std::string>& argv, bool discardErrors) {
    platform::ProgramLaunch launch;
    launch.errors = discardErrors ? platform::ErrorTarget::Null : platform::ErrorTarget::Inherited;
    auto result = run(argv, launch);
    if (!result) return {};
    return {result->exitStatus, std::move(result->output)};
}

// Runs argv with both its output streams on our descriptor `onto`.
int runWithOutputOn(const std::vector<std::string>& argv, int onto) {
    std::fflush(stdout);
    platform::ProgramLaunch launch;
    if (onto == STDOUT_FILENO) {
        launch.output = platform::OutputTarget::Inherited;
        launch.errors = platform::ErrorTarget::WithOutput;
    } else {
        launch.output = platform::OutputTarget::Descriptor;
        launch.outputDescriptor = onto;
        launch.errors = platform::ErrorTarget::Inherited;
    }
    const auto result = run(argv, launch);
    return result ? result->exitStatus : -1;
}

int runStreamed(const std::vector<std::string>& argv) {
    return runWithOutputOn(argv, STDOUT_FILENO);
}

int runQuietly(const std::vector<std::string>& argv) {
    return runWithOutputOn(argv, STDERR_FILENO);
}

int fail(const std::string& message) {
    std::fflush(stdout);
    std::fprintf(stderr, "diskutil: %s\n", message.c_str());
    return 1;
}

}  // namespace mm::diskutil
