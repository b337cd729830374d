#include "core/monitor/ToolProcess.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>

#include "platform/Resources.h"
#include "platform/UniqueFd.h"

extern char** environ;

namespace mm::monitor {

namespace {

std::vector<char*> argumentVector(const std::string& program, const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    return argv;
}

void waitFor(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

std::mutex gStartedLock;
std::vector<pid_t> gStarted;

}  // namespace

std::optional<std::string> runToolOutput(const std::string& program, const std::vector<std::string>& arguments,
                                         bool withErrors) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return std::nullopt;
    platform::UniqueFd readEnd(fds[0]);
    platform::UniqueFd writeEnd(fds[1]);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, writeEnd.get(), STDOUT_FILENO);
    if (withErrors) {
        posix_spawn_file_actions_adddup2(&actions, writeEnd.get(), STDERR_FILENO);
    } else {
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    }
    auto argv = argumentVector(program, arguments);
    pid_t pid = 0;
    const int rc = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    writeEnd.reset();
    if (rc != 0) return std::nullopt;
    std::string output;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(readEnd.get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        output.append(buffer, static_cast<size_t>(n));
    }
    waitFor(pid);
    return output;
}

bool startTool(const std::string& program, const std::vector<std::string>& arguments) {
    reapStartedTools();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    auto argv = argumentVector(program, arguments);
    pid_t pid = 0;
    const int rc = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return false;
    std::lock_guard guard(gStartedLock);
    gStarted.push_back(pid);
    return true;
}

size_t reapStartedTools() {
    std::lock_guard guard(gStartedLock);
    std::erase_if(gStarted, [](pid_t pid) {
        int status = 0;
        const pid_t rc = ::waitpid(pid, &status, WNOHANG);
        return rc == pid || (rc < 0 && errno == ECHILD);
    });
    return gStarted.size();
}

std::optional<std::string> resourceTool(const std::string& name) {
    auto path = platform::resourcePath(name, "");
    if (!path || ::access(path->c_str(), X_OK) != 0) return std::nullopt;
    return path;
}

}  // namespace mm::monitor
