// Child processes on this host: posix_spawn with file actions for the three standard streams, a pidfd for
// timed waits, and an eventfd that wakes the owner's read or wait when another thread ends the program.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/eventfd.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <sstream>

#include "platform/linux/HostPlatform.h"
#include "platform/UniqueFd.h"

extern char** environ;

namespace mm::platform {

namespace {

using Clock = std::chrono::steady_clock;

// Folders can have the execute bit too, so the regular file test is needed.
bool isExecutableFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// A name with a slash is returned untested, leaving posix_spawn to report a missing file. Other
// names are tried in folder order, from the launch's own path, else PATH, else the fixed list. An
// empty entry means the current folder: "/a::/b" tries /a, then ".", then /b.
std::optional<std::string> lookUp(const std::string& file, const std::optional<std::string>& searchPath) {
    if (file.find('/') != std::string::npos) return file;
    const char* inherited = std::getenv("PATH");
    std::stringstream folders(searchPath  ? *searchPath
                              : inherited ? inherited
                                          : "/usr/local/bin:/usr/bin:/bin");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        const std::string candidate = (folder.empty() ? std::string(".") : folder) + "/" + file;
        if (isExecutableFile(candidate)) return candidate;
    }
    return std::nullopt;
}

// Our environment, with PATH replaced when the launch names one.
class ChildEnvironment {
  public:
    // Without a search path nothing is copied and get() hands out environ itself.
    explicit ChildEnvironment(const std::optional<std::string>& searchPath) {
        if (!searchPath) return;
        for (char** entry = environ; entry && *entry; ++entry) {
            if (std::string_view(*entry).rfind("PATH=", 0) != 0) strings_.emplace_back(*entry);
        }
        strings_.push_back("PATH=" + *searchPath);
        // Pointers are taken only once strings_ is complete, since growing the vector can move the
        // text they point to.
        for (auto& s : strings_) pointers_.push_back(s.data());
        pointers_.push_back(nullptr);
    }
    char** get() { return pointers_.empty() ? environ : pointers_.data(); }

