#include "tools/diskutil/Run.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <sstream>

extern char** environ;

namespace mm::diskutil {

namespace {

bool executable(const std::string& path) {
    return ::access(path.c_str(), X_OK) == 0;
}

int waitFor(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Starts argv with `setup` applied to its descriptors; -1 when it cannot start.
pid_t start(const std::vector<std::string>& argv, posix_spawn_file_actions_t* actions) {
    if (argv.empty()) return -1;
    const auto program = findProgram(argv[0]);
    if (!program) return -1;
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    if (::posix_spawn(&pid, program->c_str(), actions, nullptr, args.data(), environ) != 0) return -1;
    return pid;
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
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    if (discardErrors) posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const pid_t pid = start(argv, &actions);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    Ran ran;
    if (pid < 0) {
        ::close(pipeFds[0]);
        return ran;
    }
    char buffer[8192];
    ssize_t n = 0;
    while ((n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR)) {
        if (n > 0) ran.output.append(buffer, static_cast<size_t>(n));
    }
    ::close(pipeFds[0]);
    ran.exitStatus = waitFor(pid);
    return ran;
}

// Runs argv with both its output streams on our descriptor `onto`.
int runWithOutputOn(const std::vector<std::string>& argv, int onto) {
    std::fflush(stdout);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, onto, onto == STDOUT_FILENO ? STDERR_FILENO : STDOUT_FILENO);
    const pid_t pid = start(argv, &actions);
    posix_spawn_file_actions_destroy(&actions);
    return pid < 0 ? -1 : waitFor(pid);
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
