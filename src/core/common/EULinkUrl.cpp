/*
 * Looks up a link by key in the product information, first under the user's foremost language and
 * then under "en".
 */
#include "core/common/EULinkUrl.h"

#include "core/common/ProductInfo.h"
#include "platform/UserDefaults.h"

namespace mm {

namespace {

const std::string* linkIn(const plist::Dictionary& info, const std::string& language,
                          const std::string& key) {
    // The result points into `info`, so it is valid only while that dictionary lives; GetUrl
    // returns a copy.
    auto table = info.find(language);
    if (table == info.end()) return nullptr;
    const plist::Value* link = table->second.find(key);
    return link ? link->asString() : nullptr;
}

}  // namespace

std::optional<std::string> EULinkUrl::GetUrl(std::string_view linkKey) {
    const auto info = ProductInfo::read();
    if (!info) return std::nullopt;
    const std::string key(linkKey);
    const auto languages = platform::userDefaults().appleLanguages();
    if (!languages.empty()) {
        const std::string* preferred = linkIn(*info, languages.front(), key);
        // An empty preferred link falls back to English too, but an empty English one is returned
        // as it is.
        if (preferred && !preferred->empty()) return *preferred;
    }
    const std::string* english = linkIn(*info, "en", key);
    if (!english) return std::nullopt;
    return *english;
}

}  // namespace mm
