#pragma once
// Just enough JSON to read what lsblk prints: objects, arrays, strings, numbers, true, false, null.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace mm::diskutil {

struct JsonValue;
using JsonArray = std::vector<JsonValue>;
using JsonObject = std::map<std::string, JsonValue>;

struct JsonValue {
    std::variant<std::monostate, bool, double, std::string, JsonArray, JsonObject> v;

    const JsonValue* find(const std::string& key) const;
    // The member `key` as text: a string as it is, a number in decimal, anything else "".
    std::string text(const std::string& key) const;
    // The member `key` as a number (a numeric string too); 0 when it is neither.
    int64_t number(const std::string& key) const;
    // The member `key` as a truth value ("1"/"0" strings too, as older lsblk prints them).
    bool truth(const std::string& key) const;
    const JsonArray* array(const std::string& key) const;
};

// nullopt for text that is not JSON (or nested deeper than a block-device tree ever is).
std::optional<JsonValue> parseJson(const std::string& text);

}  // namespace mm::diskutil
