#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <future>
#include <thread>

#include "core/duplicates/DuplicateFilesOpt.h"
#include "core/duplicates/Fixture.h"
#include "support/OrdinaryUser.h"

namespace mm {
namespace {

std::vector<std::string> pathsOf(const std::vector<fileAttrbItem>& files) {
    std::vector<std::string> out;
    for (const auto& file : files) out.push_back(file.filePathName);
    return out;
}

std::vector<std::string> childNames(const TreeNode& node) {
    std::vector<std::string> out;
    for (const auto& child : node.children()) out.push_back(nodeDataOf(*child).name);
    return out;
}

// Runs a search with every checksum on the search thread, so the order of reads is the list order.
std::vector<fileAttrbItem> duplicatesIn(const std::string& root, test::CountingObserver* observer = nullptr) {
    duplicateFind find;
    find.setChecksumThreads(0);
    find.setReadObserver(observer);
    find.searchDuplicateFileAtPath(root, 0);
    std::vector<fileAttrbItem> out;
    find.getAllDuplicateFile(out);
    return out;
}

// The listing order of the given files (it follows the file system's own order of entries).
std::vector<std::string> listed(const std::string& root, const std::vector<std::string>& wanted) {
    getFileList lister;
    std::vector<fileAttrbItem> files;
    std::vector<std::string> bundles;
    lister.getListAtPath(root, files, bundles, 0);
    std::vector<std::string> out;
    for (const auto& file : files) {
        if (std::find(wanted.begin(), wanted.end(), file.filePathName) != wanted.end())
            out.push_back(file.filePathName);
    }
    return out;
}

std::string kilobytes(char fill, size_t count) {
    return std::string(count * 1024, fill);
}

TEST(DuplicateFind, GroupsByContent) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> files;
        size_t expectedDuplicates;
    } cases[] = {
        {"one-byte pair", {{"a", "x"}, {"b", "x"}}, 2},
        {"same size, different bytes", {{"a", "x"}, {"b", "y"}}, 0},
        {"different sizes", {{"a", "x"}, {"b", "xx"}}, 0},
        {"same head, different tail",
         {{"a", kilobytes('h', 1) + std::string(1976, 'a')},
          {"b", kilobytes('h', 1) + std::string(1976, 'b')}},
         0},
        {"two pairs and a stranger", {{"a", "11"}, {"b", "22"}, {"c", "11"}, {"d", "22"}, {"e", "33"}}, 4},
    };
    for (const Case& c : cases) {
        test::TempTree tree;
        for (const auto& [name, content] : c.files) tree.write(name, content);
        EXPECT_EQ(duplicatesIn(tree.root).size(), c.expectedDuplicates) << c.name;
    }
}

TEST(DuplicateFind, GroupStoresMatchesThenPivot) {
    test::TempTree tree;
    const auto order = listed(tree.root, {tree.write("1/a.txt", "same"), tree.write("1/2/b.txt", "same"),
                                          tree.write("c.txt", "same")});
    tree.write("1/2/3/other.txt", "diff");
    ASSERT_EQ(order.size(), 3u);
    EXPECT_EQ(pathsOf(duplicatesIn(tree.root)), (std::vector<std::string>{order[1], order[2], order[0]}));
}

TEST(DuplicateFind, OnlyFilesWithSameSizeAreReadAndEachAtMostOnce) {
    test::TempTree tree;
    // Same size, every head different: each pivot that still has same-size files is read whole, the last
    // one is not; a file of unique size is never opened.
    const auto order =
        listed(tree.root, {tree.write("p", kilobytes('p', 2)), tree.write("q", kilobytes('q', 2)),
                           tree.write("r", kilobytes('r', 2))});
    ASSERT_EQ(order.size(), 3u);
    const std::string lone = tree.write("lone", "unique size");
    // A group of three whose heads match: the members are read once each, whatever the pivots.
    const std::string x = tree.write("g/x", kilobytes('x', 3));
    const std::string y = tree.write("g/1/y", kilobytes('x', 3));
    const std::string z = tree.write("g/1/2/z", kilobytes('x', 3));
    test::CountingObserver reads;
    const auto found = duplicatesIn(tree.root, &reads);
    EXPECT_EQ(found.size(), 3u);
    // Each file read is opened once: its whole content continues from its head.
    struct Expect {
        std::string path;
        int opens, heads, wholes;
    } expectations[] = {{order[0], 1, 1, 1}, {order[1], 1, 1, 1}, {order[2], 1, 1, 0}, {lone, 0, 0, 0},
                        {x, 1, 1, 1},        {y, 1, 1, 1},        {z, 1, 1, 1}};
    for (const Expect& e : expectations) {
        EXPECT_EQ(reads.opensOf(e.path), e.opens) << e.path;
        EXPECT_EQ(reads.headsOf(e.path), e.heads) << e.path;
        EXPECT_EQ(reads.wholesOf(e.path), e.wholes) << e.path;
    }
}

