#include "platform/DirectoryReader.h"

namespace mm::platform {

std::shared_ptr<DirectoryReader> makeHostDirectoryReader();

std::string WalkEntry::path(const WalkFolder& in) const {
    std::string out;
    out.reserve(in.path.size() + 1 + name.size());
    out = in.path;
    if (out.empty() || out.back() != '/') out.push_back('/');
    out.append(name);
    return out;
}

DirectoryReader& directoryReader() {
    static const std::shared_ptr<DirectoryReader> host = makeHostDirectoryReader();
    return *host;
}

}  // namespace mm::platform
