/*
 * Gives the process one workspace through a slot whose lock covers only the lookup, not calls made
 * on the returned object.
 */
#include "platform/Workspace.h"

#include "platform/ServiceSlot.h"

namespace mm::platform {

namespace {
constinit ServiceSlot<Workspace> gSlot("workspace");
}  // namespace

Workspace& workspace() {
    return gSlot.get();
}
void setWorkspace(std::shared_ptr<Workspace> instance) {
    gSlot.set(std::move(instance));
}
void installHost(std::shared_ptr<Workspace> (*makeHost)()) {
    gSlot.installHost(makeHost);
}

}  // namespace mm::platform
