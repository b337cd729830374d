#include "platform/Resources.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>

namespace mm::platform {

namespace {

std::mutex gLock;
std::string gOverride;

bool isFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

std::string executableFolder() {
    char buffer[4096];
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) return ".";
    std::string path(buffer, static_cast<size_t>(n));
    const auto slash = path.rfind('/');
    return slash == std::string::npos || slash == 0 ? std::string("/") : path.substr(0, slash);
}

}  // namespace

void setResourcesFolderOverride(std::string folder) {
    std::lock_guard guard(gLock);
    gOverride = std::move(folder);
}

std::string resourcesFolder() {
    {
        std::lock_guard guard(gLock);
        if (!gOverride.empty()) return gOverride;
    }
    if (const char* env = std::getenv("MM_RESOURCES"); env && *env) return env;
    const std::string exe = executableFolder();
    // Installed: beside the program or beside its bin/. Build tree: programs in bin/ share bin/resources;
    // test programs live in a sibling folder of bin/. A folder counts only if it holds the product
    // information file, so an unrelated "resources" folder on the way is not mistaken for ours.
    for (const char* relative : {"/resources", "/../resources", "/../bin/resources"}) {
        std::string candidate = exe + relative;
        if (isFile(candidate + "/StringMessage.plist")) return candidate;
    }
    return exe + "/resources";
}

std::optional<std::string> resourcePath(std::string_view name, std::string_view type) {
    if (name.empty() || name.find('/') != std::string_view::npos) return std::nullopt;
    std::string file(name);
    if (!type.empty()) file += "." + std::string(type);
    const std::string folder = resourcesFolder();
    // Pictures are kept in their own sub-folder but are looked up by bare name like every resource.
    for (const char* sub : {"/", "/images/"}) {
        std::string candidate = folder + sub + file;
        if (isFile(candidate)) return candidate;
    }
    return std::nullopt;
}

}  // namespace mm::platform
