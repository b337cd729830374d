#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

#include "core/processes/RunningApplications.h"
#include "platform/fake/FakeHostStatistics.h"

namespace mm {
namespace {

using platform::RunningApplication;

TEST(RunningApplicationsTest, RowsAreNewApplicationsTickedAndNeverThisProgram) {
    platform::ScopedFakeHostStatistics host;
    host->starts = {{10, 111}, {11, 222}};
    host->resident = {{10, 5000}};
    const std::vector<RunningApplication> running = {
        {"Notes", 10, "/Applications/Notes.app", "com.x.notes"},
        {kOwnApplicationName, 12, "/Applications/VelmoraMac管家.app", ""},
        {"mac-manager", ::getpid(), "/opt/mac-manager", ""},
        {"Mail", 11, "/Applications/Mail.app", ""},
        {"Notes again", 10, "/Applications/Notes.app", ""},  // one row per process number
    };
    auto rows = newApplicationRows(running, {}, host.get());
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]->name, "Notes");
    EXPECT_TRUE(rows[0]->bIsSelected);
    EXPECT_EQ(rows[0]->startTime, 111u);
    EXPECT_FLOAT_EQ(rows[0]->memSize, 5000);
    EXPECT_EQ(rows[1]->name, "Mail");
    EXPECT_TRUE(newApplicationRows(running, rows, host.get()).empty());
}

TEST(RunningApplicationsTest, ChecksCollectWhenTheCountIsNotTheRowsPlusThisProgram) {
    EXPECT_FALSE(needsCollecting(3, 2));
    EXPECT_TRUE(needsCollecting(4, 2));
    EXPECT_TRUE(needsCollecting(2, 2));  // one quit by itself: collected again at every check
}

TEST(RunningApplicationsTest, FiguresReadAsPercentagesRedAboveHalf) {
    EXPECT_EQ(percentText(60.0), "60.0%");
    EXPECT_EQ(percentColor(60.0), getColor(208, 2, 27, 1));
    EXPECT_EQ(percentText(40.0), "40.0%");
    EXPECT_EQ(percentColor(50.0), getColor(78, 187, 71, 1));
    EXPECT_EQ(temperatureText(38), "38°");
}

TEST(RunningApplicationsTest, ForceQuitSignalsOnlyTheProcessTheRowWasMadeFor) {
    platform::ScopedFakeHostStatistics host;
    std::vector<std::vector<std::string>> commands;
    bool dies = true;
    const CommandRun run = [&](const std::vector<std::string>& argv) {
        commands.push_back(argv);
        if (dies) host->starts.erase(std::stoi(argv[2]));
        return 0;
    };
    TaskManagerInfo row;
    row.pID = 42;
    row.startTime = 1000;

    host->starts[42] = 1000;
    EXPECT_EQ(forceQuit(row, run, host.get()), QuitOutcome::Ended);
    EXPECT_EQ(commands.back(), (std::vector<std::string>{"/bin/kill", "-9", "42"}));

    host->starts[42] = 2000;  // the number went to another process since the row was made
    EXPECT_EQ(forceQuit(row, run, host.get()), QuitOutcome::NotTheSameOne);
    EXPECT_EQ(commands.size(), 1u);

    host->starts[42] = 1000;
    dies = false;  // another user's process, say: the signal is refused
    EXPECT_EQ(forceQuit(row, run, host.get()), QuitOutcome::StillRunning);

    host->starts.clear();
    EXPECT_EQ(forceQuit(row, run, host.get()), QuitOutcome::Ended);  // gone already: nothing to send
    EXPECT_EQ(commands.size(), 2u);
}

TEST(RunningApplicationsTest, TheKillCommandReallyEndsAProcessOfOurs) {
    // A real child: its number and start time are read from the host, the command is "/bin/kill".
    const pid_t child = ::fork();
    if (child == 0) {
        ::pause();
        ::_exit(0);
    }
    auto& host = platform::hostStatistics();
    TaskManagerInfo row;
    row.pID = child;
    row.startTime = host.processStart(child).value_or(0);
    ASSERT_NE(row.startTime, 0u);
    // The ended child stays a zombie until reaped; a reaper makes "gone" true as it would be for an app.
    std::thread reaper([child] {
        int status = 0;
        ::waitpid(child, &status, 0);
    });
    EXPECT_EQ(forceQuit(row, runAndWait, host), QuitOutcome::Ended);
    reaper.join();
}

}  // namespace
}  // namespace mm