TEST(DuplicateFind, BucketLargerThanTheDescriptorLimitIsReadWhole) {
    // Hundreds of files of one size, their heads all different, so every pivot is read whole; a few
    // identical pairs among them. A reader that kept each file open until its whole bucket was done would
    // run out of descriptors and leave the later pairs unread.
    test::TempTree tree;
    auto filled = [](const std::string& text) {
        std::string out;
        while (out.size() < 2048) out += text;
        out.resize(2048);
        return out;
    };
    for (int i = 0; i < 400; ++i)
        tree.write("d" + std::to_string(i % 9) + "/f" + std::to_string(i), filled("file " + std::to_string(i) + ";"));
    for (int i = 0; i < 8; ++i) {
        for (const char* copy : {"/p", "/q"})
            tree.write("d" + std::to_string(i) + copy + std::to_string(i), filled("pair " + std::to_string(i) + ";"));
    }
    rlimit was{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &was), 0);
    rlimit low = was;
    low.rlim_cur = std::min<rlim_t>(was.rlim_cur, 128);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
    for (unsigned threads : {0u, 3u}) {
        duplicateFind find;
        find.setChecksumThreads(threads);
        find.searchDuplicateFileAtPath(tree.root, 0);
        std::vector<fileAttrbItem> found;
        find.getAllDuplicateFile(found);
        EXPECT_EQ(found.size(), 16u) << threads << " readers";
    }
    setrlimit(RLIMIT_NOFILE, &was);
}

TEST(DuplicateFind, UnreadableCopyJoinsNoGroup) {
    test::TempTree tree;
    chmod(tree.root.c_str(), 0755);
    std::vector<std::string> readable = {tree.write("a", "same!"), tree.write("s/b", "same!"),
                                         tree.write("s/t/c", "same!")};
    const std::string locked = tree.write("locked", "same!");
    chmod(locked.c_str(), 0);
    // Root opens every file, so the search runs with an ordinary user's rights.
    auto body = [&]() -> std::string {
        std::vector<std::string> found = pathsOf(duplicatesIn(tree.root));
        std::sort(found.begin(), found.end());
        std::sort(readable.begin(), readable.end());
        return found == readable ? "" : "the group is not the three readable copies";
    };
    const auto failure = mm::testing::runAsOrdinaryUser(body);
    EXPECT_EQ(failure ? *failure : body(), "");
}

TEST(DuplicateFind, BundleWithAnUnreadableFolderIsNoCopy) {
    test::TempTree tree;
    chmod(tree.root.c_str(), 0755);
    // Alike in all that can be read; what the closed folders hold differs.
    for (const char* bundle : {"A.app", "B.app"}) {
        tree.write(std::string(bundle) + "/Contents/info", "same");
        tree.write(std::string(bundle) + "/Contents/Closed/data", bundle);
        chmod(tree.path(std::string(bundle) + "/Contents/Closed").c_str(), 0);
    }
    auto body = [&]() -> std::string {
        duplicateFind find;
        find.searchDuplicateFileAtPath(tree.root, 0);
        std::vector<AppGroup> groups;
        find.getAllAppDuplicateDir(groups);
        return groups.empty() ? "" : "bundles with unread folders were taken for copies";
    };
    const auto failure = mm::testing::runAsOrdinaryUser(body);
    EXPECT_EQ(failure ? *failure : body(), "");
}

