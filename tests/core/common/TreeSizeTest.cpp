#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "core/common/CommUti.h"
#include "support/TempFolder.h"

namespace mm {
namespace {

namespace fs = std::filesystem;

// An independent measure: every non-folder entry's own (lstat) length.
uint64_t sumByStandardLibrary(const std::string& root) {
    uint64_t total = 0;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        struct stat st {};
        if (::lstat(entry.path().c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) total += st.st_size;
    }
    return total;
}

void writeAt(int dirFd, const char* name, size_t bytes) {
    const int fd = ::openat(dirFd, name, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    const std::string data(bytes, 'x');
    ASSERT_EQ(::write(fd, data.data(), data.size()), static_cast<ssize_t>(bytes));
    ::close(fd);
}

// `depth` folders nested as d/d/d/..., too deep for any path-based tool. Each level holds a file "f"
// of (level % 7) bytes, and the first `withSiblings` levels also a folder "s" holding a 3-byte file, so
// the walk must come back to folders it has gone past. Answers the total of all file lengths.
uint64_t buildChain(const std::string& root, int depth, int withSiblings) {
    uint64_t total = 0;
    int fd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY);
    for (int level = 0; level < depth && fd >= 0; ++level) {
        writeAt(fd, "f", level % 7);
        total += level % 7;
        if (level < withSiblings) {
            ::mkdirat(fd, "s", 0755);
            const int sibling = ::openat(fd, "s", O_RDONLY | O_DIRECTORY);
            writeAt(sibling, "g", 3);
            total += 3;
            ::close(sibling);
        }
        ::mkdirat(fd, "d", 0755);
        const int next = ::openat(fd, "d", O_RDONLY | O_DIRECTORY);
        ::close(fd);
        fd = next;
    }
    if (fd >= 0) ::close(fd);
    return total;
}

// Removes a chain made by buildChain one level at a time: the next level is moved up beside the
// current one before the current one is removed, so no path ever grows long.
void removeChain(const std::string& root) {
    const int rootFd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY);
    std::string current = "d";
    for (int step = 0;; ++step) {
        const int fd = ::openat(rootFd, current.c_str(), O_RDONLY | O_DIRECTORY);
        if (fd < 0) break;
        ::unlinkat(fd, "f", 0);
        fs::remove_all("/proc/self/fd/" + std::to_string(fd) + "/s");
        const std::string next = "n" + std::to_string(step);
        const bool more = ::renameat(fd, "d", rootFd, next.c_str()) == 0;
        ::close(fd);
        ::unlinkat(rootFd, current.c_str(), AT_REMOVEDIR);
        if (!more) break;
        current = next;
    }
    ::close(rootFd);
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
    ASSERT_EQ(::truncate(dir.write("outside/large", "").c_str(), 3'000'000'000LL), 0);
    ASSERT_EQ(::symlink(large.c_str(), (dir / "tree/link-to-large").c_str()), 0);
    ASSERT_EQ(::symlink((dir / "outside").c_str(), (dir / "tree/sub/link-to-folder").c_str()), 0);

    const uint64_t expected = sumByStandardLibrary(dir / "tree");
    EXPECT_EQ(CommUti::sizeOfFileRef(dir / "tree"), expected);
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
        dir.write(folder + "/a", std::string(i % 13, 'a'));
        dir.write(folder + "/inner/b", std::string(i % 5, 'b'));
        if (i % 50 == 0) dir.write(folder + "/odd-\xff", "123");
    }
    fs::create_directories(dir / "tree/f7/inner/empty");
    ASSERT_EQ(::symlink("/usr", (dir / "tree/f3/inner/link").c_str()), 0);
    EXPECT_EQ(CommUti::sizeOfFileRef(dir / "tree"), sumByStandardLibrary(dir / "tree"));
}

TEST(TreeSize, FiveThousandNestedFoldersAreMeasuredWhole) {
    testing::TempFolder dir;
    const uint64_t expected = buildChain(dir.path(), 5000, 300);
    EXPECT_EQ(CommUti::sizeOfFileRef(dir.path()), expected);
    removeChain(dir.path());
}

}  // namespace
}  // namespace mm
