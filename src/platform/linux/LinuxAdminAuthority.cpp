#include "platform/linux/LinuxAdminAuthority.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "platform/Resources.h"
#include "platform/linux/AdminHelperProtocol.h"

extern char** environ;

namespace mm::platform {

namespace {

constexpr const char* kHelperName = "mm-admin-helper";

int waitForChild(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return errno;
    }
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : status;
}

// Waits for the helper's first byte for at most `timeout`; false when none comes by then.
bool readyWithin(int fd, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd entry{fd, POLLIN, 0};
        const int n = ::poll(&entry, 1, static_cast<int>(std::max<long long>(left.count(), 0)));
        if (n > 0) return true;
        if (n == 0 || errno != EINTR) return false;
    }
}

// Writing to a helper that has gone away must fail the write, not kill the application.
bool writeWithoutSigpipe(int fd, const std::string& text) {
    sigset_t pipeSet;
    sigset_t previous;
    sigemptyset(&pipeSet);
    sigaddset(&pipeSet, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSet, &previous);
    const bool ok = adminhelper::writeMessage(fd, text);
    if (!ok && errno == EPIPE) {
        const timespec zero{};
        sigtimedwait(&pipeSet, nullptr, &zero);
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    return ok;
}

class PipeAdminSession final : public AdminSession {
  public:
    PipeAdminSession(pid_t pid, int toHelper, int fromHelper) : pid_(pid), to_(toHelper), from_(fromHelper) {}
    ~PipeAdminSession() override {
        ::close(to_);  // the helper ends when its input ends
        ::close(from_);
        waitForChild(pid_);
    }

    bool removeItem(const std::string& path, std::string* error) override {
        std::lock_guard guard(lock_);
        if (path.size() > adminhelper::kMaxMessage) {
            // Refused before it is sent, so the helper (and the consent it stands for) stays.
            if (error) *error = "path too long";
            return false;
        }
        if (!alive_ || !writeWithoutSigpipe(to_, path)) return fail(error);
        char status = 0;
        if (!adminhelper::readAll(from_, &status, 1)) return fail(error);
        std::optional<std::string> text = adminhelper::readMessage(from_);
        if (!text) return fail(error);
        if (error) *error = *text;
        return status == adminhelper::kRemoved;
    }

    bool isAlive() const override {
        std::lock_guard guard(lock_);
        return alive_;
    }

  private:
    bool fail(std::string* error) {
        alive_ = false;
        if (error) *error = "the privileged helper has ended";
        return false;
    }

    mutable std::mutex lock_;
    pid_t pid_;
    int to_;
    int from_;
    bool alive_ = true;
};

}  // namespace

LinuxAdminAuthority::LinuxAdminAuthority(std::vector<std::string> launcher, std::string helperPath,
                                         std::chrono::milliseconds consentTimeout)
    : launcher_(std::move(launcher)), helperPath_(std::move(helperPath)), consentTimeout_(consentTimeout) {}

ConsentResult LinuxAdminAuthority::requestConsent() {
    const std::string named = helperPath_.empty() ? resourcesFolder() + "/" + kHelperName : helperPath_;
    // The launcher wants an absolute path, and the consent is for this very program.
    char absolute[PATH_MAX];
    if (!::realpath(named.c_str(), absolute) || ::access(absolute, X_OK) != 0) return {nullptr, errno};
    const std::string helper = absolute;

    int toHelper[2];
    int fromHelper[2];
    if (::pipe2(toHelper, O_CLOEXEC) != 0) return {nullptr, errno};
    if (::pipe2(fromHelper, O_CLOEXEC) != 0) {
        const int err = errno;
        ::close(toHelper[0]);
        ::close(toHelper[1]);
        return {nullptr, err};
    }
    std::vector<std::string> args = launcher_;
    args.push_back(helper);
    std::vector<char*> argv;
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toHelper[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fromHelper[1], STDOUT_FILENO);
    pid_t pid = 0;
    const int rc = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(toHelper[0]);
    ::close(fromHelper[1]);
    if (rc != 0) {
        ::close(toHelper[1]);
        ::close(fromHelper[0]);
        return {nullptr, rc};
    }
    // The helper speaks only once it runs privileged: a refused consent ends the launcher silently.
    if (!readyWithin(fromHelper[0], consentTimeout_)) {
        // Still waiting for an answer (or hung): end it. Until it has started the helper the launcher
        // runs with our real user id, so it may be ended; a helper that did start ends with its input.
        ::kill(pid, SIGKILL);
        ::close(toHelper[1]);
        ::close(fromHelper[0]);
        waitForChild(pid);
        return {nullptr, ETIMEDOUT};
    }
    char ready = 0;
    if (!adminhelper::readAll(fromHelper[0], &ready, 1) || ready != adminhelper::kReady) {
        ::close(toHelper[1]);
        ::close(fromHelper[0]);
        const int status = waitForChild(pid);
        return {nullptr, status != 0 ? status : EPROTO};
    }
    return {std::make_unique<PipeAdminSession>(pid, toHelper[1], fromHelper[0]), 0};
}

std::shared_ptr<AdminAuthority> hostAdminAuthority() {
    // Only the desktop's own consent dialog: never a password prompt on whatever terminal the
    // application happens to have.
    return std::make_shared<LinuxAdminAuthority>(
        std::vector<std::string>{"pkexec", "--disable-internal-agent"}, std::string());
}

}  // namespace mm::platform