TEST(DuplicateFind, LinkToAPipeDoesNotHangTheSearch) {
    test::TempTree tree;
    const std::string pipe = tree.path("d/pipe");
    tree.folder("d");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0644), 0);
    // A first-level link is listed with its own size: give it a regular file of the same size to meet.
    tree.link(pipe, "to-pipe");
    tree.write("same-size", std::string(pipe.size(), 'p'));
    auto search = std::async(std::launch::async, [&] { return duplicatesIn(tree.root).size(); });
    if (search.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
        // Free the reader stuck opening the pipe, so the test ends.
        close(open(pipe.c_str(), O_WRONLY | O_NONBLOCK));
        ADD_FAILURE() << "the search waited on the pipe";
    }
    EXPECT_EQ(search.get(), 0u);
}

// Puts a link to `target` in the place of `swapped` just before the search opens it.
class SwapForLinkOnOpen : public test::CountingObserver {
  public:
    SwapForLinkOnOpen(std::string swapped, std::string target)
        : swapped_(std::move(swapped)), target_(std::move(target)) {}
    void onOpen(const std::string& path) override {
        CountingObserver::onOpen(path);
        if (path != swapped_ || done_.exchange(true)) return;
        const std::string aside = swapped_ + ".link";
        EXPECT_EQ(symlink(target_.c_str(), aside.c_str()), 0);
        EXPECT_EQ(rename(aside.c_str(), swapped_.c_str()), 0);
    }

  private:
    std::string swapped_;
    std::string target_;
    std::atomic<bool> done_{false};
};

TEST(DuplicateFind, FileSwappedForALinkBeforeItIsReadIsNotFollowed) {
    // Below the first level a link is never followed: one put in a listed file's place after the
    // listing is not read as the file it names.
    test::TempTree tree;
    const std::string swapped = tree.write("d/one", "1234");
    const std::string other = tree.write("d/two", "abcd");
    SwapForLinkOnOpen observer(swapped, other);
    EXPECT_EQ(pathsOf(duplicatesIn(tree.root, &observer)), std::vector<std::string>{});
    EXPECT_EQ(observer.opensOf(swapped), 1);
}

TEST(DuplicateFind, ParallelChecksumsGiveTheSameGroupsAndReads) {
    test::TempTree tree;
    for (int i = 0; i < 60; ++i) {
        // Within one size all heads agree and the tails differ by three kinds, small files beside them.
        const std::string tail(500 + i % 5, static_cast<char>('a' + i % 3));
        tree.write("d" + std::to_string(i % 7) + "/f" + std::to_string(i),
                   i % 4 == 0 ? tail : std::string(1024, 'h') + tail);
    }
    test::CountingObserver sequentialReads;
    const auto sequential = pathsOf(duplicatesIn(tree.root, &sequentialReads));
    duplicateFind find;
    find.setChecksumThreads(4);
    test::CountingObserver parallelReads;
    find.setReadObserver(&parallelReads);
    find.searchDuplicateFileAtPath(tree.root, 0);
    std::vector<fileAttrbItem> parallel;
    find.getAllDuplicateFile(parallel);
    EXPECT_EQ(pathsOf(parallel), sequential);
    EXPECT_EQ(parallelReads.heads, sequentialReads.heads);
    EXPECT_EQ(parallelReads.wholes, sequentialReads.wholes);
    EXPECT_EQ(parallelReads.opens, sequentialReads.opens);
    for (const auto& [path, opens] : parallelReads.opens) EXPECT_EQ(opens, 1) << path;
}

TEST(DuplicateFind, IdenticalBundlesWithOtherFileNames) {
    test::TempTree tree;
    tree.write("A.app/Contents/x", "first");
    tree.write("A.app/Contents/y", "second!");
    tree.write("B.app/Other/renamed", "second!");
    tree.write("B.app/z", "first");
    // Equal total size, but three files instead of two.
    tree.write("C.app/p", "fir");
    tree.write("C.app/q", "st");
    tree.write("C.app/r", "second!");
    duplicateFind find;
    find.searchDuplicateFileAtPath(tree.root, 0);
    std::vector<AppGroup> groups;
    find.getAllAppDuplicateDir(groups);
    ASSERT_EQ(groups.size(), 1u);
    ASSERT_EQ(groups[0].size(), 2u);
    std::vector<std::string> names = {groups[0][0]->DirectoryName, groups[0][1]->DirectoryName};
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"A.app", "B.app"}));
    EXPECT_EQ(groups[0][0]->DirectorySize, 12u);
}

