#include "platform/linux/Spawn.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/linux/HostPlatform.h"

namespace mm::platform::host {

bool programExists(const std::string& program) {
    if (program.empty() || program.find('/') != std::string::npos) return false;
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
    size_t start = 0;
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        std::string candidate = end > start ? dirs.substr(start, end - start) : std::string(".");
        candidate.append("/").append(program);
        struct stat st {};
        if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
            ::access(candidate.c_str(), X_OK) == 0)
            return true;
        start = end + 1;
    }
    return false;
}

bool spawnDetached(const std::vector<std::string>& argv) {
    if (argv.empty() || !programExists(argv[0])) return false;
    // A shell in between starts the program in the background and ends at once, so the program is
    // nobody's child here and no thread of ours waits for it. The arguments reach it as "$@", never
    // read by the shell.
    std::vector<std::string> line = {"sh", "-c", "\"$@\" &", "sh"};
    line.insert(line.end(), argv.begin(), argv.end());
    ProgramLaunch launch;
    launch.file = "/bin/sh";
    launch.arguments = std::move(line);
    launch.output = OutputTarget::Null;
    launch.ownSession = true;
    const auto shell = hostPrograms()->run(launch);
    return shell && shell->exitStatus == 0;
}

std::optional<ProgramResult> runProgram(const std::vector<std::string>& argv,
                                        std::chrono::milliseconds timeout) {
    if (argv.empty()) return std::nullopt;
    ProgramLaunch launch;
    launch.file = argv[0];
    launch.arguments = argv;
    launch.timeLimit = timeout;
    return hostPrograms()->run(launch);
}

}  // namespace mm::platform::host
