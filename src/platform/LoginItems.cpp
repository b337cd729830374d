#include "platform/LoginItems.h"

#include "platform/ServiceSlot.h"

namespace mm::platform {

namespace {
constinit ServiceSlot<LoginItems> gSlot(hostLoginItems);
}  // namespace

LoginItems& loginItems() {
    return gSlot.get();
}
void setLoginItems(std::shared_ptr<LoginItems> instance) {
    gSlot.set(std::move(instance));
}

}  // namespace mm::platform
