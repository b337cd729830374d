#pragma once
// A Mac-like tree in a temporary folder: DIR/home is the home folder and DIR/root stands in for "/",
// with bundles whose information dictionary is written as XML, as binary, malformed or not at all.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "core/common/PropertyList.h"
#include "platform/fake/FakeEnvironment.h"
#include "support/TempFolder.h"

namespace mm::testing {

enum class InfoFormat { Xml, Binary, Malformed, None };

// Writes `bytes` to the file at the absolute `path`, making its folders.
inline std::string writeAt(const std::string& path, const std::string& bytes) {
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) {
        [[maybe_unused]] auto n = ::write(fd, bytes.data(), bytes.size());
        ::close(fd);
    }
    return path;
}
inline std::string fileAt(const std::string& path, size_t size) {
    return writeAt(path, std::string(size, 'x'));
}
inline std::string folderAt(const std::string& path) {
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    return path;
}
inline std::string linkAt(const std::string& target, const std::string& path) {
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    [[maybe_unused]] auto r = ::symlink(target.c_str(), path.c_str());
    return path;
}
inline bool existsAt(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

class UninstallFixture {
  public:
    UninstallFixture() {
        env->homeFolder = dir.folder("home");
        env->root = dir.folder("root");
    }

    std::string home(const std::string& relative) const { return dir / ("home/" + relative); }
    std::string root(const std::string& relative) const { return dir / ("root/" + relative); }

    // A bundle folder at `path` with an executable and, as asked, its Contents/Info.plist.
    static std::string bundle(const std::string& path, const plist::Dictionary& info,
                              InfoFormat format = InfoFormat::Xml, size_t executableBytes = 1000) {
        fileAt(path + "/Contents/MacOS/exec", executableBytes);
        const std::string infoPath = path + "/Contents/Info.plist";
        switch (format) {
            case InfoFormat::Xml:
                writeAt(infoPath, plist::toXml(plist::Value(info)));
                break;
            case InfoFormat::Binary:
                writeAt(infoPath, plist::toBinary(plist::Value(info)));
                break;
            case InfoFormat::Malformed:
                writeAt(infoPath, "<?xml version=\"1.0\"?><plist><dict><key>CFBundle");
                break;
            case InfoFormat::None:
                break;
        }
        return path;
    }

    // The usual keys of an application.
    static plist::Dictionary appInfo(const std::string& name, const std::string& identifier,
                                     const std::string& version = "1.0") {
        return {{"CFBundleName", plist::Value(name)},
                {"CFBundleIdentifier", plist::Value(identifier)},
                {"CFBundleShortVersionString", plist::Value(version)},
                {"CFBundleExecutable", plist::Value("exec")}};
    }

    TempFolder dir;
    platform::ScopedFakeEnvironment env;
};

}  // namespace mm::testing
