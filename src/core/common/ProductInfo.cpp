/*
 * Each lookup resolves the resource path and parses the file again, with value and stringValue
 * built on read, and writeKey doing a read, change and rewrite of the whole dictionary. No lock
 * spans those steps, so callers that write must take turns.
 */
#include "core/common/ProductInfo.h"

#include "platform/Resources.h"

namespace mm::ProductInfo {

std::optional<std::string> path() {
    return platform::resourcePath(kResourceName, kResourceType);
}

std::optional<plist::Dictionary> read() {
    const auto file = path();
    if (!file) return std::nullopt;
    auto root = plist::readFile(*file);
    if (!root || !root->asDictionary()) return std::nullopt;
    // The parsed tree is a local, so its dictionary is moved out instead of copied.
    return std::move(*root->asDictionary());
}

std::optional<plist::Value> value(const std::string& key) {
    auto dict = read();
    if (!dict) return std::nullopt;
    auto it = dict->find(key);
    if (it == dict->end()) return std::nullopt;
    return std::move(it->second);
}

std::optional<std::string> stringValue(const std::string& key) {
    auto v = value(key);
    if (!v || !v->asString()) return std::nullopt;
    return *v->asString();
}

bool writeKey(const std::string& key, const plist::Value& value, bool atomically) {
    const auto file = path();
    if (!file) return false;
    auto dict = read();
    // A file that cannot be parsed stops here, so it is not replaced by a dictionary holding just
    // the new key.
    if (!dict) return false;
    dict->insert_or_assign(key, value);
    return plist::writeFile(*file, plist::Value(std::move(*dict)), atomically);
}

}  // namespace mm::ProductInfo
