#include "platform/SmartSource.h"

#include <mutex>

namespace mm::platform {

std::shared_ptr<SmartSource> hostSmartSource();

namespace {
std::mutex gLock;
std::shared_ptr<SmartSource> gSource;
}  // namespace

std::shared_ptr<SmartSource> smartSource() {
    std::lock_guard guard(gLock);
    if (!gSource) gSource = hostSmartSource();
    return gSource;
}

void setSmartSource(std::shared_ptr<SmartSource> source) {
    std::lock_guard guard(gLock);
    gSource = std::move(source);
}

}  // namespace mm::platform
