#include "platform/Workspace.h"

#include "platform/ServiceSlot.h"

namespace mm::platform {

namespace {
constinit ServiceSlot<Workspace> gSlot(hostWorkspace);
}  // namespace

Workspace& workspace() {
    return gSlot.get();
}
void setWorkspace(std::shared_ptr<Workspace> instance) {
    gSlot.set(std::move(instance));
}

}  // namespace mm::platform
