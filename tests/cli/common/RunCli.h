#pragma once
// Runs the built mac-manager-cli with exact arguments (no shell) and captures its standard output and
// standard error; `environment` entries ("NAME=value") are added to the test's own.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace mm::testing {

struct CliResult {
    int exitStatus = -1;
    std::string out;
    std::string err;
};

inline std::string readAll(int fd) {
    std::string text;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(n));
    return text;
}

inline CliResult runCli(std::vector<std::string> args, std::vector<std::string> environment = {}) {
    args.insert(args.begin(), std::string(MM_BIN_DIR) + "/mac-manager-cli");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (auto& e : environment) envp.push_back(e.data());
    for (char** e = environ; *e; ++e) envp.push_back(*e);
    envp.push_back(nullptr);
    int fds[2];
    CliResult result;
    // Standard error goes to a file, read once the program has ended: two pipes could fill up.
    char errName[] = "/tmp/mm-cli-stderr-XXXXXX";
    const int errFd = ::mkstemp(errName);
    if (errFd < 0 || ::pipe(fds) != 0) return result;
    ::unlink(errName);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, errFd, 2);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (rc == 0) {
        result.out = readAll(fds[0]);
        int status = 0;
        ::waitpid(pid, &status, 0);
        result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        ::lseek(errFd, 0, SEEK_SET);
        result.err = readAll(errFd);
    }
    ::close(fds[0]);
    ::close(errFd);
    return result;
}

}  // namespace mm::testing
