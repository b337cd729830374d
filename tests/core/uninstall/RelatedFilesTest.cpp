// The expansion of a bundle into its related entries: which names match, in what order, which start
// ticked, and what planted links and look-alikes of other programs do.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "core/common/CommUti.h"
#include "core/uninstall/NameMatch.h"
#include "core/uninstall/RelatedAppFilesScanner.h"
#include "core/uninstall/RelatedFilesSelection.h"
#include "core/uninstall/UninstallFixture.h"
#include "support/OrdinaryUser.h"

namespace mm {
namespace {

using testing::UninstallFixture;

// Keeps the scan order, so comparing the result with an expected list checks the order as well as
// the contents.
std::vector<std::string> paths(const std::vector<AMAppItemRef>& items) {
    std::vector<std::string> out;
    for (const auto& item : items) out.push_back(item->path);
    return out;
}

// The table fixes three outcomes. The pattern must start the name, with case and spaces ignored,
// or the result is None. When it does, the next character decides: a letter or digit continues a
// longer word and gives Loose, while the end of the name or any other character shown here gives
// Belongs.
TEST(NameMatchTest, PrefixCaseAndTheTickingRule) {
    struct Case {
        const char* name;
        const char* pattern;
        NameMatch expected;
    };
    // With the pattern "Foo Bar", "foo bar.plist" goes on with a dot and belongs, "Foo Barista"
    // goes on with "i" and is loose, and "FooBar2" shows that a digit counts like a letter. A
    // pattern of spaces alone must give None: with its spaces dropped it would be an empty prefix,
    // which starts every name.
    const Case cases[] = {
        {"Foo Bar", "Foo Bar", NameMatch::Belongs},
        {"FooBar", "Foo Bar", NameMatch::Belongs},
        {"foo bar data", "Foo Bar", NameMatch::Belongs},
        {"foo bar.plist", "Foo Bar", NameMatch::Belongs},
        {"FOOBAR.savedState", "Foo Bar", NameMatch::Belongs},
        {"com.foo.bar.plist", "com.foo.bar", NameMatch::Belongs},
        {"com.foo.bar.savedState", "com.foo.bar", NameMatch::Belongs},
        {"My Foo Bar", "Foo Bar", NameMatch::None},
        {"Foo", "Foo Bar", NameMatch::None},
        {"Foo Barista", "Foo Bar", NameMatch::Loose},
        {"FooBar2", "Foo Bar", NameMatch::Loose},
        {"Google", "Go", NameMatch::Loose},
        {"Go", "go", NameMatch::Belongs},
        {"go-cache", "Go", NameMatch::Belongs},
        {"NotesHelper", "Notes", NameMatch::Loose},
        {"Notes.plist", "Notes", NameMatch::Belongs},
        {"Go语言", "Go", NameMatch::Loose},  // a Chinese letter goes on with the name
        {"ÉCLAIR data", "éclair", NameMatch::Belongs},
        {"Ab\xff", "ab", NameMatch::Belongs},  // a byte that is no character is no letter either
        {"anything", " ", NameMatch::None},
        {" x", "  ", NameMatch::None},
        {"", "Foo", NameMatch::None},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(matchName(c.name, c.pattern), c.expected) << c.name << " / " << c.pattern;
    }
    // Folding reaches letters beyond ASCII, and a byte that is not valid UTF-8 comes through
    // unchanged instead of being dropped or replaced.
    EXPECT_EQ(lowerCased("ÄBC\xff"), "äbc\xff");
}

// GoogleTest builds a new object of this class for each test, so no test sees the entries another
// one planted.
class RelatedFiles : public ::testing::Test {
  protected:
    // The file name must carry its own ".app". The names the scanner matches come from the
    // dictionary in info, which may differ from the file name.
    std::string app(const std::string& fileName, const plist::Dictionary& info) {
        return UninstallFixture::bundle(fx.root("Applications/" + fileName), info);
    }
    std::string prefs(const std::string& name) {
        return testing::fileAt(fx.home("Library/Preferences/" + name), 10);
    }

