/*
 * Checks which browsers are found in a tree, which items each one gets, how these are measured and
 * how ticks move between a browser and its items. BrowserCatalogue produces the browsers with
 * their items in chrArr, and each item points back to its browser through parObj. The tests lay
 * out files and databases first, since sizes are taken while the catalogue is built, and then
 * compare the size texts. The selection test uses hand-made objects and needs no files.
 */
#include <gtest/gtest.h>

#include "core/browser/BrowserCatalogue.h"
#include "core/browser/BrowserFixture.h"
#include "core/browser/BrowserSelection.h"
#include "core/browser/ToGetDB.h"

namespace mm {
namespace {

using mm::testing::BrowserFixture;
using mm::testing::rows;

// Keeps the catalogue's order, so callers who do not care about it sort the result.
std::vector<std::string> namesOf(const std::vector<BrowerObjRef>& browsers) {
    std::vector<std::string> names;
    for (const auto& b : browsers) names.push_back(b->name);
    return names;
}

// Gives a pointer into the browser's own list, valid while that item stays there, or null when no
// item has the key.
const BrowerObj* item(const BrowerObj& browser, const std::string& key) {
    for (const auto& i : browser.chrArr) {
        if (i->name == key) return i.get();
    }
    return nullptr;
}

TEST(BrowserCatalogue, BundlesAreFoundByTheBrowserKeysTheirNamesContain) {
    // The tree mixes bundles that must be found with near misses: wrong case, a bundle inside a
    // bundle, an unrelated name and a folder whose name does not end in .app.
    BrowserFixture tree;
    tree.bundle("Applications/Safari.app");
    tree.bundle("Applications/Safari Technology Preview.app");
    tree.bundle("Applications/Internet/Google Chrome.app");  // in a subfolder
    tree.bundle("Applications/firefox.app");                 // small letters: not Firefox
    tree.bundle("Applications/Opera.app/Contents/Helpers/Opera Helper.app");  // bundles are not entered
    tree.bundle("Applications/Notes.app");
    tree.bundle("Applications/" + std::string("Opera \xff.app"));  // a name that is not UTF-8
    tree.folder(tree.root() + "/Applications/NotABundle.app.d");
    const auto browsers = BrowserCatalogue().getBrowserArr();
    auto names = namesOf(browsers);
    // Sorted because the order in which folders are read is not what is tested here.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Google Chrome", "Opera", "Opera \xff", "Safari",
                                               "Safari Technology Preview"}));
    // A new catalogue starts fully ticked, the browser as well as its items, and the back pointers
    // must lead to the very object in the list.
    for (const auto& browser : browsers) {
        EXPECT_EQ(browser->isSelect, 1);
        EXPECT_FALSE(browser->chrArr.empty()) << browser->name;
        for (const auto& i : browser->chrArr) {
            EXPECT_EQ(i->parObj, browser.get());
            EXPECT_EQ(i->isSelect, 1);
        }
    }
    // The preview is a second Safari with the same items.
    const auto safari = std::find_if(browsers.begin(), browsers.end(), [](auto& b) { return b->name == "Safari"; });
    const auto preview = std::find_if(browsers.begin(), browsers.end(),
                                      [](auto& b) { return b->name == "Safari Technology Preview"; });
    // Fatal, because the loop below uses one index for both lists.
    ASSERT_EQ((*safari)->chrArr.size(), (*preview)->chrArr.size());
    for (size_t i = 0; i < (*safari)->chrArr.size(); ++i) {
        EXPECT_EQ((*safari)->chrArr[i]->name, (*preview)->chrArr[i]->name);
        EXPECT_EQ((*safari)->chrArr[i]->size, (*preview)->chrArr[i]->size);
    }
}

TEST(BrowserCatalogue, NoBrowserGivesAnEmptyCatalogue) {
    // The fixture makes a home but no Applications folder, so this also covers a missing folder.
    BrowserFixture tree;
    EXPECT_TRUE(BrowserCatalogue().getBrowserArr().empty());
}

