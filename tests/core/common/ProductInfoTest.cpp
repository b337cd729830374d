/*
 * Tests how links, font names and settings are read from and written to the property list
 * StringMessage.plist. Most tests put their own copy in a temporary resources folder, store a
 * dictionary there and then call EULinkUrl, CommUti or ProductInfo, which find the file through
 * the folder override. Preferred languages and network answers come from fakes. The last test
 * instead reads the file in the source tree and checks that the keys and links it needs are
 * present.
 */
#include <gtest/gtest.h>

#include "core/common/CommUti.h"
#include "core/common/EULinkUrl.h"
#include "core/common/ProductInfo.h"
#include "platform/Resources.h"
#include "platform/fake/FakeNetwork.h"
#include "platform/fake/FakeUserDefaults.h"
#include "support/TempFolder.h"

namespace mm {
namespace {

using plist::Dictionary;
using plist::Value;

// A resources folder holding a product information file the test controls.
class ProductInfoTest : public ::testing::Test {
  protected:
    void SetUp() override { platform::setResourcesFolderOverride(dir_.path()); }
    void TearDown() override { platform::setResourcesFolderOverride(""); }

    std::string file() const { return dir_ / "StringMessage.plist"; }
    void store(const Dictionary& info) { ASSERT_TRUE(plist::writeFile(file(), Value(info))); }
    // Dereferences without checking, so it may only be called while a valid file with a dictionary
    // at its root is in place.
    Dictionary stored() const { return *plist::readFile(file())->asDictionary(); }

