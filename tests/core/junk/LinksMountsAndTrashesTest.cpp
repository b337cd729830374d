// What a junk scan lists and a clean removes when links, mounts and other users' folders sit below the
// junk locations: nothing but the entries the locations really hold.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "core/junk/FastCleanScanFile.h"
#include "core/junk/JunkCleaner.h"
#include "core/junk/SampleHome.h"
#include "core/removal/EuAuthorization.h"
#include "core/removal/MountNamespace.h"
#include "core/removal/RemoveTree.h"
#include "platform/fake/FakeAdminAuthority.h"

namespace mm {
namespace {

namespace fs = std::filesystem;
using testing::exists;
using testing::writeFile;

// Runs on the test's own thread with no delegate, since these tests look only at the returned
// categories.
std::vector<TCTreeNodeRef> scan() {
    FastCleanScanFile::shareInstall().setDelegate(nullptr);
    return FastCleanScanFile::shareInstall().beginScan();
}

std::vector<std::string> listedPaths(const std::vector<TCTreeNodeRef>& categories) {
    std::vector<std::string> paths;
    for (const auto& category : categories) {
        for (const auto& item : category->detailChildren) paths.push_back(item->path);
    }
    return paths;
}

// Compares the exact text, so the path must be spelled as the scanner builds it; a doubled slash
// would make it a different one.
bool listed(const std::vector<TCTreeNodeRef>& categories, const std::string& path) {
    const auto paths = listedPaths(categories);
    return std::find(paths.begin(), paths.end(), path) != paths.end();
}

// Looks at titles and not paths: a file reached through a link would be listed under the link's
// path, which a search for its real path would miss.
bool anyListedTitled(const std::vector<TCTreeNodeRef>& categories, const std::string& title) {
    for (const auto& category : categories) {
        for (const auto& item : category->detailChildren) {
            if (item->title == title) return true;
        }
    }
    return false;
}

// Selects even the items that start unselected, such as trash contents, so the clean is tried on
// everything the scan listed.
CleanResult cleanEverything(const std::vector<TCTreeNodeRef>& categories) {
    for (const auto& category : categories) {
        for (const auto& item : category->detailChildren) item->selectState = 1;
    }
    return cleanSelectedItems(categories);
}

// If path is already a link, remove_all deletes just the link and leaves its target. The parents
// are created because a case may name a location the sample home lacks.
void replaceWithLink(const std::string& path, const std::string& target) {
    fs::remove_all(path);
    fs::create_directories(fs::path(path).parent_path());
    fs::create_directory_symlink(target, path);
}

struct JunkLinksTest : ::testing::Test {
    void SetUp() override {
        ASSERT_TRUE(sample.built);
        // What the user keeps: no scan lists it, no clean may touch it.
        writeFile(sample.home + "/Documents/letter.doc", 100);
        writeFile(sample.home + "/Pictures/holiday.jpg", 100);
        // Named after the user running the test, which is the folder the scan looks for on a
        // volume.
        volumeTrash = sample.root + "/Volumes/USB/.Trashes/" + std::to_string(::getuid());
    }
    // The shared remover keeps a consent for the process's life; this test's fake authority goes now.
    void TearDown() override { EuAuthorization::shareEuAuthorization().freeAuthorization(); }
    // Checks presence only, not contents. The file keep.txt is not written here but comes with the
    // sample home.
    bool keptIntact() const {
        return exists(sample.home + "/Documents/letter.doc") &&
               exists(sample.home + "/Pictures/holiday.jpg") && exists(sample.home + "/Documents/keep.txt");
    }

