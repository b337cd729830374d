/*
 * Serves the login-items list from one slot; the installHost() overload is chosen by the return
 * type of the factory passed in.
 */
#include "platform/LoginItems.h"

#include "platform/ServiceSlot.h"

namespace mm::platform {

namespace {
constinit ServiceSlot<LoginItems> gSlot("login items");
}  // namespace

LoginItems& loginItems() {
    return gSlot.get();
}
void setLoginItems(std::shared_ptr<LoginItems> instance) {
    gSlot.set(std::move(instance));
}
void installHost(std::shared_ptr<LoginItems> (*makeHost)()) {
    gSlot.installHost(makeHost);
}

}  // namespace mm::platform
