/*
 * Turns locale variables into an ordered list of language codes. The first non-empty of lcAll,
 * lcMessages and lang is the locale; the LANGUAGE entries go ahead of it, and addLocale drops
 * blanks and repeats from both.
 */
#include "platform/linux/LocaleLanguages.h"

#include <algorithm>

namespace mm::platform::host {

namespace {

// One locale name ("zh_TW.UTF-8@x") as a language code, or "" when it names no language.
std::string languageCode(std::string locale) {
    locale = locale.substr(0, locale.find_first_of(".@"));
    if (locale.empty() || locale == "C" || locale == "POSIX") return {};
    const auto sep = locale.find_first_of("_-");
    const std::string language = locale.substr(0, sep);
    const std::string region = sep == std::string::npos ? "" : locale.substr(sep + 1);
    // Chinese is split by script, told from the region; "zh" alone or with another region counts
    // as Simplified.
    if (language == "zh") {
        if (region == "TW" || region == "HK" || region == "MO" || region == "Hant") return "zh-Hant";
        return "zh-Hans";
    }
    return language;
}

void addLocale(std::vector<std::string>& out, const std::string& locale) {
    std::string code = languageCode(locale);
    if (!code.empty() && std::find(out.begin(), out.end(), code) == out.end()) out.push_back(std::move(code));
}

}  // namespace

std::vector<std::string> appleLanguagesFromLocale(const LocaleVariables& vars) {
    std::vector<std::string> out;
    const std::optional<std::string>* chosen = nullptr;
    for (const auto* v : {&vars.lcAll, &vars.lcMessages, &vars.lang}) {
        // A variable set to an empty string counts as unset.
        if (*v && !(*v)->empty()) {
            chosen = v;
            break;
        }
    }
    // gettext ignores LANGUAGE when the locale itself is "C".
    const bool cLocale = chosen && languageCode(**chosen).empty();
    if (vars.language && !cLocale) {
        const std::string& list = *vars.language;
        size_t start = 0;
        // The bound includes size() so that an empty last entry is still a valid substr; addLocale
        // then skips it.
        while (start <= list.size()) {
            size_t end = list.find(':', start);
            if (end == std::string::npos) end = list.size();
            addLocale(out, list.substr(start, end - start));
            start = end + 1;
        }
    }
    // LANGUAGE "de:fr_CH" with LANG "en_US.UTF-8" gives de, fr, en.
    if (chosen) addLocale(out, **chosen);
    if (out.empty()) out.push_back("en");
    return out;
}

}  // namespace mm::platform::host
