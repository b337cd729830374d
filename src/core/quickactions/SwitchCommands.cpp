#include "core/quickactions/SwitchCommands.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "core/removal/ToolSearchPath.h"
#include "platform/ServiceSlot.h"
#include "platform/UniqueFd.h"

namespace mm::quickactions {

namespace {

bool isExecutable(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// The program to start: a name is looked up on the tools' search path; a Mac tool named by a path
// this host lacks ("/usr/bin/osascript") is the stand-in of that name among our tools.
std::optional<std::string> programFor(const std::string& program) {
    if (program.find('/') == std::string::npos || isExecutable(program)) return findTool(program);
    return findTool(program.substr(program.rfind('/') + 1));
}

int waitForExit(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class HostSwitchCommands final : public SwitchCommands {
  public:
    CommandResult run(const std::vector<std::string>& argv) override {
        CommandResult result;
        if (argv.empty()) return result;
        const auto program = programFor(argv[0]);
        if (!program) return result;
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) return result;
        platform::UniqueFd readEnd(fds[0]);
        platform::UniqueFd writeEnd(fds[1]);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, writeEnd.get(), STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, writeEnd.get(), STDERR_FILENO);
        std::vector<char*> args;
        for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        ToolEnvironment environment;
        pid_t pid = 0;
        const int rc = ::posix_spawn(&pid, program->c_str(), &actions, nullptr, args.data(), environment.get());
        posix_spawn_file_actions_destroy(&actions);
        writeEnd = platform::UniqueFd();
        if (rc != 0) return result;
        char buffer[4096];
        for (;;) {
            const ssize_t n = ::read(readEnd.get(), buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            result.output.append(buffer, static_cast<size_t>(n));
        }
        result.exitStatus = waitForExit(pid);
        return result;
    }
};

std::shared_ptr<SwitchCommands> makeHost() {
    return std::make_shared<HostSwitchCommands>();
}

constinit platform::ServiceSlot<SwitchCommands> gSlot("switch commands", makeHost);

}  // namespace

SwitchCommands& switchCommands() {
    return gSlot.get();
}

void setSwitchCommands(std::shared_ptr<SwitchCommands> commands) {
    gSlot.set(std::move(commands));
}

CommandResult runShell(const std::string& line) {
    return switchCommands().run({"/bin/bash", "-c", line});
}

}  // namespace mm::quickactions