    testing::TempFolder dir_;
    platform::ScopedFakeUserDefaults defaults_;
};

TEST_F(ProductInfoTest, GetUrlPrefersTheUsersLanguageAndFallsBackToEnglish) {
    // OnlineHelp is present but empty in the Chinese table, which shows that the fallback is
    // decided for each key and not once for the whole table.
    store({{"en",
            Dictionary{{"AboutURL", "https://en.example/about"}, {"OnlineHelp", "https://en.example/help"}}},
           {"zh-Hans", Dictionary{{"AboutURL", "https://zh.example/about"}, {"OnlineHelp", ""}}}});
    struct Case {
        std::vector<std::string> languages;
        const char* key;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {{"zh-Hans", "en"}, "AboutURL", "https://zh.example/about"},
        {{"zh-Hans"}, "OnlineHelp", "https://en.example/help"},  // empty value in the preferred table
        {{"fr"}, "AboutURL", "https://en.example/about"},        // no table for the language
        {{}, "AboutURL", "https://en.example/about"},
        {{"zh-Hans"}, "UpdateURL", std::nullopt},  // in neither table
    };
    for (const auto& c : cases) {
        // Set before each lookup, since the same stored file serves all the cases and only the
        // preferred languages and the key vary.
        defaults_->languages = c.languages;
        EXPECT_EQ(EULinkUrl::GetUrl(c.key), c.expected) << c.key;
    }
}

TEST_F(ProductInfoTest, GetUrlWithoutEnglishTableOrFileGivesNothing) {
    store({{"zh-Hans", Dictionary{{"AboutURL", ""}}}});
    defaults_->languages = {"zh-Hans"};
    // An empty link with no English table to fall back on gives nullopt, not an empty string.
    EXPECT_EQ(EULinkUrl::GetUrl("AboutURL"), std::nullopt);
    std::filesystem::remove(file());
    EXPECT_EQ(EULinkUrl::GetUrl("AboutURL"), std::nullopt);
}

TEST_F(ProductInfoTest, EveryReadSeesTheFileAsItIsNow) {
    store({{"FontLight", "A"}});
    EXPECT_EQ(CommUti::getLightFontName(), "A");
    store({{"FontLight", "B"}});  // changed behind our back
    EXPECT_EQ(CommUti::getLightFontName(), "B");
    // A key absent from a readable file gives nullopt, the same answer as for a file that cannot
    // be read.
    EXPECT_EQ(CommUti::getBoldFontName(), std::nullopt);
}

TEST_F(ProductInfoTest, WritingOneKeyKeepsEveryOtherKey) {
    // An integer and a nested table are included because a write has to carry values of other
    // types through unchanged, not just strings.
    const Dictionary before{{"VersionCheck", 120}, {"en", Dictionary{{"AboutURL", "https://en.example/"}}}};
    store(before);
    CommUti::writLightFont("Light");
    CommUti::writRegularFont("Regular");
    CommUti::writBoldFont("Bold");
    ASSERT_TRUE(ProductInfo::writeKey("openNight", true, false));
    Dictionary expected = before;
    expected["FontLight"] = "Light";
    expected["FontRegular"] = "Regular";
    expected["FontBold"] = "Bold";
    expected["openNight"] = true;
    // Comparing whole dictionaries catches a lost or altered key as well as an unexpected extra
    // one.
    EXPECT_EQ(stored(), expected);
    EXPECT_EQ(CommUti::getRegularFontName(), "Regular");
}

TEST_F(ProductInfoTest, MissingOrBrokenFileIsNeitherReadNorReplaced) {
    EXPECT_EQ(ProductInfo::read(), std::nullopt);
    EXPECT_FALSE(ProductInfo::writeKey("FontLight", "x"));
    // A write needs an existing file to add its key to; the failed attempt must not have created
    // one.
    EXPECT_FALSE(std::filesystem::exists(file()));
    // The list breaks off inside a key, so it cannot be parsed. Writing is refused, because the
    // other keys could not be carried over.
    dir_.write("StringMessage.plist", "<plist><dict><key>x");
    EXPECT_FALSE(ProductInfo::writeKey("FontLight", "x"));
    EXPECT_EQ(CommUti::getLightFontName(), std::nullopt);
}

TEST_F(ProductInfoTest, NetworkIsUsableWhenTheHomePageAnswersWithinFiveSeconds) {
    platform::ScopedFakeNetwork net;
    EXPECT_FALSE(CommUti::isCanBeUseNetWork());  // no file, no home page
    store({{"HomePageURL", "https://home.example/"}});
    EXPECT_FALSE(CommUti::isCanBeUseNetWork());  // no answer
    net->answer("https://home.example/", "<html/>");
    EXPECT_TRUE(CommUti::isCanBeUseNetWork());
    const auto requests = net->requests();
    // Three calls but two requests: the first had no home page to ask for, the second went
    // unanswered and the third succeeded.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests.back().timeout, std::chrono::seconds(5));
}

TEST(ShippedProductInfo, HoldsTheBuildNumberFontsAndBothLanguageTables) {
    const auto info = plist::readFile(std::string(MM_SOURCE_DIR) + "/resources/StringMessage.plist");
    // Stops here if the file is missing or has no dictionary at its root, as the lookups below
    // dereference info.
    ASSERT_TRUE(info && info->asDictionary());
    EXPECT_EQ(info->find("VersionCheck")->integerValue(), 120);
    for (const char* key :
         {"FontLight", "FontRegular", "FontBold", "HomePageURL", "NTFSURL", "RecoveryURL", "EraserURL"}) {
        ASSERT_NE(info->find(key), nullptr) << key;
        EXPECT_TRUE(info->find(key)->asString()) << key;
    }
    for (const char* language : {"en", "zh-Hans"}) {
        const Value* table = info->find(language);
        ASSERT_NE(table, nullptr) << language;
        for (const char* link : {"AboutURL", "SupportTeam", "OnlineHelp", "IniURL", "UpdateURL"}) {
            const Value* url = table->find(link);
            ASSERT_TRUE(url && url->asString()) << language << " " << link;
            // Searching backwards from position 0 can only match at the very start, so a result of
            // 0 means the link begins with https.
            EXPECT_EQ(url->asString()->rfind("https://", 0), 0u) << *url->asString();
        }
    }
}

}  // namespace
}  // namespace mm