  private:
    std::vector<std::string> strings_;
    std::vector<char*> pointers_;
};

// File actions and attributes released together.
struct SpawnSetup {
    posix_spawn_file_actions_t actions{};
    posix_spawnattr_t attributes{};
    SpawnSetup() {
        posix_spawn_file_actions_init(&actions);
        posix_spawnattr_init(&attributes);
    }
    ~SpawnSetup() {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;
};

// One thread reads and waits while others may call terminate() or kill(). The state they share
// sits under lock_; the wake descriptor gets a blocked poll to look at it again.
class HostRunningProgram final : public RunningProgram {
  public:
    // The child is not reaped before this object does it, so its id still names it when the pidfd
    // is opened.
    HostRunningProgram(pid_t pid, UniqueFd output, const ProgramLaunch& launch)
        : pid_(pid),
          pidFd_(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0))),
          output_(std::move(output)),
          wake_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)),
          endsWithHandle_(launch.endsWithHandle),
          terminateGrace_(launch.terminateGrace) {
        // The limit runs from here, just after the spawn, and not from the first read or wait.
        if (launch.timeLimit) deadline_ = Clock::now() + *launch.timeLimit;
    }

    // Without endsWithHandle_ a running program is left alone. Otherwise it is killed and also
    // waited for, so that no zombie remains.
    ~HostRunningProgram() override {
        if (!endsWithHandle_ || reaped()) return;
        kill();
        wait();
    }

    // Runs until end of file, a read error or an enforced limit, then closes the pipe, so a second
    // call returns at once. When output is not captured, output_ is empty and the loop is skipped.
    void readOutput(const OutputChunk& onChunk) override {
        char buffer[4096];
        while (output_) {
            pollfd fds[2] = {{output_.get(), POLLIN, 0}, {wake_.get(), POLLIN, 0}};
            const int ready = ::poll(fds, 2, pollTimeout());
            if (ready < 0 && errno != EINTR) break;
            if (ready <= 0) {
                // Reading stops after a kill instead of waiting for end of file, because the
                // program's own children may still hold the pipe open.
                if (enforceLimits()) break;
                continue;
            }
            // A wake needs no other action: the next round computes a new timeout, which now
            // includes the grace set by terminate(). Left undrained, it would make every poll
            // return at once.
            if (fds[1].revents & POLLIN) clearWake();
            // When all writers are gone, poll can report POLLHUP without POLLIN; the read then
            // returns 0 and ends the loop.
            if (!(fds[0].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            const ssize_t n = ::read(output_.get(), buffer, sizeof buffer);
            if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
            if (n <= 0) break;
            if (onChunk) onChunk(std::string_view(buffer, static_cast<size_t>(n)));
        }
        output_.reset();
    }

    // Answers the exit status, or -1 when a signal or the time limit ended the program. Later
    // calls return the stored value.
    int wait() override {
        if (reaped()) return status_;
        while (pidFd_ && !exitedNow()) {
            pollfd fds[2] = {{pidFd_.get(), POLLIN, 0}, {wake_.get(), POLLIN, 0}};
            const int ready = ::poll(fds, 2, pollTimeout());
            if (ready < 0 && errno != EINTR) break;
            // Enforcing clears the limits, so the next poll has no timeout and simply waits for
            // the kill to take effect.
            if (ready == 0) enforceLimits();
            if (ready > 0 && (fds[1].revents & POLLIN)) clearWake();
            if (ready > 0 && (fds[0].revents & POLLIN)) break;
        }
        reap();
        return status_;
    }

    // Never blocks on a running program. Finding it ended also reaps it, which fixes the status
    // wait() will return.
    bool ended() override {
        if (reaped()) return true;
        if (!exitedNow()) return false;
        reap();
        return true;
    }

    void terminate() override {
        {
            std::lock_guard guard(lock_);
            if (reaped_) return;
            // A repeated call sends SIGTERM again but does not extend the grace. The SIGKILL that
            // follows comes from enforceLimits(), in the thread inside readOutput() or wait().
            if (!killAt_) killAt_ = Clock::now() + terminateGrace_;
            ::kill(pid_, SIGTERM);
        }
        // The wake comes after killAt_ is set, so the woken thread computes its timeout with it.
        signalWake();
    }

    void kill() override {
        std::lock_guard guard(lock_);
        if (!reaped_) ::kill(pid_, SIGKILL);
    }

  private:
    bool reaped() {
        std::lock_guard guard(lock_);
        return reaped_;
    }

    // Whether the program has ended; it stays a zombie (its id reserved) until reaped.
    bool exitedNow() {
        siginfo_t info{};
        int rc;
        while ((rc = ::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT)) < 0 &&
               errno == EINTR) {
        }
        // With WNOHANG a running child gives success and leaves si_pid at 0, hence the comparison.
        // An error, such as the child no longer being there to wait for, counts as ended.
        return rc < 0 || info.si_pid == pid_;
    }

    // Reaps it (waiting when it has not ended yet). Signals are sent under the same lock, so none can reach
    // a process that got the id after this.
    void reap() {
        siginfo_t info{};
        int rc;
        // This wait may block, so it is done without the lock and leaves the zombie in place;
        // terminate() and kill() can still get through. The second waitid, under the lock, then
        // collects it.
        while ((rc = ::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOWAIT)) < 0 &&
               errno == EINTR) {
        }
        std::lock_guard guard(lock_);
        // Two threads can both get past the first wait; the later one keeps the status already
        // stored.
        if (reaped_) return;
        reaped_ = true;
        siginfo_t done{};
        while (::waitid(P_PID, static_cast<id_t>(pid_), &done, WEXITED) < 0 && errno == EINTR) {
        }
        const bool normal = rc == 0 && info.si_code == CLD_EXITED;
        // An exit with 3 gives 3, and death by SIGTERM gives -1. Once the time limit has struck,
        // even an exit with 0 gives -1.
        status_ = normal && !timedOut_ ? info.si_status : -1;
    }

    // Milliseconds until the time limit or the end of a termination's grace, -1 for none.
    int pollTimeout() {
        std::optional<Clock::time_point> next;
        {
            std::lock_guard guard(lock_);
            next = deadline_;
            if (killAt_ && (!next || *killAt_ < *next)) next = killAt_;
        }
        if (!next) return -1;
        // Rounded up, so 0.4 ms left becomes 1; rounding down to 0 would make the caller spin
        // until the moment comes.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(*next - Clock::now()).count();
        return left > 0 ? static_cast<int>(left) : 0;
    }

    // Kills the program once its time is up; answers whether it was.
    bool enforceLimits() {
        const auto now = Clock::now();
        std::lock_guard guard(lock_);
        const bool overTime = deadline_ && now >= *deadline_;
        if (!overTime && !(killAt_ && now >= *killAt_)) return false;
        // Only the time limit sets this; a grace that runs out does not.
        timedOut_ = timedOut_ || overTime;
        // Both are cleared so that the kill is sent once and pollTimeout() answers -1 from then
        // on.
        deadline_.reset();
        killAt_.reset();
        if (!reaped_) ::kill(pid_, SIGKILL);
        return true;
    }

    void signalWake() {
        const uint64_t one = 1;
        if (wake_) [[maybe_unused]]
            auto n = ::write(wake_.get(), &one, sizeof one);
    }
    void clearWake() {
        // One read resets the counter to 0, however many wakes were added to it.
        uint64_t count = 0;
        [[maybe_unused]] auto n = ::read(wake_.get(), &count, sizeof count);
    }

    const pid_t pid_;
    UniqueFd pidFd_;
    UniqueFd output_;
    UniqueFd wake_;
    const bool endsWithHandle_;
    const std::chrono::milliseconds terminateGrace_;

    std::mutex lock_;
    std::optional<Clock::time_point> deadline_;
    bool reaped_ = false;
    bool timedOut_ = false;
    std::optional<Clock::time_point> killAt_;
    int status_ = -1;
};

