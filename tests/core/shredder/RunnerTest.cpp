/*
 * Runs the shredding runner against real files in a temporary folder and checks what its delegate
 * is told: progress, paths, a verdict for each ended item and a single end. The fixture supplies
 * the runner, a recording delegate, stored defaults and a task queue. A test hands over its items
 * and then pumps the queue with runToEnd or runUntil before it looks at the results. Several tests
 * replace the eraser with a small shell script, so that the exit status and the fate of the file
 * can be chosen separately, while the last two keep the default tool.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/stat.h>
#include <sys/ioctl.h>

#include <fstream>
#include <sstream>

#include "core/shredder/EraseMethods.h"
#include "core/shredder/RunnerFixture.h"
#include "platform/FileFacts.h"
#include "platform/UniqueFd.h"

namespace mm {
namespace {

using testing::RunnerFixture;

// lstat looks at the name itself, so a symbolic link counts as present even when its target is
// gone. Any failure of the call, not just a missing path, reads as absent.
bool exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// The word is chosen from the count that getEraserTimes hands back. One and two passes share a
// word with the unset, zero and negative cases, while 3, 7 and 35 each have their own, as 7 gives
// -fmvrz.
TEST_F(RunnerFixture, OptionWordFollowsTheStoredPassCount) {
    const std::vector<std::pair<std::optional<int>, std::string>> cases = {
        {std::nullopt, "-fsvrz"}, {0, "-fsvrz"}, {-3, "-fsvrz"}, {1, "-fsvrz"},
        {2, "-fsvrz"},            {3, "-fEvrz"}, {7, "-fmvrz"},  {35, "-fvrz"},
    };
    for (const auto& [times, word] : cases) {
        // This asks whether the optional holds a number, not whether the number is nonzero. The 0
        // row is therefore really stored, and only nullopt removes the key.
        if (times) {
            defaults_->setObject("EraserTimes", plist::Value(*times));
        } else {
            defaults_->removeObject("EraserTimes");
        }
        SCOPED_TRACE(times ? std::to_string(*times) : "unset");
        EXPECT_EQ(eraserOptionWord(getEraserTimes(), false), word);
        // Holds for the stored 0 and -3 as well, which must come back as at least one pass.
        EXPECT_GE(getEraserTimes(), 1);
        // With true as the second argument the stored count has no say: even 35 gives the word of
        // a single pass.
        EXPECT_EQ(eraserOptionWord(getEraserTimes(), true), "-fsvrz");
    }
}

// The pass count and the table index are separate numbers under separate keys: choosing index 6
// stores 7 passes and tag 6. Both must be written together, or the index read back would not match
// the passes used.
TEST_F(RunnerFixture, ChoosingAMethodStoresItsPassesAndIndex) {
    EXPECT_EQ(storedEraseMethodIndex(), 0);
    storeEraseMethod(6);
    EXPECT_EQ(defaults_->objectForKey("EraserTimes")->integerValue(), 7);
    EXPECT_EQ(defaults_->objectForKey("EraserTimesTag")->integerValue(), 6);
    EXPECT_EQ(storedEraseMethodIndex(), 6);
    EXPECT_EQ(std::string(kEraseMethods[storedEraseMethodIndex()].text), "DoD 5220.22-M ECE (7次)");
    storeEraseMethod(3);
    EXPECT_EQ(getEraserTimes(), 2);
    // An index outside the table falls back to the first entry and replaces both stored values,
    // here the 2 passes and index 3 from the call before.
    storeEraseMethod(12);  // not one of the eight
    EXPECT_EQ(getEraserTimes(), 1);
    EXPECT_EQ(storedEraseMethodIndex(), 0);
}

// A lone item reports a fixed 30. In a longer list an item reports the share of items before it,
// so the third of four gives 2 / 4, or 50. The files are empty, so no tool run adds progress of
// its own.
TEST_F(RunnerFixture, ProgressIsThirtyForOneItemAndAQuarterEachForFour) {
    runner_.benginToTraskWithArr({item(temp_.file("only", 0))});
    ASSERT_TRUE(runToEnd());
    EXPECT_EQ(delegate_.progresses, std::vector<float>{30.0f});

    // The recorder keeps adding across runs. Without the reset the 30 of the first run would head
    // the second list and ends would be 2.
    delegate_ = {};
    std::vector<FileObj> four;
    for (const char* name : {"a", "b", "c", "d"}) four.push_back(item(temp_.file(name, 0)));
    runner_.benginToTraskWithArr(four);
    ASSERT_TRUE(runToEnd());
    EXPECT_EQ(delegate_.progresses, (std::vector<float>{0, 25, 50, 75}));
    EXPECT_EQ(delegate_.paths, (std::vector<std::string>{temp_ / "a", temp_ / "b", temp_ / "c", temp_ / "d"}));
    EXPECT_EQ(delegate_.ends, 1);
    EXPECT_EQ(verdicts(), std::vector<std::string>(4, "Success"));
}

// Which items start the tool, and what each one ends as. The stand-in tool writes down its arguments.
TEST_F(RunnerFixture, ItemsNeedingNoToolAndTheirVerdicts) {
    const std::string log = temp_ / "started";
    // The script logs its option word and path as one line and then removes the file, so the run
    // succeeds and the log shows exactly which items reached the tool.
    runner_.setEraserTool(tool("printf '%s|%s\\n' \"$1\" \"$2\" >> '" + log + "'; rm -f -- \"$2\""));
    const std::string bundle = temp_.write("Some.app/Contents/Info.plist", "<plist/>");
    const std::string empty = temp_.file("empty.txt", 0);
    const std::string emptyFolder = temp_.folder("empty-folder");
    const std::string full = temp_.write("full/inside.txt", "x");
    // Text a shell would act on reaches the tool as one argument, unchanged.
    const std::string odd = temp_.write("a; touch pwned $(id) `x` 'q\".txt", "content");
    runner_.benginToTraskWithArr({item(temp_ / "Some.app", true), item(empty), item(emptyFolder, true),
                                  item(temp_ / "full", true), item(odd)});
    ASSERT_TRUE(runToEnd());
    // Verdicts follow the order of the list. The bundle goes with its contents, the empty file and
    // the empty folder are removed without the tool, the folder still holding inside.txt fails,
    // and the oddly named file is erased by the script.
    EXPECT_EQ(verdicts(), (std::vector<std::string>{"Success", "Success", "Success", "Fail", "Success"}));
    EXPECT_EQ(delegate_.failures, 1);
    EXPECT_FALSE(exists(temp_ / "Some.app"));
    EXPECT_FALSE(exists(empty));
    EXPECT_FALSE(exists(emptyFolder));
    EXPECT_TRUE(exists(full)) << "a folder with something in it is never erased";
    EXPECT_FALSE(exists(temp_ / "pwned"));
    std::ifstream started(log);
    std::stringstream text;
    text << started.rdbuf();
    EXPECT_EQ(text.str(), "-fsvrz|" + odd + "\n") << "only the file with content goes to the tool";
}

// The verdict is the tool's outcome: status 0 and the path gone.
TEST_F(RunnerFixture, ToolOutcomesDecideTheVerdict) {
    struct Case {
        std::string body;
        const char* verdict;
    };
    // Exit status and removal are varied independently, because either alone must not be enough.
    // The last script kills its own shell, so it ends by a signal with no exit status at all, and
    // that must not be taken for status 0.
    const std::vector<Case> cases = {
        {"rm -f -- \"$2\"", "Success"},
        {"exit 0", "Fail"},                  // said yes, did nothing
        {"rm -f -- \"$2\"; exit 1", "Fail"},  // removed, but reported a failure
        {"kill -9 $$", "Fail"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        delegate_ = {};
        runner_.setEraserTool(tool(c.body));
        // Written anew each round, since the first and third scripts remove the file and the other
        // two leave it behind.
        runner_.benginToTraskWithArr({item(temp_.write("f", "data"))});
        ASSERT_TRUE(runToEnd());
        EXPECT_EQ(verdicts(), std::vector<std::string>{c.verdict});
        EXPECT_EQ(delegate_.failures, std::string(c.verdict) == "Fail" ? 1 : 0);
    }
}

// A tool that cannot be started costs just the item that needed it. The file stays on disk and
// fails, and the empty file after it is still removed because it needs no tool.
TEST_F(RunnerFixture, AMissingToolFailsItsItemAndTheRunGoesOn) {
    runner_.setEraserTool(temp_ / "no-such-tool");
    const std::string file = temp_.write("f", "data");
    const std::string empty = temp_.file("e", 0);
    runner_.benginToTraskWithArr({item(file), item(empty)});
    ASSERT_TRUE(runToEnd());
    EXPECT_EQ(verdicts(), (std::vector<std::string>{"Fail", "Success"}));
    EXPECT_EQ(delegate_.failures, 1);
    EXPECT_TRUE(exists(file));
}

// The script ends in exec, so sleep takes over the shell's own process and ending that one process
// leaves no sleeper behind.
TEST_F(RunnerFixture, CancelEndsTheRunningToolAndReportsTheItemsStartedSoFar) {
    // A tool that says it finished one pass and then never ends by itself.
    runner_.setEraserTool(tool("echo \"$2: pass 1/2 (random)\"; exec sleep 1000"));
    const std::string first = temp_.file("first", 0);
    const std::string slow = temp_.write("slow", "data");
    const std::string never = temp_.write("never", "data");
    runner_.benginToTraskWithArr({item(first), item(slow), item(never)});
    // A pass line proves that the tool is running on the second item. A cancel sent earlier could
    // arrive before that item had started, and then ended would hold fewer entries.
    ASSERT_TRUE(runUntil([&] { return !delegate_.passLines.empty(); }));
    // The pair is read from the "pass 1/2" in the tool's output: the current pass, then the total.
    EXPECT_EQ(delegate_.passLines.front(), std::make_pair(1, 2));
    // Half of the second of three items: (1 + 1/2) / 3.
    EXPECT_FLOAT_EQ(delegate_.passProgress.front(), 50.0f);
    // Despite its name this call is the request to cancel, not a question about one.
    runner_.isCancel();
    ASSERT_TRUE(runToEnd());
    EXPECT_EQ(delegate_.ends, 1);
    ASSERT_EQ(delegate_.ended.size(), 2u);
    EXPECT_EQ(delegate_.ended[0].url, first);
    EXPECT_EQ(delegate_.ended[1].url, slow);
    EXPECT_EQ(verdicts(), (std::vector<std::string>{"Success", "Fail"}));
    EXPECT_TRUE(exists(never));
    EXPECT_FALSE(runner_.running());
    // Delivers whatever is still queued, to show that no second end follows the first.
    queue_->drain();
    EXPECT_EQ(delegate_.ends, 1);
}

TEST_F(RunnerFixture, ARunnerDestroyedMidRunEndsItsToolAndDeliversNothing) {
    // A runner separate from the fixture's, because the test has to destroy it in the middle of
    // its run.
    auto runner = std::make_unique<RemoveFileAndFolder>();
    runner->delegate = &delegate_;
    runner->setEraserTool(tool("echo \"$2: pass 1/1 (random)\"; exec sleep 1000"));
    runner->benginToTraskWithArr({item(temp_.write("slow", "data"))});
    // Waits until the job has queued something for the delegate but does not deliver it. The drain
    // after the reset then meets tasks whose runner is gone, and these must do nothing.
    ASSERT_TRUE(queue_->waitForTask(std::chrono::seconds(30)));
    runner.reset();  // stops the tool and joins the job
    queue_->drain();
    EXPECT_EQ(delegate_.ends, 0);
    EXPECT_TRUE(delegate_.progresses.empty());
}

// With the real tool: a chosen folder is expanded and erased deepest first, and ends gone.
TEST_F(RunnerFixture, AChosenFolderIsErasedDeepestFirstWithTheRealTool) {
    temp_.write("chosen/a/b/deep.txt", std::string(10000, 'd'));
    temp_.write("chosen/top.txt", "t");
    temp_.file("chosen/a/empty", 0);
    temp_.link("/etc/hostname", "chosen/a/link");
    // This entry point expands the folder into its contents first. benginToTraskWithArr takes the
    // list as given, and there a folder with something in it fails.
    runner_.benginToTraskWithChosen({item(temp_ / "chosen", true)});
    ASSERT_TRUE(runToEnd());
    EXPECT_FALSE(exists(temp_ / "chosen"));
    std::vector<std::string> order;
    for (const auto& i : delegate_.ended) order.push_back(i.url.substr(temp_.path().size() + 1));
    auto at = [&](const std::string& p) { return std::find(order.begin(), order.end(), p) - order.begin(); };
    // Three folders (chosen, a, b) and four entries in them (deep.txt, top.txt, empty, link).
    EXPECT_EQ(order.size(), 7u);
    EXPECT_LT(at("chosen/a/b/deep.txt"), at("chosen/a/b"));
    EXPECT_LT(at("chosen/a/b"), at("chosen/a"));
    EXPECT_LT(at("chosen/a/link"), at("chosen/a"));
    EXPECT_LT(at("chosen/a"), at("chosen"));
    EXPECT_EQ(order.back(), "chosen");
    EXPECT_EQ(verdicts(), std::vector<std::string>(7, "Success"));
    // The link was erased as a link, so the file it names outside the folder must still be there.
    EXPECT_TRUE(exists("/etc/hostname"));
}

// A locked file has its lock cleared before the tool starts (setting the lock needs the administrator).
TEST_F(RunnerFixture, ALockedFileIsUnlockedAndErased) {
    const std::string file = temp_.write("locked", "data");
    {
        platform::UniqueFd fd(::open(file.c_str(), O_RDONLY));
        int flags = 0;
        // The flags are read first and the lock bit is added to them, so that writing them back
        // keeps the other bits. Where flags are not supported or may not be set, the test is
        // skipped and not failed.
        if (::ioctl(fd.get(), FS_IOC_GETFLAGS, &flags) != 0) GTEST_SKIP() << "no inode flags here";
        flags |= FS_IMMUTABLE_FL;
        if (::ioctl(fd.get(), FS_IOC_SETFLAGS, &flags) != 0) GTEST_SKIP() << "cannot lock a file here";
    }
    // Without this check, a file system that accepted the flag but did not keep it would let the
    // test pass with no lock in place.
    ASSERT_TRUE(platform::isImmutable(file));
    runner_.benginToTraskWithArr({item(file)});
    ASSERT_TRUE(runToEnd());
    platform::clearImmutable(file);  // so the fixture can go, should the runner have failed
    EXPECT_EQ(verdicts(), std::vector<std::string>{"Success"});
    EXPECT_FALSE(exists(file));
}

}  // namespace
}  // namespace mm
