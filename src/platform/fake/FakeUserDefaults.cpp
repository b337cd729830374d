/*
 * Answers two system keys from public fields and every other key from a map, which one mutex
 * guards together with the synchronize counter. Writes and removals touch only the map, so storing
 * a system key shows up in stored() but does not change what objectForKey answers for it.
 */
#include "platform/fake/FakeUserDefaults.h"

namespace mm::platform {

std::optional<plist::Value> FakeUserDefaults::objectForKey(const std::string& key) const {
    if (key == "AppleLanguages") {
        plist::Array list(languages.begin(), languages.end());
        return plist::Value(std::move(list));
    }
    if (key == "AppleInterfaceStyle") {
        // An unset style reads as an absent key, not as an empty string.
        if (!interfaceStyle) return std::nullopt;
        return plist::Value(*interfaceStyle);
    }
    std::lock_guard guard(lock_);
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

void FakeUserDefaults::setObject(const std::string& key, plist::Value value) {
    std::lock_guard guard(lock_);
    values_.insert_or_assign(key, std::move(value));
}

void FakeUserDefaults::removeObject(const std::string& key) {
    std::lock_guard guard(lock_);
    values_.erase(key);
}

bool FakeUserDefaults::synchronize() {
    std::lock_guard guard(lock_);
    ++synchronizeCount_;
    return true;
}

plist::Dictionary FakeUserDefaults::stored() const {
    std::lock_guard guard(lock_);
    return values_;
}

int FakeUserDefaults::synchronizeCount() const {
    std::lock_guard guard(lock_);
    return synchronizeCount_;
}

}  // namespace mm::platform
