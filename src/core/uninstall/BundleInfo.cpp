#include "core/uninstall/BundleInfo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <iterator>

#include "platform/DirectoryReader.h"
#include "platform/UniqueFd.h"

namespace mm {

namespace {

// Information dictionaries are a few kilobytes; anything far larger is not one.
constexpr off_t kMaxInfoBytes = 8 * 1024 * 1024;

std::string withoutTrailingSlashes(const std::string& path) {
    std::string p = path;
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    return p;
}

std::optional<std::string> readSmallFile(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kMaxInfoBytes) return std::nullopt;
    std::string bytes;
    bytes.reserve(static_cast<size_t>(st.st_size));
    char buffer[16384];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return std::nullopt;
        if (n == 0) break;
        bytes.append(buffer, static_cast<size_t>(n));
        if (bytes.size() > static_cast<size_t>(kMaxInfoBytes)) return std::nullopt;  // grew meanwhile
    }
    return bytes;
}

}  // namespace

std::optional<plist::Value> readInfoDictionary(const std::string& bundlePath) {
    const auto& reader = platform::directoryReader();
    platform::UniqueFd bundle = reader.openFolder(bundlePath, false);
    if (!bundle) return std::nullopt;
    platform::UniqueFd contents = reader.openFolderAt(bundle.get(), "Contents");
    if (!contents) return std::nullopt;
    platform::UniqueFd info(
        ::openat(contents.get(), "Info.plist", O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
    if (!info) return std::nullopt;
    const auto bytes = readSmallFile(info.get());
    if (!bytes) return std::nullopt;
    auto value = plist::parse(*bytes);
    if (!value || !value->asDictionary()) return std::nullopt;
    return value;
}

std::optional<std::string> stringValue(const std::optional<plist::Value>& dictionary, const char* key) {
    if (!dictionary) return std::nullopt;
    const plist::Value* value = dictionary->find(key);
    if (!value || !value->asString()) return std::nullopt;
    return *value->asString();
}

std::string bundleFileName(const std::string& path) {
    const std::string p = withoutTrailingSlashes(path);
    if (p == "/") return p;
    const size_t slash = p.rfind('/');
    return slash == std::string::npos ? p : p.substr(slash + 1);
}

std::string bundleExtension(const std::string& path) {
    const std::string name = bundleFileName(path);
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0) return "";
    return name.substr(dot + 1);
}

std::string bundleDisplayName(const std::string& path) {
    const std::string name = bundleFileName(path);
    const std::string extension = bundleExtension(name);
    const bool bundle = extension == kWidgetExtension ||
                        std::find(std::begin(kPluginExtensions), std::end(kPluginExtensions), extension) !=
                            std::end(kPluginExtensions);
    if (!bundle) return name;
    return name.substr(0, name.size() - extension.size() - 1);
}

}  // namespace mm
