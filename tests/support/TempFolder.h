#pragma once
// A fresh temporary folder for one test's fixture, removed with everything in it afterwards (folders a
// test made unreadable or read-only included).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace mm::testing {

class TempFolder {
  public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "mm-test-XXXXXX").string();
        if (::mkdtemp(pattern.data())) path_ = pattern;
    }
    ~TempFolder() {
        if (path_.empty()) return;
        // chmod and rm walk with descriptors, so trees deeper than a path may be long go too; folders a
        // test made unreadable or read-only are opened up first.
        const std::string quoted = "'" + path_ + "'";
        [[maybe_unused]] int status =
            std::system(("chmod -R u+rwx " + quoted + " 2>/dev/null; rm -rf " + quoted).c_str());
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return path_; }
    std::string operator/(const std::string& relative) const { return path_ + "/" + relative; }

    // Writes `bytes` to the file `relative` (folders above it are made) and answers its path.
    std::string write(const std::string& relative, const std::string& bytes) const {
        const std::string at = made(relative);
        const int fd = ::open(at.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0) {
            [[maybe_unused]] auto n = ::write(fd, bytes.data(), bytes.size());
            ::close(fd);
        }
        return at;
    }
    // A file whose logical length is `size` (sparse, so large sizes cost no disk).
    std::string file(const std::string& relative, size_t size) const {
        const std::string at = made(relative);
        const int fd = ::open(at.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0) {
            if (size > 0) [[maybe_unused]]
                auto r = ::ftruncate(fd, static_cast<off_t>(size));
            ::close(fd);
        }
        return at;
    }
    std::string folder(const std::string& relative) const {
        std::error_code ec;
        std::filesystem::create_directories(*this / relative, ec);
        return *this / relative;
    }
    // A symbolic link at `relative` pointing at `target` (taken as it is).
    std::string link(const std::string& target, const std::string& relative) const {
        const std::string at = made(relative);
        [[maybe_unused]] auto r = ::symlink(target.c_str(), at.c_str());
        return at;
    }

  private:
    std::string made(const std::string& relative) const {
        const std::string at = *this / relative;
        std::error_code ec;
        std::filesystem::create_directories(std::filesystem::path(at).parent_path(), ec);
        return at;
    }

    std::string path_;
};

}  // namespace mm::testing
