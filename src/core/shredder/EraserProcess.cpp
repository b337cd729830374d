#include "core/shredder/EraserProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

extern char** environ;

namespace mm::shredder {

namespace {

int waitForExit(pid_t pid, int options, siginfo_t* info) {
    for (;;) {
        const int rc = ::waitid(P_PID, static_cast<id_t>(pid), info, WEXITED | options);
        if (rc == 0 || errno != EINTR) return rc;
    }
}

}  // namespace

EraserProcess::~EraserProcess() {
    terminate();
    if (pid_ > 0 && !reaped_) {
        siginfo_t info{};
        waitForExit(pid_, 0, &info);
    }
}

bool EraserProcess::start(const std::string& program, const std::vector<std::string>& arguments,
                          std::string* error) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        *error = std::strerror(errno);
        return false;
    }
    platform::UniqueFd readEnd(fds[0]);
    platform::UniqueFd writeEnd(fds[1]);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, writeEnd.get(), STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, writeEnd.get(), STDERR_FILENO);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const auto& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::lock_guard guard(lock_);
    int rc = ECANCELED;
    if (!terminated_) rc = ::posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        pid_ = -1;
        *error = std::strerror(rc);
        return false;
    }
    output_ = std::move(readEnd);
    return true;
}

int EraserProcess::finish(const std::function<void(std::string_view)>& onLine) {
    std::string pending;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(output_.get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        pending.append(buffer, static_cast<size_t>(n));
        size_t start = 0;
        for (size_t end; (end = pending.find('\n', start)) != std::string::npos; start = end + 1) {
            if (onLine) onLine(std::string_view(pending).substr(start, end - start));
        }
        pending.erase(0, start);
    }
    if (!pending.empty() && onLine) onLine(pending);
    output_.reset();
    // The tool stays a zombie (its id reserved) until it is marked ended, so terminate() cannot hit
    // another process that got the id meanwhile.
    siginfo_t info{};
    if (waitForExit(pid_, WNOWAIT, &info) != 0) return -1;
    {
        std::lock_guard guard(lock_);
        reaped_ = true;
    }
    siginfo_t reaped{};
    waitForExit(pid_, 0, &reaped);
    return info.si_code == CLD_EXITED ? info.si_status : -1;
}

void EraserProcess::terminate() {
    std::lock_guard guard(lock_);
    terminated_ = true;
    if (pid_ > 0 && !reaped_) ::kill(pid_, SIGKILL);
}

}  // namespace mm::shredder