    testing::SampleHome sample;
    platform::ScopedFakeAdminAuthority authority{removeTreeNoFollow};
    std::string volumeTrash;
};

// A link planted at or above a location is not entered; a link that is an entry of a location is an
// item, listed and removed as the link it is.
TEST(JunkLinks, ALinkBelowALocationIsNeverEnteredNorFollowedByTheClean) {
    // A plain TEST, because every case plants its link in a sample home of its own and the fixture
    // would supply just one.
    struct Case {
        const char* name;
        // Called after the documents and pictures are written, so the links it makes have real
        // targets.
        std::function<void(const std::string& home, const std::string& root)> plant;
        std::string linkItem = {};  // a link listed as an item itself ("" : none)
    };
    const std::string container = "/Library/Containers/com.evil.app/Data/Library";
    const Case cases[] = {
        {"container cache entry linked to the documents",
         [&](const std::string& home, const std::string&) {
             // The ordinary entry also creates the Caches folder, without which the link beside it
             // could not be made.
             writeFile(home + container + "/Caches/real/x", 10);
             fs::create_directory_symlink(home + "/Documents", home + container + "/Caches/Y");
         }},
        {"container caches folder linked to the home",
         [&](const std::string& home, const std::string&) {
             // The home holds this very container, so a scan entering the link would come round to
             // it again, besides listing the user's folders as caches.
             replaceWithLink(home + container + "/Caches", home);
         }},
        {"Application Support logs linked to the pictures",
         [](const std::string& home, const std::string&) {
             replaceWithLink(home + "/Library/Application Support/Steam/logs", home + "/Pictures");
         }},
        {"the user's logs folder linked to the documents",
         [](const std::string& home, const std::string&) {
             replaceWithLink(home + "/Library/Logs", home + "/Documents");
         }},
        {"a volume's .Trashes/<uid> linked to the pictures",
         [](const std::string& home, const std::string& root) {
             replaceWithLink(root + "/Volumes/USB/.Trashes/" + std::to_string(::getuid()),
                             home + "/Pictures");
         }},
        {"a volume's .Trashes linked to a folder holding <uid>",
         [&](const std::string& home, const std::string& root) {
             // Here the last folder of the path is real and belongs to the user; only its parent
             // .Trashes is a link. Looking at the last component alone would let the scan in, so
             // the components above it have to be checked as well.
             fs::create_directories(home + "/Documents/" + std::to_string(::getuid()));
             // Gives the folder an entry titled letter.doc, so that entering it shows up in the
             // title checks below.
             fs::create_symlink(home + "/Documents/letter.doc",
                                home + "/Documents/" + std::to_string(::getuid()) + "/letter.doc");
             replaceWithLink(root + "/Volumes/USB/.Trashes", home + "/Documents");
         }},
        {"the home trash linked to the documents",
         [](const std::string& home, const std::string&) {
             replaceWithLink(home + "/.Trash", home + "/Documents");
         }},
        {"a cache entry that is a link to the documents",
         [](const std::string& home, const std::string&) {
             // The opposite case: the link is itself an entry of the caches folder, so it must be
             // listed and removed while the documents behind it stay.
             fs::create_directory_symlink(home + "/Documents", home + "/Library/Caches/com.evil.link");
         },
         "/Library/Caches/com.evil.link"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew in each turn, since the clean empties the locations and the planted link
        // changes them.
        testing::SampleHome fresh;
        platform::ScopedFakeAdminAuthority authority(removeTreeNoFollow);
        ASSERT_TRUE(fresh.built);
        writeFile(fresh.home + "/Documents/letter.doc", 100);
        writeFile(fresh.home + "/Pictures/holiday.jpg", 100);
        c.plant(fresh.home, fresh.root);
        const auto categories = scan();
        // These three titles exist only in the folders the links point to, so finding one means
        // that a link was entered.
        EXPECT_FALSE(anyListedTitled(categories, "letter.doc"));
        EXPECT_FALSE(anyListedTitled(categories, "holiday.jpg"));
        EXPECT_FALSE(anyListedTitled(categories, "keep.txt"));
        if (!c.linkItem.empty()) {
            EXPECT_TRUE(listed(categories, fresh.home + c.linkItem));
        }
        cleanEverything(categories);
        EXPECT_TRUE(exists(fresh.home + "/Documents/letter.doc") &&
                    exists(fresh.home + "/Pictures/holiday.jpg") &&
                    exists(fresh.home + "/Documents/keep.txt"));
        if (!c.linkItem.empty()) {
            // The link's target still exists at this point, so a false here means that the link
            // itself is gone.
            EXPECT_FALSE(exists(fresh.home + c.linkItem));
        }
        // Done in each turn for the reason given at TearDown: the authority of this case dies with
        // the loop body.
        EuAuthorization::shareEuAuthorization().freeAuthorization();
    }
}

TEST_F(JunkLinksTest, AFolderSwappedForALinkAfterTheScanIsNotFollowedByTheClean) {
    const std::string caches = sample.home + "/Library/Containers/com.example.notes/Data/Library/Caches";
    const auto categories = scan();
    const std::string item = caches + "/com.example.notes/blob";
    ASSERT_TRUE(listed(categories, item));
    // The application swaps its folder for a link to the documents, where a file of the item's name is.
    fs::rename(caches + "/com.example.notes", caches + "/moved");
    fs::create_directory_symlink(sample.home + "/Documents", caches + "/com.example.notes");
    // Makes the item's old path resolve again, now to the user's own file, so a clean that simply
    // trusted the listed path would delete it.
    writeFile(sample.home + "/Documents/blob", 7);
    // No selection is needed here: cache items start selected.
    const auto result = cleanSelectedItems(categories);
    EXPECT_TRUE(exists(sample.home + "/Documents/blob"));
    // The item must be reported as failed, not passed over in silence or counted as removed.
    EXPECT_NE(std::find(result.failed.begin(), result.failed.end(), item), result.failed.end());
    EXPECT_TRUE(keptIntact());
}

TEST_F(JunkLinksTest, AVolumeTrashCountsOnlyAsARealFolderOfTheUsers) {
    // As an ordinary user whose trash folder on the volume is the one named after them.
    const std::string mine = sample.root + "/Volumes/USB/.Trashes/" + std::to_string(testing::kNobody);
    writeFile(mine + "/mine.jpg", 10);
    writeFile(volumeTrash + "/theirs.jpg", 10);
    ::chown(mine.c_str(), testing::kNobody, testing::kNobody);
    // Opens the sample's top folder to everyone; the scan below runs as another user, who could
    // not reach the files otherwise.
    fs::permissions(sample.folder.path(), fs::perms::all);
    // The scan takes the user from the environment, so this decides both which trash folder it
    // looks for and whose ownership it expects.
    sample.env->uid = testing::kNobody;
    // Findings come back as text, where an empty string means that all was as expected; no result
    // at all means that the user could not be switched, and the test is skipped.
    auto result = testing::runAsOrdinaryUser([&]() -> std::string {
        const auto categories = scan();
        std::string r;
        if (!listed(categories, mine + "/mine.jpg")) r += "the user's own volume trash not listed; ";
        return r;
    });
    if (!result) GTEST_SKIP() << "cannot run as an ordinary user here";
    EXPECT_EQ(*result, "");
    // The same trash folder owned by someone else (root here) is not the user's trash.
    ::chown(mine.c_str(), 0, 0);
    // The folder's name still matches the environment's uid and only the owner has changed, so it
    // is the ownership that keeps the file off the list.
    EXPECT_FALSE(listed(scan(), mine + "/mine.jpg"));
}

TEST_F(JunkLinksTest, OneFileReachedUnderTwoNamesIsListedOnce) {
    // A hard link: the same file in the user's logs and the system's.
    ASSERT_EQ(::link((sample.home + "/Library/Logs/app.log").c_str(),
                     (sample.root + "/Library/Logs/app-also.log").c_str()),
              0);
    const auto categories = scan();
    // Adds the two answers, because which of the names is kept is left open: 0 would mean the file
    // was lost, 2 that it was listed twice.
    const int count = static_cast<int>(listed(categories, sample.home + "/Library/Logs/app.log")) +
                      static_cast<int>(listed(categories, sample.root + "/Library/Logs/app-also.log"));
    EXPECT_EQ(count, 1);
    // The file has 1.50 KB, so counting it under both names would give 29.00 KB.
    EXPECT_EQ(categories[0]->size, "27.50 KB");  // counted once
}

TEST_F(JunkLinksTest, OneFolderBoundUnderTwoNamesIsListedOnce) {
    auto result = testing::runWithOwnMounts([&]() -> std::string {
        const std::string editor = sample.home + "/Library/Caches/com.example.editor";
        const std::string bound = sample.root + "/Library/Logs/editor";
        fs::create_directories(bound);
        // A bind mount shows the same folder, with the same device and inode, at a second path. No
        // link is involved, so a check for links alone would not notice it.
        if (!testing::bindMount(editor, bound)) return testing::kMountRefused;
        const auto categories = scan();
        // As with the hard link, either name may be the one that is listed.
        const int count =
            static_cast<int>(listed(categories, editor)) + static_cast<int>(listed(categories, bound));
        return count == 1 ? "" : "listed " + std::to_string(count) + " times";
    });
    if (!result) GTEST_SKIP() << "mounting needs root with CAP_SYS_ADMIN";
    EXPECT_EQ(*result, "");
}

TEST_F(JunkLinksTest, AnItemHoldingAMountedVolumeFailsWithNothingInItTouched) {
    auto result = testing::runWithOwnMounts([&]() -> std::string {
        const std::string browser = sample.home + "/Library/Caches/com.example.browser";
        const std::string image = browser + "/mounted-image";
        // The mount point lies inside a cache item, so removing that item as a whole would run
        // into the mounted volume.
        fs::create_directories(image);
        if (!testing::mountTmpfs(image)) return testing::kMountRefused;
        writeFile(image + "/on-the-volume", 5);
        const auto categories = scan();
        const auto clean = cleanSelectedItems(categories);
        // Problems are gathered instead of stopping at the first, so one run shows everything that
        // went wrong.
        std::string r;
        if (std::find(clean.failed.begin(), clean.failed.end(), browser) == clean.failed.end())
            r += "the item is not reported as not removed; ";
        if (!exists(image + "/on-the-volume")) r += "the mounted volume lost its files; ";
        // The item's own file must survive too: the mount has to be noticed before the first
        // deletion, not on reaching it.
        if (!exists(browser + "/data")) r += "the item's own files were removed; ";
        // One failing item must not end the clean for the others.
        if (exists(sample.home + "/Library/Caches/com.example.editor")) r += "the other items were kept; ";
        // A mounted volume is not a matter of permissions, so the failure must not lead to a
        // request for administrator rights.
        if (authority->consentRequests != 0) r += "consent asked; ";
        return r;
    });
    if (!result) GTEST_SKIP() << "mounting needs root with CAP_SYS_ADMIN";
    EXPECT_EQ(*result, "");
}

}  // namespace
}  // namespace mm
