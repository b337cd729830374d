/*
 * Holds the process-wide administrator authority in one slot, through which the getter, the
 * replacement and the host's factory all go.
 */
#include "platform/AdminAuthority.h"

#include "platform/ServiceSlot.h"

namespace mm::platform {

namespace {
// Constant-initialised, so it is ready before other files' dynamic initialisers run.
constinit ServiceSlot<AdminAuthority> gSlot("administrator authority");
}  // namespace

AdminAuthority& adminAuthority() {
    return gSlot.get();
}
void setAdminAuthority(std::shared_ptr<AdminAuthority> authority) {
    gSlot.set(std::move(authority));
}
void installHost(std::shared_ptr<AdminAuthority> (*makeHost)()) {
    gSlot.installHost(makeHost);
}

}  // namespace mm::platform
