/*
 * Holds the process-wide directory walker, and builds an entry's full path on request from its
 * folder's path and its name.
 */
#include "platform/DirectoryReader.h"

#include "platform/ServiceSlot.h"

namespace mm::platform {

namespace {
constinit ServiceSlot<DirectoryReader> gSlot("directory reader");
}  // namespace

std::string WalkEntry::path(const WalkFolder& in) const {
    std::string out;
    out.reserve(in.path.size() + 1 + name.size());
    out = in.path;
    // No second slash is added after the root: "/" and "etc" give "/etc".
    if (out.empty() || out.back() != '/') out.push_back('/');
    out.append(name);
    return out;
}

DirectoryReader& directoryReader() {
    return gSlot.get();
}

void installHost(std::shared_ptr<DirectoryReader> (*makeHost)()) {
    gSlot.installHost(makeHost);
}

}  // namespace mm::platform
