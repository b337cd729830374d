/*
 * Checks the folder listing against real temporary trees: which files come back and in what order,
 * which folders collapse into one bundle path, and how hidden names, links, unreadable folders,
 * deep chains and stop requests change the result. Many tests lay out a tree, call listAt, which
 * runs a new getFileList and packs its return value, files and bundles into a Listing, and compare
 * paths through pathsOf. Tests that need the lister's options, raw list, current path or stop
 * build one themselves. The stop test shares the lister with a second thread and the log test
 * changes a global setting, so one joins before reading results and the other puts the setting
 * back.
 */
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <thread>

#include "core/duplicates/Fixture.h"
#include "core/common/Log.h"
#include "core/duplicates/GetFileList.h"
#include "support/OrdinaryUser.h"

namespace mm {
namespace {

// Sorting makes the comparison independent of the order in which the file system lists entries.
// Expected lists must therefore be written sorted too, as with "four" before "three".
std::vector<std::string> pathsOf(const std::vector<fileAttrbItem>& files) {
    std::vector<std::string> out;
    for (const auto& file : files) out.push_back(file.filePathName);
    std::sort(out.begin(), out.end());
    return out;
}

struct Listing {
    bool ok = false;
    std::vector<fileAttrbItem> files;
    std::vector<std::string> bundles;
};

// Each call uses its own lister, so no option, stop or current path carries over from one listing
// to the next. Hidden files are included unless the caller passes false.
Listing listAt(const std::string& path, uint64_t limit, bool hidden = true) {
    getFileList lister;
    lister.m_bSearchHiddenFile = hidden;
    Listing out;
    out.ok = lister.getListAtPath(path, out.files, out.bundles, limit);
    return out;
}

TEST(GetFileList, SizeLimitIsExclusive) {
    test::TempTree tree;
    tree.write("empty", "");
    tree.write("three", "abc");
    tree.write("four", "abcd");
    struct Case {
        // A file is kept only when its size is greater than the limit: at 3 the three-byte file
        // drops out and the four-byte one stays, and at 0 just the empty file is left out.
        uint64_t limit;
        std::vector<std::string> expected;
    } cases[] = {
        {0, {tree.path("four"), tree.path("three")}},
        {3, {tree.path("four")}},
        {4, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(pathsOf(listAt(tree.root, c.limit).files), c.expected) << c.limit;
}

TEST(GetFileList, RecordCarriesSizeNameAndDate) {
    test::TempTree tree;
    const std::string path = tree.write("a/report.txt", "hello");
    const Listing listing = listAt(tree.root, 0);
    ASSERT_EQ(listing.files.size(), 1u);
    const fileAttrbItem& item = listing.files[0];
    EXPECT_EQ(item.filePathName, path);
    EXPECT_EQ(item.fileName(), "report.txt");
    EXPECT_EQ(item.fileSize, 5u);
    // Listing reads no content into the record; both checksums are still zero at this stage.
    EXPECT_EQ(item.md5, 0u);
    EXPECT_EQ(item.md5_1k, 0u);
    struct stat info;
    stat(path.c_str(), &info);
    // The comparison is in whole seconds, since st_mtime carries no fraction.
    EXPECT_EQ(std::chrono::system_clock::to_time_t(item.ModificationDate), info.st_mtime);
}

TEST(GetFileList, SubFolderFollowsItsContentsInRawList) {
    test::TempTree tree;
    tree.write("top/inner/deep.txt", "x");
    getFileList lister;
    std::vector<std::string> raw;
    ASSERT_TRUE(lister.getDirectoryAtPath(tree.root, raw));
    // The first-level folder itself is not listed; the deeper one comes after its contents.
    EXPECT_EQ(raw, (std::vector<std::string>{tree.path("top/inner/deep.txt"), tree.path("top/inner")}));
    // After the walk the current path still holds the last path of the raw list, here the
    // sub-folder that follows its contents.
    EXPECT_EQ(lister.m_CurrentPath(), tree.path("top/inner"));
}

// The files below `folder` in walk order as the file system lists them: depth first, each folder's
// entries in the order of its listing, a sub-folder's files where the sub-folder stands.
void listedInOrder(const std::string& folder, std::vector<std::string>& out) {
    // A fatal assertion needs a function returning void, which is why the paths go out through a
    // parameter.
    DIR* dir = ::opendir(folder.c_str());
    ASSERT_NE(dir, nullptr);
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        if (entry->d_type == DT_DIR) {
            listedInOrder(folder + "/" + name, out);
        } else {
            out.push_back(folder + "/" + name);
        }
    }
    ::closedir(dir);
}

TEST(GetFileList, FilesKeepTheirFoldersListingOrderHoweverWide) {
    // A folder of thousands of entries is read by several threads at once in parts; its files and
    // sub-folders must still come in the order of its listing.
    for (const int width : {12, 10000}) {
        // The same layout is checked at a small width and at one large enough to be read in parts.
        test::TempTree tree;
        for (int at = 0; at < width; ++at) {
            const std::string name = "wide/f" + std::to_string(at);
            // Every 97th entry from 5 on is a folder holding one file: just f5 at width 12, and
            // f5, f102 up to f9996 at width 10000. This puts sub-folders between plain files
            // throughout the listing.
            if (at % 97 == 5) {
                tree.write(name + "/inner", "i");
            } else {
                // Sizes run from 1 to 7 bytes, never 0, so a limit of 0 drops none of these files.
                tree.write(name, std::string(1 + at % 7, 'x'));
            }
        }
        // A second first-level folder checks that the order also holds across the root's own
        // entries.
        tree.write("other/last", "y");
        std::vector<std::string> expected;
        listedInOrder(tree.root, expected);
        const Listing listing = listAt(tree.root, 0);
        std::vector<std::string> found;
        // The paths are collected unsorted, without pathsOf, because their order is what is being
        // tested.
        for (const auto& file : listing.files) found.push_back(file.filePathName);
        EXPECT_EQ(found, expected) << width << " entries";
    }
}

TEST(GetFileList, HiddenPathsFollowTheOption) {
    test::TempTree tree;
    tree.write("seen.txt", "x");
    tree.write(".cache/blob", "x");
    tree.write("dir/.hidden", "x");
    EXPECT_EQ(listAt(tree.root, 0, true).files.size(), 3u);
    // With the option off, blob is dropped because of its folder's name and .hidden because of its
    // own, which leaves one of the three.
    EXPECT_EQ(pathsOf(listAt(tree.root, 0, false).files), std::vector<std::string>{tree.path("seen.txt")});
    // A starting folder below a hidden component yields nothing at all.
    tree.write(".outer/start/file", "x");
    EXPECT_TRUE(listAt(tree.path(".outer/start"), 0, false).files.empty());
}

// Files inside a bundle don't appear among the files; the bundle's path stands for them. The
// suffix matches in any letter case, and Inner.APP is absorbed by the Foo.app around it, so nested
// bundles give one path.
TEST(GetFileList, BundlesAreRecordedOnceAsOutermostPath) {
    test::TempTree tree;
    tree.write("Apps/Foo.app/Contents/MacOS/foo", "binary");
    tree.write("Apps/Foo.app/Contents/Inner.APP/x", "y");
    tree.write("Bar.App/Info.plist", "z");
    tree.write("Empty.app/zero", "");
    tree.write("plain.txt", "p");
    const Listing listing = listAt(tree.root, 0);
    EXPECT_EQ(pathsOf(listing.files), std::vector<std::string>{tree.path("plain.txt")});
    std::vector<std::string> bundles = listing.bundles;
    std::sort(bundles.begin(), bundles.end());
    // Empty.app holds nothing above the limit, so it is not recorded.
    EXPECT_EQ(bundles, (std::vector<std::string>{tree.path("Apps/Foo.app"), tree.path("Bar.App")}));
    // With a limit above every entry inside, a bundle is not recorded.
    EXPECT_TRUE(listAt(tree.root, 1u << 20).bundles.empty());
}

// The link targets live in a separate tree, so they can be reached only through the links. A file
// found through top-link keeps the link's name in its path, while the two links inside dir are
// neither followed nor listed.
TEST(GetFileList, LinksFollowedOnlyAtFirstLevel) {
    test::TempTree outside;
    outside.write("target/in.txt", "x");
    test::TempTree tree;
    tree.link(outside.path("target"), "top-link");
    tree.link(outside.path("target"), "dir/deep-link");
    tree.link(outside.path("target/in.txt"), "dir/file-link");
    tree.write("dir/own.txt", "y");
    EXPECT_EQ(pathsOf(listAt(tree.root, 0).files),
              (std::vector<std::string>{tree.path("dir/own.txt"), tree.path("top-link/in.txt")}));
}

TEST(GetFileList, PredicatesOnPaths) {
    struct Case {
        std::string path;
        bool hidden, system, app, hasApp;
    } cases[] = {
        {"/Users/me/file", false, false, false, false},
        {"/Users/me/.git/config", true, false, false, false},
        {".profile", true, false, false, false},
        {"/library/Caches", false, true, false, false},
        {"/SBIN", false, true, false, false},
        {"/Volumes/Disk/x.txt", false, true, false, false},
        {"/usr/Library", false, false, false, false},
        {"/Applications/Foo.APP", false, false, true, true},
        {"/Applications/Foo.app/Contents/x", false, false, false, true},
        {"/home/appfolder/x.apps", false, false, false, false},
    };
    // Letter case doesn't matter for system or bundle names. A system folder counts only at the
    // start of the path, so /usr/Library is not one. IsAppDirectory looks at the end of the path,
    // whereas HasAppDirectory accepts a bundle at any level; "x.apps" satisfies neither.
    for (const Case& c : cases) {
        EXPECT_EQ(getFileList::IsHiddenFile(c.path), c.hidden) << c.path;
        EXPECT_EQ(getFileList::IsSystemDirectory(c.path), c.system) << c.path;
        EXPECT_EQ(getFileList::IsAppDirectory(c.path), c.app) << c.path;
        EXPECT_EQ(getFileList::HasAppDirectory(c.path), c.hasApp) << c.path;
    }
}

TEST(GetFileList, SystemFolderNamesAreWalkedBelowOtherStarts) {
    test::TempTree tree;
    tree.write("Library/a", "x");
    tree.write("System/b", "x");
    getFileList lister;
    // Even with system folders switched off, Library and System are walked here, because they lie
    // below the temporary root and not at the top of the file system.
    lister.m_bSearchSystemDirectory = false;
    std::vector<fileAttrbItem> files;
    std::vector<std::string> bundles;
    ASSERT_TRUE(lister.getListAtPath(tree.root, files, bundles, 0));
    EXPECT_EQ(files.size(), 2u);
}

TEST(GetFileList, EmptyAndUnreadableStartFolders) {
    test::TempTree tree;
    tree.folder("empty");
    const Listing empty = listAt(tree.path("empty"), 0);
    EXPECT_TRUE(empty.ok);
    EXPECT_TRUE(empty.files.empty() && empty.bundles.empty());
    // An empty folder is a success with no results, but a plain file or a missing path as the
    // start makes the call return false.
    const std::string notFolder = tree.write("file", "x");
    EXPECT_FALSE(listAt(notFolder, 0).ok);
    EXPECT_FALSE(listAt(tree.path("missing"), 0).ok);
}

TEST(GetFileList, UnreadableFoldersAsAnOrdinaryUser) {
    // Root reads every folder, so the listing runs with an ordinary user's rights.
    test::TempTree tree;
    // The other user must be able to enter and read the root, or the start folder itself would be
    // refused.
    chmod(tree.root.c_str(), 0755);
    tree.write("open/a", "x");
    tree.write("closed/sub/b", "x");
    tree.write("shut/c", "x");
    // The closed folder stays readable and only its sub-folder is shut, so the failure is met
    // below the first level as well as at it.
    chmod(tree.path("closed/sub").c_str(), 0);
    chmod(tree.path("shut").c_str(), 0);
    // The outcome is returned as text, empty for success, so that the same check can be handed to
    // runAsOrdinaryUser or called directly.
    auto body = [&]() -> std::string {
        const Listing listing = listAt(tree.root, 0);
        // An unreadable sub-folder contributes nothing, itself included; the walk goes on.
        if (!listing.ok) return "the readable start folder was refused";
        if (pathsOf(listing.files) != std::vector<std::string>{tree.path("open/a")}) return "wrong files";
        const Listing shut = listAt(tree.path("shut"), 0);
        if (shut.ok || !shut.files.empty()) return "an unreadable start folder was listed";
        return "";
    };
    const auto failure = mm::testing::runAsOrdinaryUser(body);
    // When runAsOrdinaryUser gives back no value, the body runs here under the current user
    // instead.
    EXPECT_EQ(failure ? *failure : body(), "");
}

TEST(GetFileList, VeryDeepChainDoesNotCrash) {
    test::TempTree tree;
    tree.write("top/near.txt", "x");
    int fd = open(tree.path("top").c_str(), O_RDONLY | O_DIRECTORY);
    // Each level is made relative to the open descriptor of its parent. A full path would not do:
    // 5000 levels of "/d" alone take 10000 bytes, more than the 4096 Linux accepts in one path.
    for (int depth = 0; depth < 5000; ++depth) {
        mkdirat(fd, "d", 0755);
        const int next = openat(fd, "d", O_RDONLY | O_DIRECTORY);
        // This file lies 51 folders below top, deep but still nameable, so it must be listed along
        // with near.txt.
        if (depth == 50) {
            const int file = openat(next, "mid.txt", O_CREAT | O_WRONLY, 0644);
            EXPECT_EQ(write(file, "m", 1), 1);
            close(file);
        }
        // Closing the parent once its child is open keeps the chain from using up the process's
        // descriptors.
        close(fd);
        fd = next;
    }
    close(fd);
    const Listing listing = listAt(tree.root, 0);
    EXPECT_TRUE(listing.ok);
    // Paths deeper than the system's path limit cannot be named, so they are not listed; the rest is.
    EXPECT_EQ(listing.files.size(), 2u);
}

TEST(GetFileList, StopEndsTheWalkPromptly) {
    test::TempTree tree;
    for (int i = 0; i < 3000; ++i) tree.write("d" + std::to_string(i) + "/f", "x");
    getFileList lister;
    std::vector<fileAttrbItem> files;
    std::vector<std::string> bundles;
    // This flag is atomic because the main thread polls it while the walker runs. The plain ok and
    // files are read only after the join.
    std::atomic<bool> done{false};
    bool ok = false;
    std::thread walker([&] {
        ok = lister.getListAtPath(tree.root, files, bundles, 0);
        done = true;
    });
    while (!done && lister.m_CurrentPath().empty()) std::this_thread::yield();
    // The stop is sent once a current path shows that the walk has begun, or once the walk is
    // already done, so the wait above cannot hang on a finished listing.
    lister.stopSearch();
    walker.join();
    // A stopped walk still reports success; it is the shorter file list that shows it ended early.
    EXPECT_TRUE(ok);
    EXPECT_LT(files.size(), 3000u);
}

TEST(GetFileList, CallersStopSetBeforeTheListingStartsIsKept) {
    test::TempTree tree;
    tree.write("top.txt", "x");
    tree.write("d/f", "x");
    getFileList lister;
    std::stop_source stop;
    stop.request_stop();
    // The caller's token is already stopped when the listing begins. Starting must not clear it,
    // so even top.txt, directly in the root, is not listed.
    lister.setOuterStop(stop.get_token());
    std::vector<fileAttrbItem> files;
    std::vector<std::string> bundles;
    EXPECT_TRUE(lister.getListAtPath(tree.root, files, bundles, 0));
    EXPECT_TRUE(files.empty());
}

}  // namespace
}  // namespace mm

namespace mm {
namespace {

TEST(GetFileList, PerFileLinesOnlyWhenDebugLinesAreAsked) {
    test::TempTree tree;
    tree.write("a.txt", "x");
    tree.write("d/b.txt", "y");
    auto linesOfOneListing = [&] {
        ::testing::internal::CaptureStderr();
        listAt(tree.root, 0);
        return ::testing::internal::GetCapturedStderr();
    };
    // The debug setting outlives this test, so its value is saved here and restored at the end.
    // The checks between are non-fatal, so a failed one still reaches the restore.
    const bool before = debugLogging();
    setDebugLogging(false);
    EXPECT_EQ(linesOfOneListing().find("file:"), std::string::npos);
    setDebugLogging(true);
    // The line carries the full path and the size in bytes, 1 for the single "y".
    EXPECT_NE(linesOfOneListing().find("file:" + tree.path("d/b.txt") + " filesize:1"), std::string::npos);
    setDebugLogging(before);
}

}  // namespace
}  // namespace mm
