#pragma once
// Runs a test case as an ordinary user: the tests (and CI) usually run as root, which reads and removes
// everything, so permission cases need a child process with nobody's identity.
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <optional>
#include <string>

namespace mm::testing {

constexpr uid_t kNobody = 65534;
// What the child answers when it could not take nobody's identity.
inline constexpr const char* kNoIdentity = "[the identity change was refused]";

// Runs `body` in a child process whose user and group are nobody's (the saved user id stays root, so a
// stand-in for the privileged side can regain it). `body` answers "" on success or what went wrong.
// nullopt when the case cannot run as an ordinary user here (the test is not running as root, or the
// machine does not let root change its identity).
inline std::optional<std::string> runAsOrdinaryUser(const std::function<std::string()>& body) {
    if (::geteuid() != 0) return std::nullopt;
    int fds[2];
    if (::pipe(fds) != 0) return std::nullopt;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        std::string result;
        if (::setresgid(kNobody, kNobody, 0) != 0 || ::setresuid(kNobody, kNobody, 0) != 0) {
            result = kNoIdentity;
        } else {
            result = body();
        }
        [[maybe_unused]] auto n = ::write(fds[1], result.data(), result.size());
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string result;
    char buffer[512];
    ssize_t n;
    while ((n = ::read(fds[0], buffer, sizeof buffer)) > 0) result.append(buffer, static_cast<size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status)) return "the child process crashed";
    if (result == kNoIdentity) return std::nullopt;
    return result;
}

}  // namespace mm::testing