TEST(BrowserCatalogue, ItemsComeFromTheResourceWithTitlesIconsAndMeasures) {
    BrowserFixture tree;
    // With no busy timeout a locked database fails at once; the default used by these tests is put
    // back in the last line.
    ToGetDB::setBusyTimeout(std::chrono::milliseconds(0));
    // The %@ stands for the login name, so this path leads to the file p in the fixture's home.
    const std::string p = "/Users/%@/p";
    // The catalogue takes its paths from this dictionary instead of the shipped resource, which
    // allows a key that no browser knows.
    plist::Dictionary paths{{"Google Chrome", plist::Dictionary{{"Browsing History", "/Users/%@/History"},
                                                                {"Strange", p},
                                                                {"Caches", "/Users/%@/cache/"}}},
                            {"Firefox", plist::Dictionary{{"Strange", p}}},
                            {"Opera", plist::Dictionary{{"Strange", p}}},
                            {"Safari", plist::Dictionary{{"Strange", p}}}};
    // Twelve rows in urls must be shown as 12项.
    tree.database(tree.inHome("History"), std::string(mm::testing::kChromeHistorySchema) +
                                              rows("urls", "?, 'u?', '', 1, 0, 1, 0", 12));
    tree.file(tree.inHome("p"), 1500);
    // The file lies two levels down, so a folder's measure has to include its subfolders.
    tree.file(tree.inHome("cache/a/b"), 40);
    const BrowserCatalogue catalogue{plist::Value(paths)};
    struct Case {
        const char* browser;
        const char* key;
        const char* size;
    };
    // The same unknown key and file give 1.50 KB for Google Chrome and Safari, but an empty text
    // for Firefox and Opera.
    const Case cases[] = {
        {"Google Chrome", "Browsing History", "12项"}, {"Google Chrome", "Caches", "40 byte"},
        {"Google Chrome", "Strange", "1.50 KB"},     {"Safari", "Strange", "1.50 KB"},
        {"Firefox", "Strange", ""},                  {"Opera", "Strange", ""},
    };
    for (const auto& c : cases) {
        BrowerObj browser;
        browser.name = c.browser;
        // Called directly, so no bundle is needed in the tree.
        catalogue.getSubArrWithKey(c.browser, browser);
        const BrowerObj* found = item(browser, c.key);
        ASSERT_NE(found, nullptr) << c.browser << " " << c.key;
        EXPECT_EQ(found->size, c.size) << c.browser << " " << c.key;
        // Tests the stored path for Strange, which must still contain %@; for the other keys the
        // value is compared with itself. Using std::string makes this a comparison of text and not
        // of pointers.
        EXPECT_EQ(found->urlStr, c.key == std::string("Strange") ? p : found->urlStr);
    }
    BrowerObj chrome;
    chrome.name = "Google Chrome";
    catalogue.getSubArrWithKey("Google Chrome", chrome);
    EXPECT_EQ(itemTitle("Browsing History"), "浏览历史");
    // A key without a translation is its own title, and its icon is null.
    EXPECT_EQ(itemTitle("Strange"), "Strange");
    EXPECT_TRUE(getIconWithKey("Strange").isNull());
    EXPECT_TRUE(getIconWithKey("Caches").isNamed("icon_caches"));
    BrowerObj unknown;
    // A browser missing from the dictionary gets no items, and the call leaves the list empty.
    catalogue.getSubArrWithKey("Netscape", unknown);
    EXPECT_TRUE(unknown.chrArr.empty());
    ToGetDB::setBusyTimeout(std::chrono::milliseconds(3000));
}

