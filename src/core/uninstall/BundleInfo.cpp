/*
 * Reads a bundle's information dictionary and derives the name to show for it. The path is walked
 * by descriptors: the bundle is opened first, "Contents" relative to it, then the file relative to
 * that, so swapping a folder on the path midway cannot redirect the later steps. The bytes are
 * read under a size limit and parsed, and a failure at any step gives nullopt.
 */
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

std::optional<std::string> readSmallFile(int fd) {
    struct stat st {};
    // Asked of the open descriptor, so the answer concerns the very file that is read below.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kMaxInfoBytes) return std::nullopt;
    std::string bytes;
    bytes.reserve(static_cast<size_t>(st.st_size));
    char buffer[16384];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        // A signal interrupted the read before any byte arrived; that is no failure, so try again.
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
    // O_NONBLOCK keeps the open from waiting for a writer if the name is a FIFO; readSmallFile
    // then turns it away as not a regular file.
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

std::string bundleDisplayName(const std::string& path) {
    const std::string name(lastPathComponent(path));
    const std::string extension(pathExtension(name));
    // Applications need no test of their own, since "app" is among the plug-in extensions.
    const bool bundle = extension == kWidgetExtension ||
                        std::find(std::begin(kPluginExtensions), std::end(kPluginExtensions), extension) !=
                            std::end(kPluginExtensions);
    if (!bundle) return name;
    // The extra 1 is the dot: "Foo.wdgt" has 8 characters, and 8 - 4 - 1 leaves "Foo".
    return name.substr(0, name.size() - extension.size() - 1);
}

}  // namespace mm
