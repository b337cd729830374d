#pragma once
// A chain of nested folders deeper than a path may be long (PATH_MAX is 4096 bytes): deep enough to show
// every fault a walk or removal has with depth (recursion, one descriptor per level, whole-path calls),
// and quick to build, since each level is made relative to the one above.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace mm::testing {

// Just past the path-length limit with two-byte names ("d/" per level).
inline constexpr int kPastPathLimit = 2100;

// Makes `depth` nested folders named `name` under `root`, with a file of `fileBytes` bytes named "leaf" at
// the bottom when `fileBytes` is not negative. Answers the chain's path below `root` ("d/d/.../d").
inline std::string makeDeepChain(const std::string& root, int depth = kPastPathLimit,
                                 const std::string& name = "d", long fileBytes = -1) {
    int fd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    std::string relative;
    for (int i = 0; i < depth && fd >= 0; ++i) {
        ::mkdirat(fd, name.c_str(), 0755);
        const int next = ::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        ::close(fd);
        fd = next;
        relative += (i ? "/" : "") + name;
    }
    if (fd >= 0 && fileBytes >= 0) {
        const int file = ::openat(fd, "leaf", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (file >= 0) {
            [[maybe_unused]] int r = ::ftruncate(file, fileBytes);
            ::close(file);
        }
    }
    if (fd >= 0) ::close(fd);
    return relative;
}

}  // namespace mm::testing