class HostPrograms final : public Programs {
  public:
    // On failure the answer is null, with the reason in *error when given. launch.file only finds
    // the program; the argument list is passed as it stands, so its first entry is the name the
    // program sees.
    std::unique_ptr<RunningProgram> start(const ProgramLaunch& launch, std::string* error) override {
        const auto fail = [error](int code) {
            if (error) *error = std::strerror(code);
            return nullptr;
        };
        if (launch.arguments.empty()) return fail(EINVAL);
        const auto path = lookUp(launch.file, launch.searchPath);
        if (!path) return fail(ENOENT);

        SpawnSetup setup;
        // The child reads end of file at once instead of sharing our input.
        posix_spawn_file_actions_addopen(&setup.actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        UniqueFd readEnd;
        // Our copy closes as start() returns. While it stayed open, readOutput() would never see
        // end of file.
        UniqueFd writeEnd;
        switch (launch.output) {
            case OutputTarget::Null:
                posix_spawn_file_actions_addopen(&setup.actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
                break;
            case OutputTarget::Inherited:
                break;
            case OutputTarget::Captured: {
                int fds[2];
                // Close-on-exec keeps both ends out of other programs; the copy made by dup2 loses
                // the flag, so the child keeps its standard output.
                if (::pipe2(fds, O_CLOEXEC) != 0) return fail(errno);
                readEnd = UniqueFd(fds[0]);
                writeEnd = UniqueFd(fds[1]);
                posix_spawn_file_actions_adddup2(&setup.actions, writeEnd.get(), STDOUT_FILENO);
                break;
            }
            case OutputTarget::Descriptor:
                if (launch.outputDescriptor < 0) return fail(EBADF);
                posix_spawn_file_actions_adddup2(&setup.actions, launch.outputDescriptor, STDOUT_FILENO);
                break;
        }
        // File actions run in the order added, so this must follow the output switch: WithOutput
        // copies standard output as already redirected.
        switch (launch.errors) {
            case ErrorTarget::Null:
                posix_spawn_file_actions_addopen(&setup.actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
                break;
            case ErrorTarget::Inherited:
                break;
            case ErrorTarget::WithOutput:
                posix_spawn_file_actions_adddup2(&setup.actions, STDOUT_FILENO, STDERR_FILENO);
                break;
        }
        // The child starts with no signal blocked, whatever the starting thread blocks, so it can be ended.
        sigset_t none;
        sigemptyset(&none);
        posix_spawnattr_setsigmask(&setup.attributes, &none);
        short flags = POSIX_SPAWN_SETSIGMASK;
        if (launch.ownSession) flags |= POSIX_SPAWN_SETSID;
        posix_spawnattr_setflags(&setup.attributes, flags);

        std::vector<char*> argv;
        for (const auto& argument : launch.arguments) argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        ChildEnvironment environment(launch.searchPath);
        pid_t pid = 0;
        const int rc = ::posix_spawn(&pid, path->c_str(), &setup.actions, &setup.attributes, argv.data(),
                                     environment.get());
        // posix_spawn returns its error code and does not report through errno.
        if (rc != 0) return fail(rc);
        // readEnd is empty unless the output is captured.
        return std::make_unique<HostRunningProgram>(pid, std::move(readEnd), launch);
    }
};

}  // namespace

std::shared_ptr<Programs> hostPrograms() {
    return std::make_shared<HostPrograms>();
}

}  // namespace mm::platform
