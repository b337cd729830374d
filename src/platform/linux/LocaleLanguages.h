#pragma once
// The user's preferred languages in the codes the application's tables use ("en", "zh-Hans", ...),
// told from the locale variables the way gettext reads them.
#include <optional>
#include <string>
#include <vector>

namespace mm::platform::host {

struct LocaleVariables {
    std::optional<std::string> language;  // LANGUAGE: a colon-separated preference list
    std::optional<std::string> lcAll;
    std::optional<std::string> lcMessages;
    std::optional<std::string> lang;
};

// "zh_CN.UTF-8" → "zh-Hans", "zh_TW"/"zh_HK" → "zh-Hant", "en_US" → "en"; "C"/"POSIX" are skipped.
// Most preferred first, without repeats; never empty ("en" when nothing is set).
std::vector<std::string> appleLanguagesFromLocale(const LocaleVariables& vars);

}  // namespace mm::platform::host
