#include "core/browser/BrowerObj.h"

#include "core/browser/Texts.h"

namespace mm::browser {

BrowserKind browserKindOf(std::string_view browserName) {
    if (browserName.find(texts::kGoogleChrome) != std::string_view::npos) return BrowserKind::GoogleChrome;
    if (browserName.find(texts::kFirefox) != std::string_view::npos) return BrowserKind::Firefox;
    if (browserName.find(texts::kOpera) != std::string_view::npos) return BrowserKind::Opera;
    if (browserName.find(texts::kSafari) != std::string_view::npos) return BrowserKind::Safari;
    return BrowserKind::None;
}

std::vector<std::string> browserKeysIn(std::string_view bundleName) {
    std::vector<std::string> keys;
    for (const char* key : {texts::kSafari, texts::kGoogleChrome, texts::kFirefox, texts::kOpera}) {
        if (bundleName.find(key) != std::string_view::npos) keys.emplace_back(key);
    }
    return keys;
}

namespace {
const texts::ItemText* findItemText(const std::string& key) {
    for (const auto& item : texts::kItemTexts) {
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

}  // namespace mm::browser
