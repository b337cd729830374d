#pragma once
// Mount cases for removal tests: a child process with a mount namespace of its own may mount (bind
// mounts, a small tmpfs) without touching the machine's mounts, which vanish with the child.
#include <sched.h>
#include <sys/mman.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>

namespace mm::testing {

// What a body answers when a mount it needs was refused here.
inline constexpr const char* kMountRefused = "[mounting was refused]";

inline bool bindMount(const std::string& from, const std::string& onto) {
    return ::mount(from.c_str(), onto.c_str(), nullptr, MS_BIND, nullptr) == 0;
}
inline bool mountTmpfs(const std::string& onto) {
    return ::mount("mm-test", onto.c_str(), "tmpfs", 0, "size=1m") == 0;
}

// Runs `body` in a child process in a mount namespace of its own; "" from `body` is success, anything
// else says what went wrong. nullopt when this machine does not let the test mount (it needs root with
// CAP_SYS_ADMIN, as in CI's container only when it is privileged).
inline std::optional<std::string> runWithOwnMounts(const std::function<std::string()>& body) {
    if (::geteuid() != 0) return std::nullopt;
    // The child's answer comes back through a page both processes share.
    constexpr size_t kAnswerBytes = 4096;
    void* page = ::mmap(nullptr, kAnswerBytes, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (page == MAP_FAILED) return std::nullopt;
    char* answer = static_cast<char*>(page);
    answer[0] = '\0';
    if (const pid_t pid = ::fork(); pid == 0) {
        const bool own =
            ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
        const std::string result = own ? body() : kMountRefused;
        result.copy(answer, kAnswerBytes - 1);
        answer[std::min(result.size(), kAnswerBytes - 1)] = '\0';
        ::_exit(0);
    } else {
        int status = 0;
        if (pid < 0 || ::waitpid(pid, &status, 0) != pid) status = -1;
        std::optional<std::string> result = std::string(answer);
        if (!WIFEXITED(status)) result = "the child process crashed";
        if (*result == kMountRefused) result.reset();
        ::munmap(page, kAnswerBytes);
        return result;
    }
}

}  // namespace mm::testing
