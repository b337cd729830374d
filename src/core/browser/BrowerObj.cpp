/*
 * Sorts browser names by the keys they contain and looks up the title and icon of privacy items in
 * one shared text table.
 */
#include "core/browser/BrowerObj.h"

#include "core/browser/Texts.h"

namespace mm {

// The order of the tests decides for a name holding two keys: one with both "Safari" and "Google
// Chrome" is Chrome here, while browserKeysIn returns both.
BrowserKind browserKindOf(std::string_view browserName) {
    if (browserName.find(browsertexts::kGoogleChrome) != std::string_view::npos)
        return BrowserKind::GoogleChrome;
    if (browserName.find(browsertexts::kFirefox) != std::string_view::npos) return BrowserKind::Firefox;
    if (browserName.find(browsertexts::kOpera) != std::string_view::npos) return BrowserKind::Opera;
    if (browserName.find(browsertexts::kSafari) != std::string_view::npos) return BrowserKind::Safari;
    return BrowserKind::None;
}

std::vector<std::string> browserKeysIn(std::string_view bundleName) {
    std::vector<std::string> keys;
    for (const char* key :
         {browsertexts::kSafari, browsertexts::kGoogleChrome, browsertexts::kFirefox, browsertexts::kOpera}) {
        if (bundleName.find(key) != std::string_view::npos) keys.emplace_back(key);
    }
    return keys;
}

namespace {
// Returns a pointer into the static table, so nothing is owned; null makes itemTitle fall back to
// the key and getIconWithKey to an empty image.
const browsertexts::ItemText* findItemText(const std::string& key) {
    for (const auto& item : browsertexts::kItemTexts) {
        if (key == item.key) return &item;
    }
    return nullptr;
}
}  // namespace

std::string itemTitle(const std::string& key) {
    const auto* item = findItemText(key);
    return item ? item->title : key;
}

ImageRef getIconWithKey(const std::string& key) {
    const auto* item = findItemText(key);
    return item ? ImageRef::named(item->icon) : ImageRef{};
}

}  // namespace mm
