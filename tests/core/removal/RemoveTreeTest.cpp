/*
 * Builds small real trees in a fresh temporary folder, runs removeTree or removeTreeNoFollow on
 * them, then looks at the disk to see what went and what stayed. Checks go through exists, which
 * uses lstat, so a link left behind counts as present even when its target is gone. The two cases
 * that need another user or private mounts run in a child process. Their bodies hand back a text
 * instead of using test assertions, and the parent compares it with "" or skips when it gets no
 * answer.
 */
#include "core/removal/RemoveTree.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "core/removal/FileHelpers.h"
#include "core/removal/MountNamespace.h"

namespace mm {
namespace {

using testing::exists;
using testing::TempFolder;
using testing::writeFile;

// Names that a shell, a parser or a text conversion would get wrong.
TEST(RemoveTreeTest, RemovesExactlyTheNamedItemWhateverItsName) {
    // The bytes in the fifth name are not valid UTF-8, so a removal that converts paths to text
    // and back would miss the item.
    const std::string names[] = {"with blanks  here",
                                 "quote'and\"double",
                                 "semi;colon; rm -rf x",
                                 "new\nline",
                                 std::string("bytes\xff\xfe-\x80"),
                                 "$(touch pwned)",
                                 "-rf"};
    // Each name gets its own folder, so leftovers of one round cannot satisfy or spoil the checks
    // of the next.
    for (const auto& name : names) {
        SCOPED_TRACE(name);
        TempFolder dir;
        writeFile(dir / (name + "/inner/file"), 10);
        writeFile(dir / "x", 1);  // what a split-up name would hit
        // Shares the whole name as a prefix; a removal that matched by prefix or wildcard would
        // take it too.
        writeFile(dir / (name + "-sibling"), 1);
        std::string error;
        EXPECT_TRUE(removeTree(dir / name, &error)) << error;
        EXPECT_FALSE(exists(dir / name));
        EXPECT_TRUE(exists(dir / "x"));
        EXPECT_TRUE(exists(dir / (name + "-sibling")));
        EXPECT_FALSE(exists(dir / "pwned"));
    }
}

// Covers links met while walking a tree and a link given as the item itself. Both folder links
// lead to the same target, so the one kept file shows whether either was followed.
TEST(RemoveTreeTest, RemovesLinksNeverTheirTargets) {
    TempFolder dir;
    writeFile(dir / "target/keep", 5);
    writeFile(dir / "victim/file", 5);
    std::filesystem::create_directory_symlink(dir / "target", dir / "victim/link-to-folder");
    std::filesystem::create_symlink(dir / "target/keep", dir / "victim/link-to-file");
    std::filesystem::create_directory_symlink(dir / "target", dir / "top-link");

    EXPECT_TRUE(removeTree(dir / "victim"));
    EXPECT_TRUE(removeTree(dir / "top-link"));
    EXPECT_FALSE(exists(dir / "victim"));
    EXPECT_FALSE(exists(dir / "top-link"));
    EXPECT_TRUE(exists(dir / "target/keep"));
}

// Success means the path is gone afterwards, not that something was deleted: a path that was
// missing from the start counts as removed. The rows share one folder and run in order. The row
// below "file" must come before the row that removes "file", because afterwards that path would
// merely have a missing parent, which is a success.
TEST(RemoveTreeTest, OutcomeDecidesSuccess) {
    TempFolder dir;
    writeFile(dir / "dir/file", 3);
    writeFile(dir / "file", 3);
    struct Case {
        std::string path;
        bool removed;
    } cases[] = {
        {dir / "never-existed", true},
        {dir / "missing-parent/x", true},
        {dir.path() + "//dir//", true},      // doubled slashes name the same folder
        {dir / "file/under-a-file", false},  // its folder is a file: not a path we can judge gone
        {dir / "file", true},
        {"/", false},
        {dir / ".", false},
        {dir / "..", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        std::string error;
        EXPECT_EQ(removeTree(c.path, &error), c.removed) << error;
        // A failure must come with a reason. The text is fresh for each row, so a message from an
        // earlier row cannot pass for this one.
        if (!c.removed) {
            EXPECT_FALSE(error.empty());
        }
    }
    // The rows ending in "." and ".." name the test folder and its parent; the folder still being
    // here shows neither was acted on.
    EXPECT_TRUE(exists(dir.path()));
}

TEST(RemoveTreeTest, RemovesAVeryDeepTree) {
    TempFolder dir;
    std::string path = dir / "deep";
    std::filesystem::create_directory(path);
    // Built relative to a descriptor: the full path is far beyond PATH_MAX.
    int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY);
    // Each level adds the two bytes "/d", so 5000 levels give about 10000 bytes of path, against a
    // PATH_MAX of 4096 on Linux. A failed step leaves fd negative and ends the loop.
    for (int i = 0; i < 5000 && fd >= 0; ++i) {
        ::mkdirat(fd, "d", 0755);
        // Puts a file in every hundredth level, 50 in all from i = 0 to i = 4900, so the removal
        // meets files as well as folders on its way.
        if (i % 100 == 0) ::close(::openat(fd, "f", O_WRONLY | O_CREAT, 0644));
        // The child is opened before its parent is closed, since the open is relative to the
        // parent. No more than two folder descriptors are open at a time, whatever the depth.
        const int next = ::openat(fd, "d", O_RDONLY | O_DIRECTORY);
        ::close(fd);
        fd = next;
    }
    // Stops here if the tree came out shallower than planned; removing a short tree would prove
    // nothing about depth.
    ASSERT_GE(fd, 0);
    ::close(fd);
    std::string error;
    EXPECT_TRUE(removeTree(path, &error)) << error;
    EXPECT_FALSE(exists(path));
}

// The steps build on each other: both refusals come first, then the link goes, and the real folder
// goes last because its data file is the witness for everything before it.
TEST(RemoveTreeTest, NoFollowRefusesALinkAnywhereInThePath) {
    TempFolder dir;
    writeFile(dir / "real/secret/data", 4);
    std::filesystem::create_directory_symlink(dir / "real", dir / "swapped");
    std::string error;
    // The folder does exist behind the link, so the refusal comes from the link in the middle of
    // the path and not from a missing item.
    EXPECT_FALSE(removeTreeNoFollow(dir / "swapped/secret", &error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(exists(dir / "real/secret/data"));
    EXPECT_FALSE(removeTreeNoFollow("relative/path", &error));
    // The same path through real folders is removed; the item itself may be a link.
    EXPECT_TRUE(removeTreeNoFollow(dir / "swapped"));
    EXPECT_TRUE(exists(dir / "real/secret/data"));
    EXPECT_TRUE(removeTreeNoFollow(dir / "real/secret"));
    EXPECT_FALSE(exists(dir / "real/secret"));
}

// The chosen folder may itself be reached through a link, here home to real, but a link further
// down must not lead the removal elsewhere. The path home/inner/x would end at other/x, outside
// the chosen folder.
TEST(RemoveTreeTest, BelowTheChosenFolderNoLinkIsFollowed) {
    TempFolder dir;
    writeFile(dir / "real/secret/data", 4);
    writeFile(dir / "other/x", 4);
    std::filesystem::create_directory_symlink(dir / "real", dir / "home");  // e.g. a linked home
    std::filesystem::create_directory_symlink(dir / "other", dir / "real/inner");
    RemoveOptions chosen;
    chosen.beneath = dir / "home";
    std::string error;
    EXPECT_FALSE(removeTree(dir / "home/inner/x", &error, chosen));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(exists(dir / "other/x"));
    // Leaving the chosen folder by ".." is refused as well, although other/x exists and could be
    // removed by its plain path.
    EXPECT_FALSE(removeTree(dir / "home/../other/x", &error, chosen));
    EXPECT_TRUE(exists(dir / "other/x"));
    EXPECT_TRUE(removeTree(dir / "home/secret", &error, chosen)) << error;
    // Looked up through the real folder, which proves that the removal passed through the home
    // link and took the item behind it.
    EXPECT_FALSE(exists(dir / "real/secret"));
    EXPECT_TRUE(removeTree(dir / "home/inner", &error, chosen)) << error;  // the link itself goes
    EXPECT_TRUE(exists(dir / "other/x"));
}

// With followFirstLevel, a link directly in the chosen folder may be passed, so
// chosen/linked/found/x removes outside/found/x. The link one level deeper, outside/deeper, is
// still refused, which keeps other/y. An item reached without links works as before.
TEST(RemoveTreeTest, ASearchThatFollowedFirstLevelLinksRemovesThroughThemOnly) {
    TempFolder dir;
    writeFile(dir / "outside/found/x", 4);
    writeFile(dir / "other/y", 4);
    writeFile(dir / "chosen/own/z", 4);
    std::filesystem::create_directory_symlink(dir / "outside", dir / "chosen/linked");
    std::filesystem::create_directory_symlink(dir / "other", dir / "outside/deeper");
    RemoveOptions search;
    search.beneath = dir / "chosen/";  // as a folder panel may give it
    search.followFirstLevel = true;
    std::string error;
    EXPECT_TRUE(removeTree(dir / "chosen/linked/found/x", &error, search)) << error;
    EXPECT_FALSE(exists(dir / "outside/found/x"));
    EXPECT_FALSE(removeTree(dir / "chosen/linked/deeper/y", &error, search));
    EXPECT_TRUE(exists(dir / "other/y"));
    EXPECT_TRUE(removeTree(dir / "chosen/own/z", &error, search)) << error;
    EXPECT_FALSE(exists(dir / "chosen/own/z"));
}

// Needs the test to start as root, so that one tree can be given away while the other stays
// root's.
TEST(RemoveTreeTest, OrdinaryUserEmptiesReadOnlyFoldersOfTheirOwnButNotOthers) {
    TempFolder dir;
    ::chown(dir.path().c_str(), testing::kNobody, testing::kNobody);
    writeFile(dir / "mine/ro/sub/file", 2);
    writeFile(dir / "theirs/file", 2);
    // writeFile ran as root, so every level has to be handed over by itself. Only an owner may
    // change a folder's mode, and without write permission on ro and sub their entries cannot be
    // unlinked.
    for (const char* p : {"mine", "mine/ro", "mine/ro/sub", "mine/ro/sub/file"}) {
        ::chown((dir / p).c_str(), testing::kNobody, testing::kNobody);
    }
    ::chmod((dir / "mine/ro/sub").c_str(), 0555);
    ::chmod((dir / "mine/ro").c_str(), 0500);
    auto result = testing::runAsOrdinaryUser([&]() -> std::string {
        std::string error;
        if (!removeTree(dir / "mine", &error)) return "own read-only tree kept: " + error;
        if (removeTree(dir / "theirs", &error)) return "removed a folder of root's";
        if (error.empty()) return "no reason given for the failure";
        return "";
    });
    if (!result) GTEST_SKIP() << "cannot run as an ordinary user here";
    EXPECT_EQ(*result, "");
    EXPECT_TRUE(exists(dir / "theirs/file"));
}

// A volume mounted inside an item (a disk image under a temporary folder, a bind mount of another
// folder of the same disk) is never emptied: the item fails with nothing in it touched, for the
// ordinary removal and the privileged one alike.
TEST(RemoveTreeTest, AnItemHoldingAnotherMountFailsUntouched) {
    // The mounts exist only in the child's namespace, while this folder belongs to the parent and
    // is cleaned up after the child has ended, with no mounts in the way.
    TempFolder dir;
    struct Case {
        const char* name;
        const char* mountAt;  // inside the item ("" : the item itself)
        bool tmpfs;           // otherwise a bind mount of a folder on the same device
        bool privileged;
    };
    const Case cases[] = {
        {"bind mount deep inside", "a/b/mnt", false, false},
        {"tmpfs inside", "a/mnt", true, false},
        {"the item is a mount point", "", false, false},
        {"bind mount, privileged removal", "a/b/mnt", false, true},
    };
    auto result = testing::runWithOwnMounts([&]() -> std::string {
        std::string failures;
        for (const Case& c : cases) {
            // Mounts from earlier rows stay in place until the child ends, so each row works on an
            // item and an outside folder of its own.
            const std::string item = dir / (std::string("item-") + c.name);
            const std::string outside = dir / (std::string("outside-") + c.name);
            writeFile(item + "/first-file", 1);
            writeFile(item + "/a/b/sibling", 1);
            std::filesystem::create_directories(item + "/" + c.mountAt);
            writeFile(outside + "/precious", 3);
            const std::string at = *c.mountAt ? item + "/" + c.mountAt : item;
            if (!(c.tmpfs ? testing::mountTmpfs(at) : testing::bindMount(outside, at)))
                return testing::kMountRefused;
            // A new tmpfs starts empty and covers what lay below, so its file can only be written
            // after mounting. A bind mount already shows the one from the outside folder.
            if (c.tmpfs) writeFile(at + "/precious", 3);
            std::string error;
            RemoveFailure why = RemoveFailure::None;
            RemoveOptions options;
            if (c.privileged) {
                options.noFollowPath = true;
                options.makeWritable = false;
            }
            const bool removed = removeTree(item, &error, options, &why);
            const std::string name = std::string(c.name) + ": ";
            if (removed) failures += name + "removed; ";
            // The kind of failure matters beyond the text: callers can tell a foreign mount from a
            // lack of permission.
            if (why != RemoveFailure::OtherMount) failures += name + "not told as another mount; ";
            if (error.empty()) failures += name + "no reason; ";
            if (!exists(at + "/precious")) failures += name + "the mounted volume lost its files; ";
            const bool hidden = !*c.mountAt;  // the item's own files are under the mount
            // The plain files must survive too. The check for mounts therefore has to come before
            // the first deletion, not when the walk reaches the mount.
            if (!hidden && (!exists(item + "/first-file") || !exists(item + "/a/b/sibling")))
                failures += name + "the item was touched; ";
        }
        return failures;
    });
    if (!result) GTEST_SKIP() << "mounting needs root with CAP_SYS_ADMIN";
    EXPECT_EQ(*result, "");
}

}  // namespace
}  // namespace mm
