#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <mutex>

#include "core/duplicates/DuplicateFind.h"
#include "core/duplicates/Fixture.h"
#include "platform/fake/FakeBlockDevices.h"

namespace mm {
namespace {

// Keeps the order in which heads are read.
class HeadOrder : public test::CountingObserver {
  public:
    void onHeadRead(const std::string& path) override {
        test::CountingObserver::onHeadRead(path);
        std::lock_guard guard(orderLock);
        order.push_back(path);
    }
    std::mutex orderLock;
    std::vector<std::string> order;
};

std::vector<std::string> searchWith(const std::string& root, unsigned threads, test::CountingObserver& observer) {
    duplicateFind find;
    find.setChecksumThreads(threads);
    find.setReadObserver(&observer);
    find.searchDuplicateFileAtPath(root, 0);
    std::vector<fileAttrbItem> files;
    find.getAllDuplicateFile(files);
    std::vector<std::string> out;
    for (const auto& file : files) out.push_back(file.filePathName);
    return out;
}

uint64_t inodeOf(const std::string& path) {
    struct stat info{};
    stat(path.c_str(), &info);
    return info.st_ino;
}

uint64_t deviceOf(const std::string& path) {
    struct stat info{};
    stat(path.c_str(), &info);
    return uint64_t(major(info.st_dev)) << 32 | minor(info.st_dev);
}

// One size bucket whose files lie on a turning disk in the reverse of their inode order: the
// heads are read along the disk, and the groups, reads and opens are what a search elsewhere gives.
TEST(SeekingDisk, HeadsAreReadInTheOrderOfTheDataOnTheDisk) {
    test::TempTree tree;
    std::vector<std::string> paths;
    for (int i = 0; i < 8; ++i) {
        // Two kinds of content past an equal head, and one differing head.
        const std::string content = std::string(1024, i == 5 ? 'x' : 'h') + std::string(300, 'a' + i % 2);
        paths.push_back(tree.write("d" + std::to_string(i % 3) + "/f" + std::to_string(i), content));
    }
    test::CountingObserver plainReads;
    const auto plain = searchWith(tree.root, 0, plainReads);
    ASSERT_FALSE(plain.empty());

    platform::ScopedBlockDevices devices;
    devices->rotational[deviceOf(tree.root)] = true;
    std::vector<std::string> byInode = paths;
    std::sort(byInode.begin(), byInode.end(),
              [](const std::string& a, const std::string& b) { return inodeOf(a) < inodeOf(b); });
    for (size_t at = 0; at < byInode.size(); ++at) devices->extents[inodeOf(byInode[at])] = 1000 - at;
    std::vector<std::string> alongTheDisk(byInode.rbegin(), byInode.rend());

    HeadOrder seeking;
    EXPECT_EQ(searchWith(tree.root, 0, seeking), plain);
    EXPECT_EQ(seeking.order, alongTheDisk);
    EXPECT_EQ(seeking.wholes, plainReads.wholes);
    for (const auto& [path, opens] : seeking.opens) EXPECT_EQ(opens, 1) << path;

    // Readers sharing the disk's two streams get through every bucket.
    HeadOrder parallel;
    EXPECT_EQ(searchWith(tree.root, 4, parallel), plain);
    EXPECT_EQ(parallel.heads, plainReads.heads);
}

}  // namespace
}  // namespace mm