// The measures of the shipped item paths on fixture profiles.
TEST(BrowserCatalogue, ShippedPathsMeasureWhatEachBrowserKeeps) {
    BrowserFixture tree;
    tree.bundle("Applications/Opera.app");
    tree.bundle("Applications/Firefox.app");
    tree.bundle("Applications/Safari.app");
    // TempFolder::write wants a relative path, hence the cut. The two session files hold 10 and 20
    // bytes.
    tree.temp.write(tree.opera("Current Session").substr(tree.temp.path().size() + 1), std::string(10, 's'));
    tree.temp.write(tree.opera("Last Session").substr(tree.temp.path().size() + 1), std::string(20, 's'));
    tree.file(tree.opera("Preferences"), 500);
    // The name has to end in .default, so this folder is no profile and its 5000 bytes must not
    // appear in a size.
    tree.folder(tree.firefoxProfiles() + "abc.default-release");  // not "*.default"
    tree.file(tree.firefoxProfiles() + "abc.default-release/places.sqlite", 5000);
    // The two tables get different row counts, 2 and 5, so the total shows which of them is
    // counted.
    tree.database(tree.safari("History.db"), std::string(mm::testing::kSafariHistorySchema) +
                                                 rows("history_items", "?, 'u?', NULL, 1", 2) +
                                                 rows("history_visits", "?, 1, 1.0, 't', 1", 5));
    tree.file(tree.safari("RecentlyClosedTabs.plist"), 100);
    // The entries are empty dictionaries, as the number of downloads depends on the length of the
    // array.
    plist::writeFile(tree.safari("Downloads.plist"),
                     plist::Dictionary{{"DownloadHistory", plist::Array{plist::Dictionary{}, plist::Dictionary{}}}});
    tree.file(tree.safari("LocalStorage/https_a.localstorage"), 10);
    tree.file(tree.inHome("Library/WebKit/LocalStorage/https_b.localstorage"), 10);
    tree.file(tree.inHome("Library/WebKit/LocalStorage/https_c.localstorage"), 10);
    tree.file(tree.inHome("Library/Caches/com.apple.Safari/Cache.db"), 3000);
    tree.file(tree.inHome("Library/Caches/Metadata/Safari/x"), 2000);
    // Another program's cache beside Safari's, which must stay out of the sum.
    tree.file(tree.inHome("Library/Caches/com.other/x"), 9000);
    const auto browsers = BrowserCatalogue().getBrowserArr();
    std::map<std::string, std::map<std::string, std::string>> sizes;
    for (const auto& b : browsers) {
        for (const auto& i : b->chrArr) sizes[b->name][i->name] = i->size;
    }
    // 10 + 20 = 30; the 500 bytes of Preferences do not belong to the session.
    EXPECT_EQ(sizes["Opera"]["Session"], "30 byte");
    // With no history database the count is zero, still with the unit for entries.
    EXPECT_EQ(sizes["Opera"]["Browsing History"], "0项");
    // Without a usable profile every item reads 0 byte, including those that otherwise count rows.
    for (const auto& [key, size] : sizes["Firefox"]) EXPECT_EQ(size, "0 byte") << key;
    EXPECT_EQ(sizes["Firefox"].size(), 6u);
    // Five visits and the one RecentlyClosedTabs file make 6; the two history_items rows are not
    // added.
    EXPECT_EQ(sizes["Safari"]["Browsing History"], "6项");
    EXPECT_EQ(sizes["Safari"]["Downloads History"], "2项");
    // One localstorage file in Safari's folder and two in WebKit's.
    EXPECT_EQ(sizes["Safari"]["Cookies"], "3项");
    // 3000 + 2000 bytes, from the Safari cache and its metadata folder.
    EXPECT_EQ(sizes["Safari"]["Caches"], "5.00 KB");
}

// isSelect is 0 for none, 1 for all and 2 for some of the items; a click on an item must update
// the browser, and a click on the browser its items.
TEST(BrowserSelection, TicksPropagateBothWays) {
    BrowerObj browser;
    browser.isSelect = 1;
    for (int i = 0; i < 3; ++i) {
        auto it = std::make_shared<BrowerObj>();
        it->parObj = &browser;
        it->isSelect = 1;
        browser.chrArr.push_back(it);
    }
    // The browser lives on the stack, so the shared pointer gets a deleter that does nothing.
    std::vector<BrowerObjRef> catalogue{std::shared_ptr<BrowerObj>(&browser, [](BrowerObj*) {})};
    // Unticks one of three items, which leaves the browser half ticked.
    selectItem(*browser.chrArr[1]);
    EXPECT_EQ(browser.isSelect, 2);
    selectBrowser(browser);  // half ticked → all
    EXPECT_EQ(browser.isSelect, 1);
    for (const auto& it : browser.chrArr) EXPECT_EQ(it->isSelect, 1);
    // From fully ticked, a click clears everything, and then there is nothing to clean.
    selectBrowser(browser);
    EXPECT_EQ(browser.isSelect, 0);
    EXPECT_FALSE(canClean(catalogue));
    selectItem(*browser.chrArr[0]);
    EXPECT_EQ(browser.isSelect, 2);
    EXPECT_TRUE(canClean(catalogue));
    // With the first item already ticked, these two complete the set and the browser goes from 2
    // to 1.
    selectItem(*browser.chrArr[1]);
    selectItem(*browser.chrArr[2]);
    EXPECT_EQ(browser.isSelect, 1);
}

}  // namespace
}  // namespace mm
