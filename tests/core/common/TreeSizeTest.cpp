/*
 * Builds folder trees in a temporary folder and checks the byte total that CommUti::sizeOfFileRef
 * gives for them. Larger trees are compared with a second sum made by the standard library's
 * directory iterator, small ones with totals worked out by hand. The cases cover links, empty and
 * missing items, names that are not UTF-8, paths beyond the length limit and folders that cannot
 * be read.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "core/common/CommUti.h"
#include "support/DeepChain.h"
#include "support/OrdinaryUser.h"
#include "support/TempFolder.h"

namespace mm {
namespace {

namespace fs = std::filesystem;

// An independent measure: every non-folder entry's own (lstat) length.
uint64_t sumByStandardLibrary(const std::string& root) {
    uint64_t total = 0;
    // The iterator does not descend into linked folders by default, and lstat gives a link's own
    // length, which is the length of its target path. Both are needed for this sum to follow the
    // same rules as the code under test.
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        struct stat st {};
        if (::lstat(entry.path().c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) total += st.st_size;
    }
    return total;
}

TEST(TreeSize, SumsEveryNonFolderEntryWithoutFollowingLinks) {
    testing::TempFolder dir;
    dir.write("tree/a.txt", "hello");
    dir.write("tree/sub/b.bin", std::string(4096, 'b'));
    dir.write("tree/sub/deeper/c", std::string(70000, 'c'));
    dir.write("tree/sub/empty-file", "");
    dir.write(std::string("tree/sub/not-utf8-\xff\xfe-name"), "12345678");
    fs::create_directories(dir / "tree/empty-folder/inner");
    // A large (sparse) file outside the tree, reached only through links that must not be followed.
    const std::string large = dir / "outside/large";
    fs::create_directories(dir / "outside");
    // Truncating an empty file upwards gives it a length of 3,000,000,000 without writing the
    // data, so following a link by mistake would show up as a huge total.
    ASSERT_EQ(::truncate(dir.write("outside/large", "").c_str(), 3'000'000'000LL), 0);
    ASSERT_EQ(::symlink(large.c_str(), (dir / "tree/link-to-large").c_str()), 0);
    ASSERT_EQ(::symlink((dir / "outside").c_str(), (dir / "tree/sub/link-to-folder").c_str()), 0);

    const uint64_t expected = sumByStandardLibrary(dir / "tree");
    EXPECT_EQ(CommUti::sizeOfFileRef(dir / "tree"), expected);
    // This pins the independent sum itself, so both measures cannot be wrong in the same way: four
    // files with content, plus the two links counted as the lengths of the paths they hold.
    EXPECT_EQ(expected, 5u + 4096 + 70000 + 8 + large.size() + (dir / "outside").size());
}

TEST(TreeSize, SingleItemsAndFailures) {
    testing::TempFolder dir;
    const std::string file = dir.write("file", std::string(1234, 'x'));
    fs::create_directories(dir / "empty");
    ASSERT_EQ(::symlink(dir.path().c_str(), (dir / "link-to-parent").c_str()), 0);
    struct Case {
        std::string path;
        uint64_t expected;
    };
    const Case cases[] = {
        {file, 1234},
        {dir / "empty", 0},
        {dir / "link-to-parent", dir.path().size()},  // the link itself, not the folder it names
        {dir / "absent", 0},
        {"", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(CommUti::sizeOfFileRef(c.path), c.expected) << c.path;
}

TEST(TreeSize, BushyTreeSharedBetweenThreadsMatchesIndependentSum) {
    testing::TempFolder dir;
    for (int i = 0; i < 400; ++i) {
        const std::string folder = "tree/f" + std::to_string(i);
        // The lengths vary with i, from 0 to 12 bytes here and 0 to 4 in the inner file, so
        // skipping or repeating a folder that holds bytes changes the total.
        dir.write(folder + "/a", std::string(i % 13, 'a'));
        dir.write(folder + "/inner/b", std::string(i % 5, 'b'));
        if (i % 50 == 0) dir.write(folder + "/odd-\xff", "123");
    }
    fs::create_directories(dir / "tree/f7/inner/empty");
    ASSERT_EQ(::symlink("/usr", (dir / "tree/f3/inner/link").c_str()), 0);
    EXPECT_EQ(CommUti::sizeOfFileRef(dir / "tree"), sumByStandardLibrary(dir / "tree"));
}

TEST(TreeSize, AChainPastThePathLimitIsMeasuredWhole) {
    testing::TempFolder dir;
    testing::makeDeepChain(dir.path(), testing::kPastPathLimit, "d", 77);
    dir.write("d/s/g", "abc");
    // The 77 passed to makeDeepChain plus the three bytes of "abc" make 80.
    EXPECT_EQ(CommUti::sizeOfFileRef(dir.path()), 80u);
}

// As an ordinary user: a folder that cannot be read counts 0, the rest of the tree is still measured.
TEST(TreeSize, AnUnreadableFolderCountsNothing) {
    testing::TempFolder dir;
    dir.write("tree/closed/secret", std::string(100, 's'));
    dir.write("tree/open/file", "12345");
    ::chmod(dir.path().c_str(), 0755);
    ::chmod((dir / "tree/closed").c_str(), 0);
    const std::string tree = dir / "tree";
    // The callback answers with an empty string on success and with the measured size otherwise;
    // no outcome at all means the user switch failed. The expected 5 is open/file alone, without
    // the 100 bytes in the closed folder.
    auto outcome = testing::runAsOrdinaryUser([&]() -> std::string {
        const uint64_t size = CommUti::sizeOfFileRef(tree);
        return size == 5 ? "" : "measured " + std::to_string(size);
    });
    if (!outcome) GTEST_SKIP() << "cannot run as an ordinary user here";
    EXPECT_EQ(*outcome, "");
}

}  // namespace
}  // namespace mm
