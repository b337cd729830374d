#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <map>
#include <mutex>
#include <set>

#include "core/removal/MountNamespace.h"
#include "platform/DirectoryReader.h"
#include "platform/linux/LinuxWalk.h"
#include "support/DeepChain.h"
#include "support/OrdinaryUser.h"
#include "support/TempFolder.h"

namespace mm::platform {
namespace {

size_t openDescriptors() {
    size_t n = 0;
    if (DIR* dir = ::opendir("/proc/self/fd")) {
        while (::readdir(dir)) ++n;
        ::closedir(dir);
    }
    return n;
}

// Collects every path the walk saw, with what it was, and every folder it reported. Every folder entered
// gets a cookie of its own, so the test sees which folder each call is about.
class Recorder : public WalkVisitor {
  public:
    struct Seen {
        std::atomic<int> visiting{0};  // visits of this folder's entries running right now
        bool done = false;
        Seen* parent = nullptr;
    };

    // Checks the caller's turn: below the walk's thread count, and held by one caller at a time.
    class Turn {
      public:
        Turn(Recorder& r, unsigned worker) : r_(r), worker_(worker) {
            if (r_.turns.empty()) return;  // not checked
            if (worker_ >= r_.turns.size()) {
                r_.turnOutOfRange = true;
                return;
            }
            if (r_.turns[worker_].exchange(true)) r_.turnShared = true;
        }
        ~Turn() {
            if (worker_ < r_.turns.size()) r_.turns[worker_] = false;
        }

      private:
        Recorder& r_;
        unsigned worker_;
    };

