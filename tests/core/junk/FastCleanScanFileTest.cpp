/*
 * Runs the shared junk scanner over a sample home and compares the five categories it returns, and
 * the messages it posts, with fixed expectations. ScanTest installs a hand-driven main queue and a
 * Recorder as delegate; scan() runs beginScan on a worker thread, joins it, and only then drains
 * the queue, so messages reach the Recorder on the test's own thread. The stop tests put in a
 * workspace whose runningApplications, which the scanner calls along the way, raises the stop at a
 * known point. Scanner, queue and workspace are process-wide, so what a test installs has to be
 * taken out or replaced before it dies.
 */
#include "core/junk/FastCleanScanFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "core/common/Dispatch.h"
#include "core/junk/SampleHome.h"

namespace mm {
namespace {

using Items = std::vector<std::tuple<std::string, std::string, int>>;  // path, size text, selectState

// Sorted, so that comparisons don't depend on the order in which a folder's entries were read.
Items itemsOf(const TCTreeNode& category, const std::string& prefix) {
    Items items;
    for (const auto& item : category.detailChildren) {
        std::string path = item->path;
        if (path.rfind(prefix, 0) == 0) path = path.substr(prefix.size());
        items.emplace_back(path, item->size, item->selectState);
    }
    std::sort(items.begin(), items.end());
    return items;
}

// Paths and progress go into one list, so a test can check how the two kinds of message interleave
// and not just that each arrived.
struct Recorder final : FastCleanScanFileDelegate {
    void getProgress(int index) override { events.push_back("progress " + std::to_string(index)); }
    void getPath(const std::string& path) override { events.push_back(path); }
    const dispatch::Receiver& receiver() const override { return receiver_; }
    std::vector<std::string> events;
    dispatch::Receiver receiver_;
};

// The scanner is a singleton that outlives the fixture, so the destructor must take back the
// delegate and the queue: recorder is a member here and would otherwise leave the scanner with a
// dangling pointer.
struct ScanTest : ::testing::Test {
    ScanTest() {
        dispatch::installMainQueue(queue);
        auto& scanner = FastCleanScanFile::shareInstall();
        scanner.setDelegate(&recorder);
    }
    ~ScanTest() override {
        FastCleanScanFile::shareInstall().setDelegate(nullptr);
        dispatch::installMainQueue(nullptr);
    }
    // Scans on a background thread, as the screen does, then delivers the posted messages.
    std::vector<TCTreeNodeRef> scan() {
        std::vector<TCTreeNodeRef> result;
        // The result is written through a reference and read only after join, so no lock is
        // needed.
        std::thread worker([&] { result = FastCleanScanFile::shareInstall().beginScan(); });
        worker.join();
        // Nothing is delivered before this point: during the scan the messages pile up in the
        // queue, which the stopping workspace below relies on to count them.
        queue->drain();
        return result;
    }

