/*
 * Checks, as one table of inputs and results, how locale variables become an ordered list of the
 * application's language codes. The function gets the variables as an argument, so the real
 * environment plays no part.
 */
#include <gtest/gtest.h>

#include "platform/linux/LocaleLanguages.h"

namespace mm::platform::host {
namespace {

TEST(LocaleLanguages, LocaleVariablesGiveTheApplicationsLanguageCodes) {
    struct Case {
        LocaleVariables vars;
        std::vector<std::string> expected;
    };
    // Chinese is split by region into Hans and Hant, while other regions are dropped: en_GB and en
    // both become en, which is listed once. With nothing set the answer is en.
    const Case cases[] = {
        {{std::nullopt, std::nullopt, std::nullopt, "zh_CN.UTF-8"}, {"zh-Hans"}},
        {{std::nullopt, std::nullopt, std::nullopt, "zh_TW.UTF-8"}, {"zh-Hant"}},
        {{std::nullopt, std::nullopt, std::nullopt, "zh_HK"}, {"zh-Hant"}},
        {{std::nullopt, std::nullopt, std::nullopt, "en_US.UTF-8"}, {"en"}},
        {{std::nullopt, "de_DE.UTF-8", "fr_FR", "en_US"}, {"de"}},  // LC_ALL wins
        {{std::nullopt, "", "fr_FR", "en_US"}, {"fr"}},             // an empty variable counts as unset
        {{"zh_CN:en_GB:en", std::nullopt, std::nullopt, "en_US.UTF-8"}, {"zh-Hans", "en"}},
        {{"zh_CN", std::nullopt, std::nullopt, "C"}, {"en"}},  // LANGUAGE is ignored under the C locale
        {{std::nullopt, std::nullopt, std::nullopt, "C.UTF-8"}, {"en"}},
        {{}, {"en"}},
    };
    for (const auto& c : cases) EXPECT_EQ(appleLanguagesFromLocale(c.vars), c.expected);
}

}  // namespace
}  // namespace mm::platform::host