TEST(DuplicateFind, ProgressAtTheEnd) {
    struct Case {
        std::vector<std::pair<std::string, std::string>> files;
        uint64_t expected;
    } cases[] = {
        // The pair's group takes the last file: the file part reaches 100.
        {{{"a", "x"}, {"b", "x"}}, 100},
        // Three pivots of unique size: the last one is never compared, 2 of 3 done.
        {{{"a", "x"}, {"b", "xx"}, {"c", "xxx"}}, (100 + 66) / 2},
    };
    for (const Case& c : cases) {
        test::TempTree tree;
        for (const auto& [name, content] : c.files) tree.write(name, content);
        duplicateFind find;
        EXPECT_EQ(find.getProgress(), 0u);
        find.searchDuplicateFileAtPath(tree.root, 0);
        EXPECT_EQ(find.getProgress(), c.expected);
        EXPECT_EQ(find.getCurrentSearchPath().has_value(), true);
    }
}

// Stops the search the first time the given file is read whole.
class StopOnWholeRead : public test::CountingObserver {
  public:
    StopOnWholeRead(duplicateFind& find, std::string path) : m_find(find), m_path(std::move(path)) {}
    void onWholeRead(const std::string& path) override {
        CountingObserver::onWholeRead(path);
        if (path == m_path) m_find.stopSearch();
    }

  private:
    duplicateFind& m_find;
    std::string m_path;
};

TEST(DuplicateFind, StopDuringFilePhaseKeepsGroupsFound) {
    test::TempTree tree;
    const auto order = listed(tree.root, {tree.write("a1", "aa"), tree.write("a2", "aa"),
                                          tree.write("b1", "bbb"), tree.write("b2", "bbb")});
    ASSERT_EQ(order.size(), 4u);
    const std::string first = order[0];
    const char kind = lastPathComponent(first)[0];
    std::string partner;
    for (const auto& path : order) {
        if (path != first && lastPathComponent(path)[0] == kind) partner = path;
    }
    duplicateFind find;
    find.setChecksumThreads(0);
    StopOnWholeRead observer(find, first);
    find.setReadObserver(&observer);
    find.searchDuplicateFileAtPath(tree.root, 0);
    std::vector<fileAttrbItem> found;
    find.getAllDuplicateFile(found);
    // The pivot being compared finishes its group; no later pivot runs.
    EXPECT_EQ(pathsOf(found), (std::vector<std::string>{partner, first}));
}

TEST(DuplicateFind, StopDuringListingSkipsBothPhases) {
    test::TempTree tree;
    for (int i = 0; i < 3000; ++i) tree.write("d" + std::to_string(i) + "/same", "content");
    tree.write("X.app/f", "1");
    tree.write("Y.app/f", "1");
    duplicateFind find;
    test::CountingObserver reads;
    find.setReadObserver(&reads);
    std::atomic<bool> done{false};
    std::thread search([&] {
        find.searchDuplicateFileAtPath(tree.root, 0);
        done = true;
    });
    while (!done && !find.getCurrentSearchPath()) std::this_thread::yield();
    find.stopSearch();
    search.join();
    std::vector<fileAttrbItem> files;
    std::vector<AppGroup> bundles;
    find.getAllDuplicateFile(files);
    find.getAllAppDuplicateDir(bundles);
    EXPECT_TRUE(files.empty());
    EXPECT_TRUE(bundles.empty());
    EXPECT_TRUE(reads.heads.empty());
}

