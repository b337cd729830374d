/*
 * Runs cleanItem on realistic profiles and checks both the new size text and what is left on disk.
 * Items come from BrowserCatalogue, which measures them when they are built, so each test lays out
 * its files before it asks for a browser. Row counts and file checks then show that neighbouring
 * tables and files were kept. Further tests cover locked databases, links, missing profiles,
 * immutable files and mounted file systems; the last two skip themselves when the system does not
 * permit the setup.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/browser/BrowserCatalogue.h"
#include "core/browser/BrowserClean.h"
#include "core/browser/BrowserFiles.h"
#include "core/browser/BrowserFixture.h"
#include "core/browser/ToGetDB.h"
#include "platform/FileFacts.h"
#include "platform/UniqueFd.h"

namespace mm {
namespace {

using mm::testing::BrowserFixture;
using mm::testing::rowCount;
using mm::testing::rows;

// lstat looks at the link itself, so a link counts as existing even when its target is gone, and a
// removed link is not hidden by a target that stays.
bool exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// Shares one tree per test and the helpers that build a browser directly, without a bundle below
// Applications.
class CleanTest : public ::testing::Test {
  protected:
    // Some tests hold a lock on purpose; without a wait the cleaner meets it at once.
    void SetUp() override { ToGetDB::setBusyTimeout(std::chrono::milliseconds(0)); }
    void TearDown() override { ToGetDB::setBusyTimeout(std::chrono::milliseconds(3000)); }

    // The browser of that name with the shipped items, measured now.
    BrowerObjRef browser(const std::string& key) {
        auto b = std::make_shared<BrowerObj>();
        b->name = key;
        b->isSelect = 1;
        // Sizes are fixed at this moment, so files made later do not show in them.
        BrowserCatalogue().getSubArrWithKey(key, *b);
        return b;
    }
    // The reference points into the browser's list, so the caller must keep the browser alive
    // while using it.
    static const BrowerObj& item(const BrowerObjRef& browser, const std::string& key) {
        for (const auto& i : browser->chrArr) {
            if (i->name == key) return *i;
        }
        // There is no item to return a reference to; the exception ends the test as failed and
        // names the key.
        throw std::runtime_error("no item " + key);
    }

    // Each table gets a different number of rows where it matters, so a count taken from the wrong
    // table is noticed: 12 urls, 9 visits, 3 downloads, 4 search terms, 5 cookies and 2 logins.
    void chromeProfile() {
        tree.database(tree.chrome("History"),
                      std::string(mm::testing::kChromeHistorySchema) + rows("urls", "?, 'u?', '', 1, 0, 1, 0", 12) +
                          rows("visits", "?, ?, 1, 0, 0, 0", 9) +
                          rows("downloads", "?, 'g?', '/d/?', '/d/?', 1, 10, 10, 1", 3) +
                          rows("downloads_url_chains", "?, 0, 'https://x/?'", 3) +
                          rows("keyword_search_terms", "1, ?, 'term', 'term'", 4));
        tree.database(tree.chrome("Network/Cookies"),
                      std::string(mm::testing::kChromeCookiesSchema) +
                          rows("cookies", "?, '.example.com', 'c?', 'v', '', '/', 0, 1, 1", 5) +
                          "INSERT INTO meta VALUES('version', '21');");
        // The password is a blob literal of one zero byte, since that column holds binary data.
        tree.database(tree.chrome("Login Data"), std::string(mm::testing::kChromeLoginSchema) +
                                                     rows("logins", "'https://a/?', '', '', 'u', '', x'00', 'a'", 2));
        tree.file(tree.chrome("Current Session"), 100);
        tree.file(tree.chrome("Sessions/Session_1"), 200);
        tree.file(tree.chrome("Preferences"), 300);
        tree.file(tree.inHome("Library/Caches/Google/Chrome/Default/Cache/data_0"), 4000);
    }

    BrowserFixture tree;
};

TEST_F(CleanTest, GoogleChromeItemsAreEmptiedAndMeasuredAgain) {
    chromeProfile();
    const auto chrome = browser("Google Chrome");
    EXPECT_EQ(item(chrome, "Browsing History").size, "12项");
    EXPECT_EQ(item(chrome, "Downloads History").size, "3项");
    EXPECT_EQ(item(chrome, "Cookies").size, "5项");
    EXPECT_EQ(item(chrome, "Save Password").size, "2项");
    // Current Session with 100 bytes and the file in Sessions with 200; Preferences is no part of
    // it.
    EXPECT_EQ(item(chrome, "Session").size, "300 byte");
    EXPECT_EQ(item(chrome, "Caches").size, "4.00 KB");
    // Cleaning goes through all items in turn, and History serves two of them, so one must not
    // spoil the database for the other.
    for (const auto& i : chrome->chrArr) {
        const auto after = cleanItem(*i);
        // An empty result means that nothing could be measured again; stopping here also keeps the
        // next line from reading it.
        ASSERT_TRUE(after) << i->name;
        const bool counted = i->name != "Session" && i->name != "Caches";
        // The text after a clean has a space before the unit, 0 项, unlike the 0项 of a first
        // measure.
        EXPECT_EQ(*after, counted ? "0 项" : "0 byte") << i->name;
    }
    // Only the tables and files of the items went.
    EXPECT_EQ(rowCount(tree.chrome("History"), "visits"), 9);
    // Search terms share the database with the cleaned tables but keep their 4 rows.
    EXPECT_EQ(rowCount(tree.chrome("History"), "keyword_search_terms"), 4);
    // The address chains go together with the downloads they belong to.
    EXPECT_EQ(rowCount(tree.chrome("History"), "downloads_url_chains"), 0);
    EXPECT_EQ(rowCount(tree.chrome("Network/Cookies"), "meta"), 1);
    EXPECT_TRUE(exists(tree.chrome("Preferences")));
    EXPECT_FALSE(exists(tree.chrome("Sessions")));
    // The browser's own cache folder is removed whole, while its parent Google stays.
    EXPECT_FALSE(exists(tree.inHome("Library/Caches/Google/Chrome")));
    EXPECT_TRUE(exists(tree.inHome("Library/Caches/Google")));
}

TEST_F(CleanTest, ADatabaseHeldDuringTheCleanShowsWhatIsLeft) {
    chromeProfile();
    const auto chrome = browser("Google Chrome");
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(tree.chrome("History").c_str(), &holder), SQLITE_OK);
    // BEGIN IMMEDIATE reserves the right to write. Other connections can still read, so the delete
    // fails but the rows can be counted again.
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    ::testing::internal::CaptureStderr();
    // The text is the true count of 12 and not a zero, because no row was deleted.
    EXPECT_EQ(cleanItem(item(chrome, "Browsing History")), "12项");
    EXPECT_EQ(cleanItem(item(chrome, "Downloads History")), "3项");
    ::testing::internal::GetCapturedStderr();
    // Held exclusively, nothing can be read back: the earlier text stays.
    sqlite3_exec(holder, "COMMIT; PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
    ::testing::internal::CaptureStderr();
    // No text at all tells the caller to keep the one it has.
    EXPECT_EQ(cleanItem(item(chrome, "Browsing History")), std::nullopt);
    ::testing::internal::GetCapturedStderr();
    sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr);
    // In exclusive locking mode the lock outlives the COMMIT, so the connection must be closed
    // before rowCount can read the table.
    sqlite3_close(holder);
    EXPECT_EQ(rowCount(tree.chrome("History"), "urls"), 12);
}

// Links to a folder outside stand where the cleaner expects its own folders; following one would
// delete the user's documents.
TEST_F(CleanTest, LinksBelowAProfileAreRemovedAsLinksAndTheirTargetsStay) {
    const std::string documents = tree.folder(tree.temp / "Documents");
    tree.file(tree.temp / "Documents/keep.txt", 50);
    // Its name begins with Session like the browser's files, so it would be a likely victim if a
    // search by name went through the link.
    tree.file(tree.temp / "Documents/Session notes.txt", 50);
    tree.temp.link(documents, tree.chrome("Session Storage").substr(tree.temp.path().size() + 1));
    tree.temp.link(documents, "root/Users/tester/Library/Caches/Google/Chrome/Default/Cache");
    tree.folder(tree.firefoxProfiles() + "real.default");
    // A profile that is a link is no profile; the real one is used.
    tree.temp.link(documents, tree.firefoxProfiles().substr(tree.temp.path().size() + 1) + "zz.default");
    // 70 bytes in the real profile tell it apart from the linked one, which has no cookies file.
    tree.file(tree.firefoxProfiles() + "real.default/cookies.sqlite", 70);
    tree.temp.link(documents, tree.firefoxProfiles().substr(tree.temp.path().size() + 1) + "real.default/cache2");
    const auto chrome = browser("Google Chrome");
    const auto firefox = browser("Firefox");
    EXPECT_EQ(item(firefox, "Cookies").size, "70 byte");
    for (const auto& b : {chrome, firefox}) {
        for (const auto& i : b->chrArr) {
            ::testing::internal::CaptureStderr();
            // The result is not checked here, as the state of the files afterwards is what
            // matters.
            cleanItem(*i);
            ::testing::internal::GetCapturedStderr();
        }
    }
    EXPECT_TRUE(exists(tree.temp / "Documents/keep.txt"));
    EXPECT_TRUE(exists(tree.temp / "Documents/Session notes.txt"));
    // These are the links themselves, removed while both documents above remain.
    EXPECT_FALSE(exists(tree.chrome("Session Storage")));
    EXPECT_FALSE(exists(tree.firefoxProfiles() + "real.default/cache2"));
    EXPECT_FALSE(exists(tree.firefoxProfiles() + "real.default/cookies.sqlite"));
    // The linked profile was not chosen, so even its link is left in place.
    EXPECT_TRUE(exists(tree.firefoxProfiles() + "zz.default"));
}

TEST_F(CleanTest, WithoutAFirefoxProfileNothingIsTouched) {
    // The folder name does not end in .default, so it is not accepted as a profile although it
    // holds a cookies file.
    tree.file(tree.firefoxProfiles() + "abc.default-release/cookies.sqlite", 70);
    const auto firefox = browser("Firefox");
    for (const auto& i : firefox->chrArr) {
        EXPECT_EQ(i->size, "0 byte") << i->name;
        // Cleaning without a profile succeeds with nothing to do, so the text is 0 byte and not an
        // empty result.
        EXPECT_EQ(cleanItem(*i), "0 byte") << i->name;
    }
    EXPECT_TRUE(exists(tree.firefoxProfiles() + "abc.default-release/cookies.sqlite"));
}

TEST_F(CleanTest, FirefoxAndSafariItemsAreCleaned) {
    const std::string profile = tree.firefoxProfiles() + "p1.default";
    // Places, visits, annotations and keywords share one database, and the checks below look at
    // two of these tables separately.
    tree.database(profile + "/places.sqlite",
                  std::string(mm::testing::kFirefoxPlacesSchema) + rows("moz_places", "?, 'u?', 't', 1, 1", 6) +
                      rows("moz_historyvisits", "?, 0, ?, 1, 1, 0", 6) + rows("moz_annos", "?, ?, 1, 'c', 0, 0", 2) +
                      rows("moz_keywords", "?, 'k?', ?, ''", 2));
    tree.file(profile + "/sessionstore.js", 80);
    tree.file(profile + "/shader-cache/x", 30);
    tree.file(profile + "/prefs.js", 30);
    tree.database(tree.safari("History.db"), std::string(mm::testing::kSafariHistorySchema) +
                                                 rows("history_items", "?, 'u?', NULL, 1", 2) +
                                                 rows("history_visits", "?, 1, 1.0, 't', 1", 5));
    tree.file(tree.safari("RecentlyClosedTabs.plist"), 100);
    tree.file(tree.safari("Bookmarks.plist"), 100);
    // The array holds plain numbers, so the entries need not be dictionaries to be counted.
    plist::writeFile(tree.safari("Downloads.plist"), plist::Dictionary{{"DownloadHistory", plist::Array{1, 2}}});
    tree.file(tree.safari("LocalStorage/a.localstorage"), 10);
    tree.file(tree.inHome("Library/Caches/com.apple.Safari/Cache.db"), 3000);
    tree.file(tree.inHome("Library/Caches/com.other/x"), 9000);
    const auto firefox = browser("Firefox");
    const auto safari = browser("Safari");
    // Five visits plus the file of recently closed tabs, as in the measure before any clean.
    EXPECT_EQ(item(safari, "Browsing History").size, "6项");
    std::map<std::string, std::string> after;
    for (const auto& b : {firefox, safari}) {
        // A missing result is stored as a word of its own, so it cannot be mistaken for an
        // expected size.
        for (const auto& i : b->chrArr) after[b->name + "/" + i->name] = cleanItem(*i).value_or("unchanged");
    }
    EXPECT_EQ(after["Firefox/Browsing History"], "0 项");
    EXPECT_EQ(after["Firefox/Caches"], "0 byte");
    EXPECT_EQ(after["Firefox/Session"], "0 byte");
    EXPECT_EQ(after["Safari/Browsing History"], "0 项");
    EXPECT_EQ(after["Safari/Downloads History"], "0 项");
    EXPECT_EQ(after["Safari/Cookies"], "0 项");
    EXPECT_EQ(after["Safari/Caches"], "0 byte");
    // The item reports 0 项, yet the 6 places stay: cleaning the history does not empty moz_places,
    // but it does empty moz_keywords.
    EXPECT_EQ(rowCount(profile + "/places.sqlite", "moz_places"), 6);
    EXPECT_EQ(rowCount(profile + "/places.sqlite", "moz_keywords"), 0);
    EXPECT_TRUE(exists(profile + "/prefs.js"));
    EXPECT_TRUE(exists(tree.safari("Bookmarks.plist")));
    EXPECT_FALSE(exists(tree.safari("RecentlyClosedTabs.plist")));
    EXPECT_TRUE(exists(tree.inHome("Library/Caches/com.other/x")));
}

TEST_F(CleanTest, AnImmutableItemIsUnlockedAndDeleted) {
    const std::string session = tree.file(tree.opera("Current Session"), 64);
    // The flags are read and set through an open descriptor. Linux lets a file be deleted while it
    // is open, so this one does not hinder the clean.
    const platform::UniqueFd fd(::open(session.c_str(), O_RDONLY));
    int flags = 0;
    // Not every file system has these flags, so the test is skipped and not failed.
    if (::ioctl(fd.get(), FS_IOC_GETFLAGS, &flags) != 0) GTEST_SKIP() << "no immutable mark on this file system";
    // Added to the flags just read, because the set call replaces the whole mask.
    flags |= FS_IMMUTABLE_FL;
    // Setting this flag needs a privilege that ordinary users lack.
    if (::ioctl(fd.get(), FS_IOC_SETFLAGS, &flags) != 0) GTEST_SKIP() << "no right to set the immutable mark";
    // Makes sure the mark took effect, as the deletion below would otherwise prove nothing.
    ASSERT_TRUE(platform::isImmutable(session));
    const auto opera = browser("Opera");
    EXPECT_EQ(item(opera, "Session").size, "64 byte");
    EXPECT_EQ(cleanItem(item(opera, "Session")), "0 byte");
    EXPECT_FALSE(exists(session));
}

// Differs from the results 0 to 3 below, so the parent can tell a missing right from a failure.
constexpr int kCannotMount = 77;

// In a child with its own mount table: a file system mounted inside a cache folder keeps its contents,
// the folder is not removed, and the item says what is left.
int cleanWithMountInside(const BrowserFixture& tree, const BrowerObj& caches) {
    const std::string mounted = tree.inHome("Library/Caches/Google/Chrome/Volume");
    // A private mount table is set up first, so the mount below belongs to the child and
    // disappears when it exits.
    if (::unshare(CLONE_NEWNS) != 0) return kCannotMount;
    // Mounts are often shared between tables; marking all of them private keeps the next one from
    // spreading back to the parent.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return kCannotMount;
    if (::mount("tmpfs", mounted.c_str(), "tmpfs", 0, "size=1m") != 0) return kCannotMount;
    // A file in the new file system stands for data that must survive the clean.
    const int fd = ::open((mounted + "/precious").c_str(), O_WRONLY | O_CREAT, 0644);
    if (fd < 0 || ::write(fd, "data", 4) != 4) return 1;
    ::close(fd);
    // The folder cannot be empty now, so 0 byte would be a false report; any other text or an
    // empty result is accepted.
    if (cleanItem(caches) == "0 byte") return 2;
    if (!exists(mounted + "/precious")) return 3;
    return 0;
}

// The mount happens in a child process so that the parent's view of the tree stays as it was.
TEST_F(CleanTest, NoRemovalGoesIntoAnotherFileSystem) {
    tree.folder(tree.inHome("Library/Caches/Google/Chrome/Volume"));
    tree.file(tree.inHome("Library/Caches/Google/Chrome/data"), 10);
    const auto chrome = browser("Google Chrome");
    // Measured before the fork, when Volume was still an ordinary empty folder.
    const BrowerObj& caches = item(chrome, "Caches");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // _exit runs no destructors, so the child does not delete the temporary folder the parent
    // still uses. The child reports through its exit status, since assertions made there would not
    // reach the parent.
    if (child == 0) ::_exit(cleanWithMountInside(tree, caches));
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A child ended by a signal has no exit status to read, so that case fails here first.
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == kCannotMount) GTEST_SKIP() << "no right to mount here";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1 fixture, 2 reported clean, 3 mounted contents removed";
}

}  // namespace
}  // namespace mm
