#pragma once
// Small helpers for removal and scan tests: files of a given size and whether a path exists (a link
// counts as itself), next to the shared temporary folder and the ordinary-user runner.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "support/OrdinaryUser.h"
#include "support/TempFolder.h"

namespace mm::testing {

// Writes `size` bytes to `path`, creating the folders above it.
inline void writeFile(const std::string& path, size_t size = 0) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::string bytes(size, 'x');
    if (fd >= 0) {
        (void)::write(fd, bytes.data(), bytes.size());
        ::close(fd);
    }
}

inline bool exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

}  // namespace mm::testing
