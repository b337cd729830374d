#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace mm {

// Web addresses of the product information file, in the user's preferred language with "en" as fallback.
struct EULinkUrl {
    static std::optional<std::string> GetUrl(std::string_view linkKey);
};

}  // namespace mm