    Descend visit(const WalkFolder& folder, const WalkEntry& entry) override {
        Turn turn(*this, folder.worker);
        auto* in = static_cast<Seen*>(folder.cookie);
        if (in && in->visiting.fetch_add(1) != 0) overlapped = true;
        Descend answer{true, nullptr};
        {
            std::lock_guard guard(lock_);
            const std::string path = entry.path(folder).substr(root.size());
            seen[path] = entry.stat.kind;
            if (entry.throughLink) linked.insert(path);
            if (in && in->done) visitedAfterDone = true;
            if (entry.stat.isFolder()) {
                Seen& child = cookies_[path];
                child.parent = in;
                answer.cookie = &child;
            }
            if (folder.depth % 256 == 0) mostOpen = std::max(mostOpen, openDescriptors());
        }
        if (onVisit) onVisit(folder, entry);
        if (in) in->visiting.fetch_sub(1);
        return answer;
    }
    void folderDone(const WalkFolder& folder) override {
        Turn turn(*this, folder.worker);
        std::lock_guard guard(lock_);
        const std::string path = folder.path.substr(root.size());
        done.push_back(path);
        if (auto* seen = static_cast<Seen*>(folder.cookie)) {
            seen->done = true;
            // The folder above waits for this one.
            if (seen->parent && seen->parent->done) doneTooEarly = true;
        }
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
    std::function<void(const WalkFolder&, const WalkEntry&)> onVisit;
    std::map<std::string, EntryKind> seen;
    std::set<std::string> linked;
    std::vector<std::string> done;
    std::map<std::string, int> failed;
    std::map<std::string, NotEntered> kept;
    size_t mostOpen = 0;
    bool overlapped = false;
    bool visitedAfterDone = false;
    bool doneTooEarly = false;
    std::vector<std::atomic<bool>> turns;  // one per thread the walk was asked for; none: not checked
    std::atomic<bool> turnOutOfRange{false};
    std::atomic<bool> turnShared{false};

  private:
    std::mutex lock_;
    std::map<std::string, Seen> cookies_;
};

// Threads asked for, and whether the walk runs as one that waits on the disk (and so takes more threads
// than it lets call the visitor at once).
struct Walking {
    unsigned threads;
    bool readingDisk;
};
void PrintTo(const Walking& w, std::ostream* out) {
    *out << w.threads << " threads" << (w.readingDisk ? ", from the disk" : "");
}

class DirectoryReaderTest : public ::testing::TestWithParam<Walking> {
  protected:
    std::unique_ptr<Recorder> walk(const std::string& root, WalkPolicy policy = {},
                                   std::function<void(const WalkFolder&, const WalkEntry&)> onVisit = {},
                                   std::stop_token stop = {}) {
        policy.threads = GetParam().threads;
        auto r = std::make_unique<Recorder>();
        r->root = root;
        r->turns = std::vector<std::atomic<bool>>(policy.threads);
        rootSeen_ = std::make_unique<Recorder::Seen>();
        r->onVisit = std::move(onVisit);
        result_ = walkTree(directoryReader(), root, policy, *r, stop, rootSeen_.get(),
                           WalkTuning{.readingDisk = GetParam().readingDisk});
        EXPECT_FALSE(r->turnOutOfRange);
        EXPECT_FALSE(r->turnShared);
        return r;
    }
    testing::TempFolder tmp_;
    WalkResult result_;
    std::unique_ptr<Recorder::Seen> rootSeen_;
};

TEST_P(DirectoryReaderTest, ListsEveryEntryAndFinishesFoldersAfterTheirContents) {
    tmp_.write("a/b/file", "12345");
    tmp_.write("a/top", "x");
    tmp_.write("\xff\xfe-name", "");
    auto rWalk = walk(tmp_.path());
    auto& r = *rWalk;
    ASSERT_TRUE(result_.rootEntered);
    EXPECT_FALSE(result_.stopped);
    EXPECT_EQ(r.seen.size(), 5u);
    EXPECT_EQ(r.seen["/a/b/file"], EntryKind::File);
    EXPECT_EQ(r.seen["/a/b"], EntryKind::Folder);
    EXPECT_EQ(r.seen.count("/\xff\xfe-name"), 1u);
    const auto at = [&](const std::string& p) {
        return std::find(r.done.begin(), r.done.end(), p) - r.done.begin();
    };
    EXPECT_LT(at("/a/b"), at("/a"));
    EXPECT_LT(at("/a"), at(""));
    EXPECT_EQ(r.done.size(), 3u);
}

// A bushy tree with a folder wider than one thread's share of a listing: every thread count sees the same
// entries, each folder's entries are never visited two at once, and a folder is done after all below it.
TEST_P(DirectoryReaderTest, AnyNumberOfThreadsSeesTheSameTreeAndKeepsItsPromises) {
    for (int i = 0; i < 2500; ++i) tmp_.file("wide/f" + std::to_string(i), static_cast<size_t>(i));
    for (int i = 0; i < 40; ++i)
        for (int j = 0; j < 6; ++j) tmp_.write("bush/" + std::to_string(i) + "/" + std::to_string(j) + "/x", "1");
    for (int i = 0; i < 300; ++i) tmp_.folder("wide/d" + std::to_string(i));
    WalkPolicy sequential;
    sequential.threads = 1;
    Recorder reference;
    reference.root = tmp_.path();
    directoryReader().walk(tmp_.path(), sequential, reference);

    auto r = walk(tmp_.path());
    EXPECT_EQ(r->seen, reference.seen);
    EXPECT_EQ(r->seen.size(), 2500u + 300u + 1u + 40u + 240u + 240u + 1u);
    std::multiset<std::string> done(r->done.begin(), r->done.end());
    std::set<std::string> once(r->done.begin(), r->done.end());
    EXPECT_EQ(done.size(), once.size());
    EXPECT_EQ(once.size(), 300u + 1u + 40u + 240u + 1u + 1u);
    EXPECT_FALSE(r->overlapped);
    EXPECT_FALSE(r->visitedAfterDone);
    EXPECT_FALSE(r->doneTooEarly);
    EXPECT_EQ(r->done.back(), "");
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

// A chain past the path-length limit with a folder beside every level, so every level waits for a second
// subfolder while the walk is below it: walked to the bottom with a bounded number of descriptors.
TEST_P(DirectoryReaderTest, AVeryDeepTreeIsWalkedWithFewDescriptors) {
    const std::string chain = testing::makeDeepChain(tmp_.path(), testing::kPastPathLimit, "d", 1);
    // One side folder per level: level k of the chain holds "s".
    {
        int fd = ::open(tmp_.path().c_str(), O_RDONLY | O_DIRECTORY);
        for (int i = 0; i < testing::kPastPathLimit && fd >= 0; ++i) {
            ::mkdirat(fd, "side", 0755);
            const int next = ::openat(fd, "d", O_RDONLY | O_DIRECTORY);
            ::close(fd);
            fd = next;
        }
        if (fd >= 0) ::close(fd);
    }
    const size_t before = openDescriptors();
    auto r = walk(tmp_.path());
    EXPECT_EQ(r->seen.count("/" + chain + "/leaf"), 1u);
    EXPECT_EQ(r->seen.count("/" + chain.substr(0, chain.size() - 2) + "/side"), 1u);
    EXPECT_TRUE(r->failed.empty());
    EXPECT_EQ(r->seen.size(), 2u * testing::kPastPathLimit + 1u);
    EXPECT_LT(r->mostOpen, before + 1100u);
    EXPECT_FALSE(r->doneTooEarly);
}

TEST_P(DirectoryReaderTest, AnUnreadableFolderIsReportedAndTheRestIsWalked) {
    tmp_.write("closed/secret", "x");
    tmp_.write("open/file", "x");
    ::chmod(tmp_.path().c_str(), 0755);
    ::chmod((tmp_ / "closed").c_str(), 0);
    const unsigned threads = GetParam().threads;
    const std::string root = tmp_.path();
    auto outcome = testing::runAsOrdinaryUser([&]() -> std::string {
        Recorder r;
        r.root = root;
        WalkPolicy policy;
        policy.threads = threads;
        directoryReader().walk(root, policy, r);
        if (r.failed.count("/closed") != 1) return "the closed folder was not reported";
        if (r.failed["/closed"] != EACCES) return "not refused for lack of rights";
        if (r.seen.count("/open/file") != 1) return "the rest was not walked";
        if (r.seen.count("/closed/secret")) return "read what it may not";
        return "";
    });
    if (!outcome) GTEST_SKIP() << "cannot run as an ordinary user here";
    EXPECT_EQ(*outcome, "");
}

TEST_P(DirectoryReaderTest, KernelViewsAreNotEnteredFromElsewhere) {
    tmp_.link("/proc", "proc");
    WalkPolicy follow;
    follow.followLinks = true;
    auto rWalk = walk(tmp_.path(), follow);
    auto& r = *rWalk;
    EXPECT_EQ(r.kept["/proc"], NotEntered::KernelView);
}

// Entries read with the cheaper call (no mount ids, no creation times) have the same status otherwise, and
// the folders among them are still entered: what was listed and what is opened are compared.
TEST_P(DirectoryReaderTest, EntriesWithoutMountsAndBirthHaveTheSameStatusOtherwise) {
    tmp_.write("file", std::string(5000, 'x'));
    tmp_.write("folder/inner", "12");
    tmp_.link("file", "link");
    ASSERT_EQ(::mkfifo((tmp_ / "fifo").c_str(), 0600), 0);
    auto statuses = [&](bool mountsAndBirth) {
        std::mutex lock;
        std::map<std::string, EntryStat> seen;
        WalkPolicy policy;
        policy.entryMountsAndBirth = mountsAndBirth;
        walk(tmp_.path(), policy, [&](const WalkFolder& folder, const WalkEntry& entry) {
            std::lock_guard guard(lock);
            seen[entry.path(folder).substr(tmp_.path().size())] = entry.stat;
        });
        return seen;
    };
    const auto full = statuses(true);
    const auto cheaper = statuses(false);
    ASSERT_EQ(full.size(), 5u);
    ASSERT_EQ(cheaper.size(), full.size());
    for (const auto& [path, want] : full) {
        const EntryStat& got = cheaper.at(path);
        EXPECT_EQ(got.kind, want.kind) << path;
        EXPECT_EQ(got.size, want.size) << path;
        EXPECT_EQ(got.allocated, want.allocated) << path;
        EXPECT_TRUE(got.sameFile(want)) << path;
        EXPECT_EQ(got.mode, want.mode) << path;
        EXPECT_EQ(got.owner, want.owner) << path;
        EXPECT_EQ(got.links, want.links) << path;
        EXPECT_EQ(got.modified, want.modified) << path;
        EXPECT_EQ(got.modifiedNanos, want.modifiedNanos) << path;
        EXPECT_EQ(got.mountId, 0u) << path;
        EXPECT_EQ(got.created, 0) << path;
    }
    EXPECT_NE(full.at("/file").mountId, 0u);
}

// A walk that reads no folder status (the policy of a size count) still keeps out a kernel view mounted
// below its root; needs the right to mount.
TEST_P(DirectoryReaderTest, AKernelViewMountedBelowIsKeptOutWithoutFolderStatus) {
    tmp_.write("tree/plain/file", "1");
    tmp_.folder("tree/deep/view");
    const auto outcome = testing::runWithOwnMounts([&]() -> std::string {
        if (::mount("proc", (tmp_ / "tree/deep/view").c_str(), "proc", 0, nullptr) != 0)
            return testing::kMountRefused;
        WalkPolicy counting;
        counting.statFolders = false;
        counting.folderStatus = false;
        auto r = walk(tmp_ / "tree", counting);
        if (r->kept["/deep/view"] != NotEntered::KernelView) return "the view was not kept out";
        if (r->seen.count("/deep/view/self")) return "the view was walked";
        if (!r->seen.count("/plain/file")) return "the rest was not walked";
        return "";
    });
    if (!outcome) GTEST_SKIP() << "no right to mount here";
    EXPECT_EQ(*outcome, "");
}

// A folder replaced between its listing and its entering: by another folder it is not entered (Changed),
// by a link it is never followed.
TEST_P(DirectoryReaderTest, AFolderSwappedAfterItsListingIsNotEntered) {
    tmp_.write("victim/mine", "1");
    tmp_.write("bait/yours", "1");
    tmp_.write("linked/mine", "1");
    tmp_.write("elsewhere/secret", "1");
    auto swap = [&](const WalkFolder&, const WalkEntry& entry) {
        if (entry.name == "victim") {
            ::rename((tmp_ / "victim").c_str(), (tmp_ / "gone").c_str());
            ::rename((tmp_ / "bait").c_str(), (tmp_ / "victim").c_str());
        } else if (entry.name == "linked") {
            ::rename((tmp_ / "linked").c_str(), (tmp_ / "gone2").c_str());
            ::symlink((tmp_ / "elsewhere").c_str(), (tmp_ / "linked").c_str());
        }
    };
    auto r = walk(tmp_.path(), {}, swap);
    EXPECT_EQ(r->kept["/victim"], NotEntered::Changed);
    EXPECT_EQ(r->seen.count("/victim/yours"), 0u);
    EXPECT_EQ(r->failed.count("/linked"), 1u);
    EXPECT_EQ(r->seen.count("/linked/secret"), 0u);
}

TEST_P(DirectoryReaderTest, AStopEndsTheWalkEarly) {
    for (int i = 0; i < 50; ++i) tmp_.write("f" + std::to_string(i) + "/x", "1");
    std::stop_source source;
    std::atomic<int> visits{0};
    auto r = walk(
        tmp_.path(), {},
        [&](const WalkFolder&, const WalkEntry&) {
            if (++visits == 5) source.request_stop();
        },
        source.get_token());
    EXPECT_TRUE(result_.stopped);
    EXPECT_LT(r->seen.size(), 100u);
    EXPECT_TRUE(std::find(r->done.begin(), r->done.end(), "") == r->done.end());
}

// A mount inside the walked tree (a bind mount of a folder beside it, and a file system of its own) is
// kept out on one file system; needs the right to mount.
TEST_P(DirectoryReaderTest, OneFileSystemKeepsOtherMountsOut) {
    tmp_.write("tree/plain/file", "1");
    tmp_.write("source/inside", "1");
    tmp_.folder("tree/bound");
    tmp_.folder("tree/memory");
    if (::mount((tmp_ / "source").c_str(), (tmp_ / "tree/bound").c_str(), nullptr, MS_BIND, nullptr) != 0)
        GTEST_SKIP() << "cannot mount here";
    const bool memory = ::mount("none", (tmp_ / "tree/memory").c_str(), "tmpfs", 0, "size=64k") == 0;
    if (memory) tmp_.write("tree/memory/note", "1");
    WalkPolicy one;
    one.oneFileSystem = true;
    auto kept = walk(tmp_ / "tree", one);
    auto all = walk(tmp_ / "tree");
    ::umount2((tmp_ / "tree/bound").c_str(), MNT_DETACH);
    if (memory) ::umount2((tmp_ / "tree/memory").c_str(), MNT_DETACH);
    EXPECT_EQ(kept->kept["/bound"], NotEntered::OtherMount);
    EXPECT_EQ(kept->seen.count("/bound/inside"), 0u);
    EXPECT_EQ(kept->seen.count("/plain/file"), 1u);
    EXPECT_EQ(all->seen.count("/bound/inside"), 1u);
    if (memory) {
        EXPECT_EQ(kept->kept["/memory"], NotEntered::OtherMount);
        EXPECT_EQ(all->seen.count("/memory/note"), 1u);
    }
}

INSTANTIATE_TEST_SUITE_P(Threads, DirectoryReaderTest,
                         ::testing::Values(Walking{1, false}, Walking{4, false}, Walking{4, true}),
                         [](const auto& info) {
                             return std::to_string(info.param.threads) +
                                    (info.param.readingDisk ? "FromDisk" : "FromMemory");
                         });

}  // namespace
}  // namespace mm::platform
