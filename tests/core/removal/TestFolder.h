#pragma once
// Small helpers for removal and scan tests: a fresh temporary folder, files of a given size, and a way
// to run a case as an ordinary user (the tests themselves usually run as root).
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace mm::testing {

class TestFolder {
  public:
    TestFolder() {
        char pattern[] = "/tmp/mm-test-XXXXXX";
        path_ = ::mkdtemp(pattern);
    }
    ~TestFolder() {
        std::error_code ec;
        // Fixtures may hold read-only folders: open them up before removing.
        for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
             it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
            if (it->is_directory(ec) && !it->is_symlink(ec)) ::chmod(it->path().c_str(), 0700);
        }
        std::filesystem::remove_all(path_, ec);
    }
    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

  private:
    std::string path_;
};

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

constexpr uid_t kNobody = 65534;

// Runs `body` in a child process whose user and group are nobody's (the saved user id stays root, so a
// stand-in for the privileged side can regain it). `body` answers "" on success or what went wrong.
// nullopt when the case cannot run as an ordinary user here.
inline std::optional<std::string> runAsOrdinaryUser(const std::function<std::string()>& body) {
    if (::geteuid() != 0) return std::nullopt;
    int fds[2];
    if (::pipe(fds) != 0) return std::nullopt;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        std::string result;
        if (::setresgid(kNobody, kNobody, 0) != 0 || ::setresuid(kNobody, kNobody, 0) != 0) {
            result = "cannot become an ordinary user";
        } else {
            result = body();
        }
        (void)::write(fds[1], result.data(), result.size());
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
    return result;
}

}  // namespace mm::testing
