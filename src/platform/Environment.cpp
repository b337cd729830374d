/*
 * Keeps the process-wide environment in one slot and builds paths from the virtual rootPrefix()
 * and home(), so replacing the environment changes both results.
 */
#include "platform/Environment.h"

#include "platform/ServiceSlot.h"

namespace mm::platform {

namespace {
constinit ServiceSlot<Environment> gSlot("environment");
}  // namespace

std::string Environment::systemPath(std::string_view absolute) const {
    std::string root = rootPrefix();
    // With prefix "/fixture", "/Library" becomes "/fixture/Library"; a relative path gets no
    // prefix.
    if (root.empty() || absolute.empty() || absolute.front() != '/') return std::string(absolute);
    return root + std::string(absolute);
}

std::string Environment::expandTilde(std::string_view path) const {
    if (path == "~") return home();
    // substr(1) keeps the slash: "~/x" with home "/home/u" gives "/home/u/x", while "~bob/x" falls
    // through unchanged.
    if (path.size() >= 2 && path[0] == '~' && path[1] == '/') return home() + std::string(path.substr(1));
    return std::string(path);
}

Environment& environment() {
    return gSlot.get();
}
void setEnvironment(std::shared_ptr<Environment> env) {
    gSlot.set(std::move(env));
}
void installHost(std::shared_ptr<Environment> (*makeHost)()) {
    gSlot.installHost(makeHost);
}

}  // namespace mm::platform