    UninstallFixture fx;
};

// The expected order is family by family, the home folder before the root one within a family, and
// within one folder the name pattern before the identifier. That is why Caches/foobar precedes
// Caches/com.foo.bar although both lie in the home folder.
TEST_F(RelatedFiles, FamiliesInOrderNamePatternBeforeIdentifier) {
    const std::string bundle = app("Foo Bar.app", UninstallFixture::appInfo("Foo Bar", "com.foo.bar"));
    // Each helper creates its entry and returns its path, so this one list both builds the tree
    // and states the order expected from the scan.
    const std::vector<std::string> expected = {
        bundle,
        testing::fileAt(fx.home("Library/Preferences/Foo Bar.plist"), 10),
        testing::fileAt(fx.home("Library/Preferences/com.foo.bar.plist"), 10),
        testing::fileAt(fx.root("Library/Preferences/com.foo.bar.plist"), 10),
        testing::folderAt(fx.home("Library/Caches/foobar")),
        testing::folderAt(fx.home("Library/Caches/com.foo.bar")),
        testing::fileAt(fx.root("Library/Caches/Foo Bar data"), 10),
        testing::fileAt(fx.home("Library/Logs/Foo Bar.log"), 10),
        testing::fileAt(fx.root("Library/Logs/com.foo.bar.log"), 10),
        testing::folderAt(fx.home("Library/Saved Application State/com.foo.bar.savedState")),
        testing::folderAt(fx.home("Library/Application Support/Foo Bar")),
        testing::folderAt(fx.root("Library/Application Support/com.foo.bar")),
        testing::fileAt(fx.home("Downloads/FooBar-2.1.dmg"), 10),
        testing::fileAt(fx.home("Library/Application Support/Growl/Tickets/Foo Bar.growlTicket"), 10),
    };
    // Not this bundle's: a name that only contains the pattern, a ticket under the identifier.
    prefs("My Foo Bar.plist");
    testing::fileAt(fx.home("Library/Application Support/Growl/Tickets/com.foo.bar.growlTicket"), 10);
    // This name would match the pattern; it must stay out of the result because of the folder it
    // lies in.
    testing::fileAt(fx.home("Documents/Foo Bar.txt"), 10);
    const auto items = RelatedAppFilesScanner::relatedFilesToApplicationAtPath(bundle);
    EXPECT_EQ(paths(items), expected);
    for (const auto& item : items) {
        EXPECT_FALSE(item->isLooseMatch) << item->path;
        // Several entries are empty folders or files of ten bytes, and even these must not be
        // shown as 0KB.
        EXPECT_NE(item->size, "0KB") << item->path;
    }
    EXPECT_EQ(items[1]->name, "Foo Bar.plist");  // extensions of plain files stay shown
    // Index 5 is the folder Library/Caches/com.foo.bar: the last part of an identifier must not be
    // cut off as if it were an extension.
    EXPECT_EQ(items[5]->name, "com.foo.bar");
}

// Related entries are looked for only when the bundle has both a usable name and a usable
// identifier. If either is missing or blank, the result is the bundle alone, even though files
// matching the other one exist.
TEST_F(RelatedFiles, WhenTheBundleStandsAlone) {
    struct Case {
        const char* what;
        plist::Dictionary info;
        size_t expectedCount;
    };
    // These three files are bait: a search by the name alone, by the executable or by the
    // identifier alone would find one and raise the count above 1.
    prefs("Lonely.plist");
    prefs("Exec.plist");
    prefs("com.lonely.plist");
    // The count of 3 is the bundle, Exec.plist and com.lonely.plist, since an empty name falls
    // back to the executable. The case without a name has no executable to fall back on, so
    // com.lonely.plist is not listed there.
    const std::vector<Case> cases = {
        {"no identifier", {{"CFBundleName", plist::Value("Lonely")}}, 1},
        {"identifier of one space",
         {{"CFBundleName", plist::Value("Lonely")}, {"CFBundleIdentifier", " "}},
         1},
        {"empty identifier", {{"CFBundleName", plist::Value("Lonely")}, {"CFBundleIdentifier", ""}}, 1},
        {"no name at all", {{"CFBundleIdentifier", plist::Value("com.lonely")}}, 1},
        {"empty name, executable instead",
         {{"CFBundleName", ""}, {"CFBundleExecutable", "Exec"}, {"CFBundleIdentifier", "com.lonely"}},
         3},
        {"name of spaces only", {{"CFBundleName", "   "}, {"CFBundleIdentifier", "com.nothing"}}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The description doubles as the file name, so every case gets its own bundle and none
        // overwrites the dictionary of an earlier one.
        const std::string bundle = app(std::string(c.what) + ".app", c.info);
        const auto items = RelatedAppFilesScanner::relatedFilesToApplicationAtPath(bundle);
        ASSERT_EQ(items.size(), c.expectedCount);
        EXPECT_EQ(items[0]->path, bundle);
    }
    // The helper writes an Info.plist even for an empty dictionary, so the file is deleted
    // afterwards to get a bundle without one.
    const std::string bare = app("Bare.app", {});
    std::filesystem::remove(bare + "/Contents/Info.plist");
    EXPECT_EQ(RelatedAppFilesScanner::relatedFilesToApplicationAtPath(bare).size(), 1u);
}

TEST_F(RelatedFiles, LookAlikesAreListedButNotTicked) {
    const std::string go = app("Go.app", UninstallFixture::appInfo("Go", "org.golang.go"));
    const std::string notes = app("Notes.app", UninstallFixture::appInfo("Notes", "com.vendor.notes"));
    testing::folderAt(fx.home("Library/Caches/Google/Chrome"));
    testing::folderAt(fx.home("Library/Caches/go-build"));
    testing::folderAt(fx.home("Library/Application Support/Google Chrome"));
    testing::folderAt(fx.root("Library/Application Support/GoToMeeting"));
    testing::folderAt(fx.home("Library/Application Support/NotesHelper"));
    testing::folderAt(fx.home("Library/Application Support/Notes"));
    testing::fileAt(fx.home("Library/Preferences/org.golang.go.plist"), 5);

    std::vector<std::vector<AMAppItemRef>> groups = {
        RelatedAppFilesScanner::relatedFilesToApplicationAtPath(go),
        RelatedAppFilesScanner::relatedFilesToApplicationAtPath(notes)};
    RelatedFilesSelection review;
    // The ticks are read from the selection, not from the items, so this also checks that a loose
    // match reaches the user unticked.
    review.setAllRelaltedFiles(groups);
    std::vector<std::pair<std::string, bool>> seen;
    for (const auto& group : groups) {
        for (const auto& item : group) seen.emplace_back(item->name, review.isTicked(item));
    }
    // For "Go", the name "Google" goes on with a letter and starts unticked, while "go-build" goes
    // on with a hyphen and starts ticked. "Google" comes first because a capital G sorts before a
    // small g in byte order.
    const std::vector<std::pair<std::string, bool>> expected = {
        {"Go", true},
        {"org.golang.go.plist", true},
        {"Google", false},
        {"go-build", true},
        {"Google Chrome", false},
        {"GoToMeeting", false},
        {"Notes", true},
        {"Notes", true},  // Application Support/Notes
        {"NotesHelper", false},
    };
    EXPECT_EQ(seen, expected);
}

TEST_F(RelatedFiles, TwoLetterNameMatchesEveryEntryBeginningSo) {
    const std::string bundle = app("Xy.app", UninstallFixture::appInfo("Xy", "com.xy"));
    prefs("xylophone.plist");
    prefs("XYZ");
    prefs("Oxy");
    const auto items = RelatedAppFilesScanner::relatedFilesToApplicationAtPath(bundle);
    // The bundle and two preferences. "Oxy" holds the two letters but does not begin with them.
    ASSERT_EQ(items.size(), 3u);
    // Capital X sorts before small x. With case ignored, "xylophone" would come first, as l
    // precedes z.
    EXPECT_EQ(items[1]->name, "XYZ");
    EXPECT_EQ(items[2]->name, "xylophone.plist");
    EXPECT_TRUE(items[1]->isLooseMatch && items[2]->isLooseMatch);
}

TEST_F(RelatedFiles, PlantedLinksAreListedAsLinksAndEntriesOnce) {
    const std::string bundle = app("Foo.app", UninstallFixture::appInfo("Foo", "com.foo"));
    // The file is large so that a scan following the link into Documents would show a clearly
    // different size from that of the link itself.
    testing::fileAt(fx.home("Documents/precious.txt"), 50000);
    const std::string cacheLink = testing::linkAt(fx.home("Documents"), fx.home("Library/Caches/com.foo"));
    const std::string support = testing::folderAt(fx.home("Library/Application Support/Foo"));
    testing::fileAt(support + "/data", 700);
    const std::string odd = prefs("com.foo.\xff\xfe.plist");  // a name that is not UTF-8 is found exactly
    const auto items = RelatedAppFilesScanner::relatedFilesToApplicationAtPath(bundle);
    // The bundle, the oddly named preference, the link and the support folder; nothing from inside
    // Documents is added through the link.
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[1]->path, odd);
    EXPECT_EQ(items[2]->path, cacheLink);
    EXPECT_EQ(items[2]->size, CommUti::convertVolSpace(fx.home("Documents").size()));  // the link's own length
    EXPECT_EQ(items[3]->path, support);
    // A bundle reached again through the Downloads search is listed once.
    const std::string downloaded =
        UninstallFixture::bundle(fx.home("Downloads/Dl.app"), UninstallFixture::appInfo("Dl", "com.dl"));
    EXPECT_EQ(RelatedAppFilesScanner::relatedFilesToApplicationAtPath(downloaded).size(), 1u);
    // An entry matched by the name and again by the identifier is listed once.
    const std::string same = app("Same.app", UninstallFixture::appInfo("same", "same"));
    prefs("same.plist");
    EXPECT_EQ(RelatedAppFilesScanner::relatedFilesToApplicationAtPath(same).size(), 2u);
}

TEST_F(RelatedFiles, UnreadableAndMissingFoldersAddNothing) {
    const std::string bundle = app("Foo.app", UninstallFixture::appInfo("Foo", "com.foo"));
    // This entry matches the name and would be a second item if its parent folder could be read.
    testing::fileAt(fx.home("Library/Caches/Foo/x"), 1);
    ::chmod(fx.dir.path().c_str(), 0755);
    ::chmod(fx.home("Library/Caches").c_str(), 0);
    // Root can read a folder whatever its mode, so the scan has to run as an ordinary user for the
    // mode of 0 to have an effect. An empty string means success.
    auto result = testing::runAsOrdinaryUser([&] {
        const auto items = RelatedAppFilesScanner::relatedFilesToApplicationAtPath(bundle);
        return items.size() == 1 ? std::string() : "listed " + std::to_string(items.size());
    });
    ::chmod(fx.home("Library/Caches").c_str(), 0755);
    if (!result) GTEST_SKIP() << "cannot run as an ordinary user here";
    EXPECT_EQ(*result, "");
}

TEST_F(RelatedFiles, AStoppedExpansionListsNoMore) {
    const std::string bundle = app("Foo.app", UninstallFixture::appInfo("Foo", "com.foo"));
    prefs("Foo.plist");
    std::stop_source stop;
    // The stop is requested before the scan begins, so Foo.plist is never reached, yet the bundle
    // itself is still listed.
    stop.request_stop();
    EXPECT_EQ(RelatedAppFilesScanner::relatedFilesToApplicationAtPath(bundle, stop.get_token()).size(), 1u);
}

}  // namespace
}  // namespace mm