    testing::SampleHome sample;
    std::shared_ptr<dispatch::ManualQueue> queue = std::make_shared<dispatch::ManualQueue>();
    Recorder recorder;
};

TEST_F(ScanTest, SampleHomeGivesTheExpectedItemsInEveryCategory) {
    ASSERT_TRUE(sample.built);
    const auto categories = scan();
    ASSERT_EQ(categories.size(), 5u);
    const std::string h = "~";  // the home folder, written short below
    const std::string r = "@";  // the system root
    const std::string uid = std::to_string(::getuid());
    // The last field is the initial selection. Device backups, trash contents and developer
    // folders start unselected (0), and the other items start selected (1).
    const Items expected[5] = {
        {
            {"@/Library/Logs/DiagnosticReports/crash1.crash", "3.00 KB", 1},
            {"@/Library/Logs/DiagnosticReports/crash2.crash", "2.00 KB", 1},
            {"@/Library/Logs/adobegc.log", "0.50 KB", 1},
            {"@/Library/Logs/install.log", "6.00 KB", 1},
            {"@/System/Library/Caches//com.apple.kext.caches", "4.00 KB", 1},
            {"@/private/var/log/system.log", "7.00 KB", 1},
            {"~/Library/Logs/CoreSimulator", "1.00 KB", 1},
            {"~/Library/Logs/JetBrains", "2.50 KB", 1},
            {"~/Library/Logs/app.log", "1.50 KB", 1},
        },
        {
            {"~/Library/Application Support/MobileSync/Backup/0000-device", "90.00 KB", 0},
            {"~/Library/Application Support/Microsoft/Teams/logs.txt", "0.40 KB", 1},
            {"~/Library/Application Support/Steam/appcache/appinfo.vdf", "30.00 KB", 1},
            {"~/Library/Application Support/minecraft/latest.log", "0.70 KB", 1},
            {"~/Library/Application Support/minecraft/launcher_cef_log.txt", "0.30 KB", 1},
            {"~/Library/Caches/com.example.browser", "250.00 KB", 1},
            {"~/Library/Caches/com.example.editor", "12.00 KB", 1},
            {"~/Library/Caches/odd name \xff", "0.10 KB", 1},
            {"~/Library/Containers/com.example.notes/Data/Library/Caches/com.example.notes/blob", "8.00 KB",
             1},
        },
        {{"~/Library/Containers/com.apple.mail/Data/Library/Mail Downloads/invoice.pdf", "45.00 KB", 1}},
        {
            {"@/Users/sample/Library/Mobile Documents/.Trash/doc.pages", "2.20 KB", 0},
            {"@/Volumes/USB/.Trashes/" + uid + "/photo.jpg", "5.00 KB", 0},
            {"~/.Trash/folder", "0.80 KB", 0},
            {"~/.Trash/old.txt", "1.20 KB", 0},
        },
        {
            {"@/Users/sample/Library/Developer/CoreSimulator/Devices//UUID-1", "20.00 KB", 0},
            {"@/Users/sample/Library/Developer/Xcode/Archives/2026-01-01", "60.00 KB", 0},
            {"@/Users/sample/Library/Developer/Xcode/DerivedData/MyApp-abc", "150.00 KB", 0},
        },
    };
    // Totals of all listed items, selected or not: the fourth is 2.20 + 5.00 + 0.80 + 1.20 = 9.20
    // although each of its items starts unselected.
    const char* sizes[5] = {"27.50 KB", "391.50 KB", "45.00 KB", "9.20 KB", "230.00 KB"};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        Items got;
        // Taken by value, because path is rewritten below.
        for (auto [path, size, state] : itemsOf(*categories[i], "")) {
            // The home is tried first, so that a home lying below the root would still be written
            // with ~ and not with @.
            if (path.rfind(sample.home, 0) == 0) path = h + path.substr(sample.home.size());
            if (path.rfind(sample.root, 0) == 0) path = r + path.substr(sample.root.size());
            got.emplace_back(path, size, state);
        }
        // Sorted again, as the shortened paths order differently from the full ones: every ~ comes
        // after every @.
        std::sort(got.begin(), got.end());
        Items want = expected[i];
        std::sort(want.begin(), want.end());
        EXPECT_EQ(got, want);
        EXPECT_EQ(categories[i]->size, sizes[i]);
        EXPECT_EQ(categories[i]->title, FastCleanScanFile::getName()[i]);
        EXPECT_TRUE(categories[i]->image.isNamed(FastCleanScanFile::getIcon()[i]));
        EXPECT_EQ(categories[i]->children.size(), categories[i]->detailChildren.size());
    }
}

TEST_F(ScanTest, MessagesArriveInTheOrderPostedAndEachScanIsFresh) {
    ASSERT_TRUE(sample.built);
    const auto first = scan();
    std::vector<std::string> expected;
    for (int i = 0; i < 5; ++i) {
        // A category's paths come first, in the order of its children, and its progress message
        // closes it.
        for (const auto& path : first[i]->children) expected.push_back(path);
        expected.push_back("progress " + std::to_string(i));
    }
    EXPECT_EQ(recorder.events, expected);

    // Changes a node of the first result; the second scan must build new nodes, with the same
    // paths but the initial selection of 1 back in place.
    first[0]->detailChildren[0]->selectState = 0;
    const auto second = scan();
    for (int i = 0; i < 5; ++i) {
        EXPECT_NE(first[i], second[i]);
        EXPECT_EQ(second[i]->children, first[i]->children);
    }
    EXPECT_EQ(second[0]->detailChildren[0]->selectState, 1);
}

TEST_F(ScanTest, RunningApplicationsCachesAreLeftAlone) {
    ASSERT_TRUE(sample.built);
    // The last field equals the name of a cache folder in the sample, which is how the scanner
    // ties the running application to its cache.
    sample.workspace->applications = {{"Editor", 42, "/Applications/Editor.app", "com.example.editor"}};
    const auto categories = scan();
    for (const auto& item : categories[1]->detailChildren) EXPECT_NE(item->title, "com.example.editor");
    // The total of 391.50 KB less the editor's 12.00 KB.
    EXPECT_EQ(categories[1]->size, "379.50 KB");
}

// Asks the scanner to stop as soon as category 0 has reported (its items and its progress are queued).
class StoppingWorkspace final : public platform::Workspace {
  public:
    // The queue is held by reference and must outlive this workspace; afterMessages is the number
    // of undelivered messages at which the stop is raised.
    StoppingWorkspace(dispatch::ManualQueue& queue, size_t afterMessages)
        : queue_(queue), after_(afterMessages) {}
    std::vector<platform::RunningApplication> runningApplications() const override {
        // Called on the scanning thread. Before category 0 is complete fewer messages are pending
        // and the call does nothing; the first call after that raises the flag.
        if (queue_.pending() >= after_) FastCleanScanFile::shareInstall().setBeStop(true);
        return {};
    }
    bool openURL(const std::string&) override { return false; }
    bool openFile(const std::string&) override { return false; }
    bool revealInFileViewer(const std::string&) override { return false; }

