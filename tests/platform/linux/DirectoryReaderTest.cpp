#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <set>

#include "platform/DirectoryReader.h"
#include "support/TempFolder.h"

namespace mm::platform {
namespace {

// Collects every path the walk saw, with what it was, and every folder it reported.
class Recorder : public WalkVisitor {
  public:
    Descend visit(const WalkFolder& folder, const WalkEntry& entry) override {
        std::lock_guard guard(lock_);
        const std::string path = entry.path(folder).substr(root.size());
        seen[path] = entry.stat.kind;
        if (entry.throughLink) linked.insert(path);
        return {true, nullptr};
    }
    void folderDone(const WalkFolder& folder) override {
        std::lock_guard guard(lock_);
        done.push_back(folder.path.substr(root.size()));
    }
    void unreadable(const std::string& path, int error, void*) override {
        std::lock_guard guard(lock_);
        failed[path.substr(root.size())] = error;
    }
    void notEntered(const std::string& path, NotEntered why, void*) override {
        std::lock_guard guard(lock_);
        kept[path.substr(root.size())] = why;
    }

    std::string root;
    std::map<std::string, EntryKind> seen;
    std::set<std::string> linked;
    std::vector<std::string> done;
    std::map<std::string, int> failed;
    std::map<std::string, NotEntered> kept;

  private:
    std::mutex lock_;
};

class DirectoryReaderTest : public ::testing::TestWithParam<unsigned> {
  protected:
    std::unique_ptr<Recorder> walk(const std::string& root, WalkPolicy policy = {}) {
        policy.threads = GetParam();
        auto r = std::make_unique<Recorder>();
        r->root = root;
        result_ = directoryReader().walk(root, policy, *r);
        return r;
    }
    testing::TempFolder tmp_;
    WalkResult result_;
};

TEST_P(DirectoryReaderTest, ListsEveryEntryAndFinishesFoldersAfterTheirContents) {
    tmp_.write("a/b/file", "12345");
    tmp_.write("a/top", "x");
    tmp_.write("\xff\xfe-name", "");
    auto rWalk = walk(tmp_.path());
    auto& r = *rWalk;
    ASSERT_TRUE(result_.rootEntered);
    EXPECT_EQ(r.seen.size(), 5u);
    EXPECT_EQ(r.seen["/a/b/file"], EntryKind::File);
    EXPECT_EQ(r.seen["/a/b"], EntryKind::Folder);
    EXPECT_EQ(r.seen.count("/\xff\xfe-name"), 1u);
    const auto at = [&](const std::string& p) {
        return std::find(r.done.begin(), r.done.end(), p) - r.done.begin();
    };
    EXPECT_LT(at("/a/b"), at("/a"));
    EXPECT_LT(at("/a"), at(""));
}

TEST_P(DirectoryReaderTest, LinksAreEntriesUnlessFollowedAndLoopsAreNotEnteredTwice) {
    tmp_.write("real/inside", "1");
    tmp_.link("../real", "dir/link");
    tmp_.link(".", "real/self");
    auto plainWalk = walk(tmp_.path());
    auto& plain = *plainWalk;
    EXPECT_EQ(plain.seen["/dir/link"], EntryKind::Link);
    EXPECT_EQ(plain.seen.count("/dir/link/inside"), 0u);

    WalkPolicy follow;
    follow.followLinks = true;
    auto followedWalk = walk(tmp_.path(), follow);
    auto& followed = *followedWalk;
    EXPECT_EQ(followed.seen["/dir/link/inside"], EntryKind::File);
    EXPECT_EQ(followed.linked.count("/dir/link"), 1u);
    EXPECT_EQ(followed.kept["/real/self"], NotEntered::Loop);
}

TEST_P(DirectoryReaderTest, ALinkedRootIsEnteredOnlyWhenThePolicySays) {
    tmp_.write("real/inside", "1");
    tmp_.link("real", "chosen");
    auto rWalk = walk(tmp_ / "chosen");
    auto& r = *rWalk;
    EXPECT_TRUE(result_.rootEntered);
    EXPECT_EQ(r.seen.count("/inside"), 1u);
    WalkPolicy strict;
    strict.followRootLink = false;
    walk(tmp_ / "chosen", strict);
    EXPECT_FALSE(result_.rootEntered);
}

TEST_P(DirectoryReaderTest, AVeryDeepTreeIsWalkedWithFewDescriptors) {
    std::string relative;
    for (int i = 0; i < 400; ++i) relative += "d/";
    tmp_.write(relative + "leaf", "x");
    auto rWalk = walk(tmp_.path());
    auto& r = *rWalk;
    EXPECT_EQ(r.seen.count("/" + relative + "leaf"), 1u);
    EXPECT_TRUE(r.failed.empty());
}

TEST_P(DirectoryReaderTest, AnUnreadableFolderIsReportedAndTheRestIsWalked) {
    if (::geteuid() == 0) GTEST_SKIP() << "root reads every folder";
    tmp_.write("closed/secret", "x");
    tmp_.write("open/file", "x");
    ::chmod((tmp_ / "closed").c_str(), 0);
    auto rWalk = walk(tmp_.path());
    auto& r = *rWalk;
    EXPECT_EQ(r.failed.count("/closed"), 1u);
    EXPECT_EQ(r.seen.count("/open/file"), 1u);
}

TEST_P(DirectoryReaderTest, KernelViewsAreNotEnteredFromElsewhere) {
    tmp_.link("/proc", "proc");
    WalkPolicy follow;
    follow.followLinks = true;
    auto rWalk = walk(tmp_.path(), follow);
    auto& r = *rWalk;
    EXPECT_EQ(r.kept["/proc"], NotEntered::KernelView);
}

INSTANTIATE_TEST_SUITE_P(Threads, DirectoryReaderTest, ::testing::Values(1u, 4u));

}  // namespace
}  // namespace mm::platform