TEST(DuplicateFilesOpt, TreeOrderAndNames) {
    test::TempTree tree;
    const auto order = listed(
        tree.root, {tree.write("a.txt", "same"), tree.write("1/b.txt", "same"), tree.write("c.txt", "same")});
    ASSERT_EQ(order.size(), 3u);
    const std::string a = order[0], b = order[1], c = order[2];
    tree.write("P.app/f", "bundle");
    tree.write("Q.app/g", "bundle");
    DuplicateFilesOpt facade;
    facade.beginSearchAtPath(tree.root, 0);
    std::shared_ptr<SimpleTreeNode> root;
    ASSERT_TRUE(facade.getDuplicateFiles(root));
    EXPECT_EQ(nodeDataOf(*root).name, "Root");
    ASSERT_EQ(root->numberOfChildren(), 2);

    const TreeNode& bundles = *root->childAtIndex(0);
    EXPECT_EQ(nodeDataOf(bundles).extendName, "APP");
    EXPECT_EQ(nodeDataOf(bundles).fileSize, 12u);
    EXPECT_EQ(bundles.numberOfChildren(), 2);
    EXPECT_EQ(nodeDataOf(bundles).name,
              std::string(lastPathComponent(nodeDataOf(*bundles.childAtIndex(1)).name)));

    // Stored as b, c, a; shown as c, a, b under a group named after b.
    const TreeNode& files = *root->childAtIndex(1);
    EXPECT_EQ(nodeDataOf(files).name, lastPathComponent(b));
    EXPECT_EQ(nodeDataOf(files).extendName, "txt");
    EXPECT_EQ(nodeDataOf(files).fileSize, 12u);
    EXPECT_EQ(nodeDataOf(files).iconRep, ImageRef::fileTypeIcon("txt"));
    EXPECT_EQ(childNames(files), (std::vector<std::string>{c, a, b}));
    const SimpleNodeData& leaf = nodeDataOf(*files.childAtIndex(0));
    EXPECT_TRUE(leaf.isLeaf);
    EXPECT_FALSE(leaf.isExpandable);
    EXPECT_EQ(leaf.fileSize, 4u);
    EXPECT_TRUE(leaf.ModificationDate.has_value());
    EXPECT_EQ(files.childAtIndex(0)->nodeParent(), &files);
}

TEST(DuplicateFilesOpt, CurrentPathIsNeverBlankWhileSearching) {
    test::TempTree tree;
    // Many bundles: their contents are listed before the first one is compared.
    for (int i = 0; i < 300; ++i) {
        const std::string bundle = "Apps/B" + std::to_string(i) + ".app/Contents/";
        tree.write(bundle + "a", std::to_string(i));
        tree.write(bundle + "b", "b");
    }
    DuplicateFilesOpt facade;
    std::atomic<bool> done{false};
    std::thread search([&] {
        facade.beginSearchAtPath(tree.root, 0);
        done = true;
    });
    // Blank only until the search has begun.
    bool begun = false;
    int blanks = 0;
    while (!done) {
        const bool blank = facade.getCurrentSearchFile().empty();
        begun = begun || !blank;
        blanks += begun && blank ? 1 : 0;
    }
    search.join();
    EXPECT_EQ(blanks, 0);
}

TEST(DuplicateFilesOpt, NothingFoundGivesNoTree) {
    test::TempTree tree;
    tree.write("a", "1");
    tree.write("b", "22");
    DuplicateFilesOpt facade;
    std::shared_ptr<SimpleTreeNode> root;
    EXPECT_FALSE(facade.getDuplicateFiles(root)) << "no search yet";
    facade.beginSearchAtPath(tree.root, 0);
    EXPECT_FALSE(facade.getDuplicateFiles(root));
    EXPECT_EQ(root, nullptr);
}

TEST(DuplicateFilesOpt, SecondSearchIsRefused) {
    test::TempTree first;
    first.write("a", "1");
    test::TempTree second;
    second.write("x", "dup");
    second.write("y", "dup");
    DuplicateFilesOpt facade;
    facade.beginSearchAtPath(first.root, 0);
    facade.beginSearchAtPath(second.root, 0);
    std::shared_ptr<SimpleTreeNode> root;
    EXPECT_FALSE(facade.getDuplicateFiles(root));
    EXPECT_EQ(facade.getCurrentSearchFile().rfind(first.root, 0), 0u);
}

TEST(DuplicateFilesOpt, StopBeforeTheSearchStartsStillStopsIt) {
    test::TempTree tree;
    tree.write("x", "dup");
    tree.write("y", "dup");
    DuplicateFilesOpt facade;
    EXPECT_EQ(facade.getProgress(), 0u);
    facade.stopSearch();
    facade.beginSearchAtPath(tree.root, 0);
    std::shared_ptr<SimpleTreeNode> root;
    EXPECT_FALSE(facade.getDuplicateFiles(root));
}

TEST(DuplicateFilesOpt, HiddenOptionReachesTheLister) {
    test::TempTree tree;
    tree.write(".git/objects/a", "dup");
    tree.write(".git/objects/b", "dup");
    DuplicateFilesOpt facade;
    facade.setSearchOption({false, false});
    facade.beginSearchAtPath(tree.root, 0);
    std::shared_ptr<SimpleTreeNode> root;
    EXPECT_FALSE(facade.getDuplicateFiles(root));
}

}  // namespace
}  // namespace mm
