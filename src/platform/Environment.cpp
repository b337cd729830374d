#include "platform/Environment.h"

#include <mutex>

namespace mm::platform {

namespace {
std::mutex gLock;
std::shared_ptr<Environment> gEnvironment;
}  // namespace

std::string Environment::systemPath(std::string_view absolute) const {
    std::string root = rootPrefix();
    if (root.empty() || absolute.empty() || absolute.front() != '/') return std::string(absolute);
    return root + std::string(absolute);
}

std::string Environment::expandTilde(std::string_view path) const {
    if (path == "~") return home();
    if (path.size() >= 2 && path[0] == '~' && path[1] == '/') return home() + std::string(path.substr(1));
    return std::string(path);
}

Environment& environment() {
    std::lock_guard guard(gLock);
    if (!gEnvironment) gEnvironment = hostEnvironment();
    return *gEnvironment;
}

void setEnvironment(std::shared_ptr<Environment> env) {
    std::lock_guard guard(gLock);
    gEnvironment = std::move(env);
}

}  // namespace mm::platform