  private:
    dispatch::ManualQueue& queue_;
    size_t after_;
};

TEST_F(ScanTest, AStopDuringCategoryOneLeavesTheRestEmptyButReportsThem) {
    ASSERT_TRUE(sample.built);
    // Nine paths and one progress message make 10, so the stop falls after category 0 and before
    // category 1 reports.
    platform::setWorkspace(std::make_shared<StoppingWorkspace>(*queue, 9 + 1));  // 9 items of category 0
    const auto categories = scan();
    ASSERT_EQ(categories.size(), 5u);
    EXPECT_EQ(categories[0]->detailChildren.size(), 9u);
    // The flag takes effect between categories. No application is reported as running, so the
    // editor's cache is among the nine.
    EXPECT_EQ(categories[1]->detailChildren.size(), 9u);  // the category under way finishes
    for (int i = 2; i < 5; ++i) {
        EXPECT_TRUE(categories[i]->detailChildren.empty());
        EXPECT_EQ(categories[i]->size, "0.00 KB");
    }
    std::vector<std::string> progress;
    for (const auto& e : recorder.events) {
        if (e.rfind("progress", 0) == 0) progress.push_back(e);
    }
    // Skipped categories report progress too, so a listener waiting for the last index still gets
    // it.
    EXPECT_EQ(progress, (std::vector<std::string>{"progress 0", "progress 1", "progress 2", "progress 3",
                                                  "progress 4"}));
    // The next scan starts afresh, with the stop cleared.
    platform::setWorkspace(nullptr);
    sample.workspace.get();
    platform::setWorkspace(sample.workspace.shared());
    // The full three developer items show that beginScan clears a flag left by the scan before.
    EXPECT_EQ(scan()[4]->detailChildren.size(), 3u);
}

// A stop of the scan's job ends it where it is: here as category 1 begins.
class JobStoppingWorkspace final : public platform::Workspace {
  public:
    explicit JobStoppingWorkspace(std::stop_source& stop) : stop_(stop) {}
    std::vector<platform::RunningApplication> runningApplications() const override {
        // The first call belongs to category 0 and must pass. The counter is mutable because the
        // overridden method is const.
        if (++calls_ == 2) stop_.request_stop();
        return {};
    }
    bool openURL(const std::string&) override { return false; }
    bool openFile(const std::string&) override { return false; }
    bool revealInFileViewer(const std::string&) override { return false; }

  private:
    std::stop_source& stop_;
    mutable int calls_ = 0;
};

TEST_F(ScanTest, AStoppedJobEndsTheScanAtOnceAndStillReportsEveryCategory) {
    ASSERT_TRUE(sample.built);
    std::stop_source stop;
    platform::setWorkspace(std::make_shared<JobStoppingWorkspace>(stop));
    std::vector<TCTreeNodeRef> categories;
    // The thread is made by hand, as scan() passes no stop token.
    std::thread worker([&] { categories = FastCleanScanFile::shareInstall().beginScan(stop.get_token()); });
    worker.join();
    queue->drain();
    ASSERT_EQ(categories.size(), 5u);
    EXPECT_EQ(categories[0]->detailChildren.size(), 9u);
    // Unlike setBeStop, which lets category 1 finish with nine items, the token is heeded inside
    // the category, which stays empty.
    for (int i = 1; i < 5; ++i) EXPECT_TRUE(categories[i]->detailChildren.empty()) << i;
    EXPECT_EQ(recorder.events.back(), "progress 4");
    // Takes out the stopping workspace while the local stop source it refers to is still alive.
    platform::setWorkspace(sample.workspace.shared());
}

TEST_F(ScanTest, AnEmptyHomeStillGivesFiveEmptyCategories) {
    testing::TempFolder empty;
    // Home and root are the same empty folder, so none of the locations exists; a missing location
    // must count as empty and not fail the scan.
    sample.env->homeFolder = empty.path();
    sample.env->root = empty.path();
    const auto categories = scan();
    ASSERT_EQ(categories.size(), 5u);
    for (const auto& category : categories) {
        EXPECT_EQ(category->size, "0.00 KB");
        EXPECT_TRUE(category->detailChildren.empty());
    }
}

}  // namespace
}  // namespace mm
