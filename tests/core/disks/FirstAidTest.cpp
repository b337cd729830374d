/*
 * Runs FirstAid both by hand, feeding it chunks of output directly, and against a scripted
 * diskutil that prints prepared text. Its events are posted to a manual main queue, so nothing
 * reaches the fixture's fields until a test drains that queue. Tests with a real process therefore
 * wait for the tool first, then drain, then look at rows, progress and the verdict.
 */
#include "core/disks/FirstAid.h"

#include <gtest/gtest.h>

#include <chrono>

#include "FakeDiskTool.h"

namespace mm {
namespace {

struct FirstAidTest : ::testing::Test {
    FirstAidTest() { dispatch::installMainQueue(queue); }
    ~FirstAidTest() override { dispatch::installMainQueue(nullptr); }

    // The callbacks write into the fixture through this, so several runs in one test add to the
    // same rows and progress unless the test clears them.
    FirstAidEvents events() {
        return {[this](const std::string& text) { rows.push_back(text); },
                [this](double percent) { progress.push_back(percent); },
                [this](bool ok, const std::string& error) {
                    ended = true;
                    succeeded = ok;
                    lastError = error;
                }};
    }
    std::shared_ptr<dispatch::ManualQueue> queue = std::make_shared<dispatch::ManualQueue>();
    dispatch::Receiver receiver;
    std::vector<std::string> rows;
    std::vector<double> progress;
    bool ended = false, succeeded = false;
    std::string lastError;
};

TEST_F(FirstAidTest, TwentyFiveChunksShow99UntilTheToolEndsThen100) {
    // Each chunk adds 5 percent, capped at 99: index 18 is the 19th chunk and shows 95, and index
    // 19 would reach 100 but shows 99. The empty chunk adds no entry, which is why 25 are
    // expected, and only EUTerminated brings the 100.
    FirstAid aid;
    aid.attach(receiver, events());
    for (int i = 0; i < 25; ++i) aid.readCompleted("line " + std::to_string(i) + "\n");
    aid.readCompleted("");  // the end of the output
    queue->drain();
    ASSERT_EQ(progress.size(), 25u);
    EXPECT_EQ(progress[0], 5);
    EXPECT_EQ(progress[18], 95);
    EXPECT_EQ(progress[19], 99);
    EXPECT_EQ(progress[24], 99);
    EXPECT_EQ(rows[3], "line 3\n");
    aid.EUTerminated();
    queue->drain();
    EXPECT_EQ(progress.back(), 100);
}

TEST_F(FirstAidTest, AChunkThatIsNotUtf8IsShownWithoutStoppingTheRun) {
    // Each byte that does not belong to a valid sequence becomes one replacement character of its
    // own, so two bad bytes give two and the three-byte surrogate gives three.
    EXPECT_EQ(firstAidChunkText("caf\xc3\xa9 \xff\xfe ok\n"), "caf\xc3\xa9 \xEF\xBF\xBD\xEF\xBF\xBD ok\n");
    EXPECT_EQ(firstAidChunkText("\xe4\xb8"), "\xEF\xBF\xBD\xEF\xBF\xBD");  // a character cut by the read
    EXPECT_EQ(firstAidChunkText("\xed\xa0\x80"), "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");  // a surrogate
}

TEST_F(FirstAidTest, TheToolsOutputStreamsAndItsVerdictIsTold) {
    testing::FakeDiskTool tool;
    tool.setFirstAidOutput("Started file system verification on loop0 (U\xff)\nThe volume appears to be OK\n");
    FirstAid aid;
    aid.start(false, "U 盘", receiver, events());
    aid.waitUntilDone();
    queue->drain();
    EXPECT_TRUE(ended);
    EXPECT_TRUE(succeeded);
    EXPECT_EQ(progress.back(), 100);
    std::string all;
    for (const auto& r : rows) all += r;
    EXPECT_NE(all.find("appears to be OK"), std::string::npos);
    // The volume name is turned into a path under /Volumes with a trailing slash and passed as one
    // argument, blank included.
    EXPECT_EQ(tool.calls().at(0), (std::vector<std::string>{"verifyvolume", "/Volumes/U 盘/"}));

    tool.setExitStatus(1);
    tool.setFirstAidOutput("checking\n", "diskutil: the repair of loop0 failed (fsck exit code 4)\n");
    // The flag is still true from the first run, so without this reset the check below would pass
    // even if the second run never reported its end.
    ended = false;
    aid.start(true, "U", receiver, events());
    aid.waitUntilDone();
    queue->drain();
    EXPECT_TRUE(ended);
    EXPECT_FALSE(succeeded);
    // The error text is the tool's stderr line without its "diskutil: " prefix and line break.
    EXPECT_EQ(lastError, "the repair of loop0 failed (fsck exit code 4)");
    EXPECT_EQ(tool.calls().at(1).at(0), "repairvolume");
}

TEST_F(FirstAidTest, QuittingEndsARunningTool) {
    testing::FakeDiskTool tool;
    tool.setFirstAidOutput("checking\n");
    tool.setHangsAfterOutput();
    FirstAid aid;
    aid.start(true, "U", receiver, events());
    ASSERT_TRUE(queue->waitForTask(std::chrono::seconds(30)));  // its first output: the tool runs
    stopAllJobs();
    // The job has stopped by the time stopAllJobs returns, but the end event is still queued, so
    // the verdict can be checked only after the drain.
    EXPECT_FALSE(aid.running());
    queue->drain();
    EXPECT_TRUE(ended);
    EXPECT_FALSE(succeeded);
    EXPECT_EQ(rows.at(0), "checking\n");
}

TEST_F(FirstAidTest, AWindowGoneBeforeTheEndGetsNothing) {
    testing::FakeDiskTool tool;
    tool.setFirstAidOutput("output\n");
    FirstAid aid;
    {
        // The receiver lives only in this block. The run finishes inside it, but its events are
        // drained after the receiver is gone and must be dropped.
        dispatch::Receiver window;
        aid.start(false, "U", window, events());
        aid.waitUntilDone();
    }
    queue->drain();
    EXPECT_FALSE(ended);
    EXPECT_TRUE(rows.empty());
}

}  // namespace
}  // namespace mm
