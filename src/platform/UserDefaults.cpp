/*
 * Shares one defaults store across the process through a slot and builds a string lookup on the
 * virtual objectForKey.
 */
#include "platform/UserDefaults.h"

#include "platform/ServiceSlot.h"

namespace mm::platform {

namespace {
constinit ServiceSlot<UserDefaults> gSlot("user defaults");
}  // namespace

std::optional<std::string> UserDefaults::stringForKey(const std::string& key) const {
    auto value = objectForKey(key);
    // An absent key and a value of another type both give nullopt, so callers can't tell them
    // apart.
    if (!value || !value->asString()) return std::nullopt;
    return *value->asString();
}

UserDefaults& userDefaults() {
    return gSlot.get();
}
void setUserDefaults(std::shared_ptr<UserDefaults> defaults) {
    gSlot.set(std::move(defaults));
}
void installHost(std::shared_ptr<UserDefaults> (*makeHost)()) {
    gSlot.installHost(makeHost);
}

}  // namespace mm::platform
