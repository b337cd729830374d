/*
 * Starts real shell lines and scripts through hostPrograms() and checks what comes back. Each test
 * fills a ProgramLaunch, mostly with shellLine, and passes it to run(), whose result tests false
 * when the program could not start and otherwise holds the collected output and exit status. The
 * last test also runs the call on a second thread, so that it can be stopped while it waits.
 */
#include "platform/Programs.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <latch>
#include <sstream>
#include <thread>

#include "platform/UniqueFd.h"
#include "platform/linux/HostPlatform.h"
#include "support/TempFolder.h"

namespace mm::platform {
namespace {

// The arguments begin with the program's own name, so "sh" is argv[0] and the shell acts on "-c"
// and the line.
ProgramLaunch shellLine(const std::string& line) {
    ProgramLaunch launch;
    launch.file = "/bin/sh";
    launch.arguments = {"sh", "-c", line};
    return launch;
}

TEST(ProgramsTest, CapturesOutputAndExitStatus) {
    struct Case {
        const char* line;
        ErrorTarget errors;
        const char* output;
        int status;
    } cases[] = {
        {"printf out; exit 3", ErrorTarget::Null, "out", 3},
        {"printf out; printf err >&2", ErrorTarget::Null, "out", 0},
        {"printf out; printf err >&2", ErrorTarget::WithOutput, "outerr", 0},
        {"readlink /proc/self/fd/0", ErrorTarget::Null, "/dev/null\n", 0},  // never our input
        {"printf half; kill -9 $$", ErrorTarget::Null, "half", -1},
        {"printf \"$PATH\"", ErrorTarget::Null, "/nowhere:/bin:/usr/bin", 0},
    };
    // A program ended by a signal reports -1, and the output it wrote before that ("half") is
    // kept.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        auto launch = shellLine(c.line);
        launch.errors = c.errors;
        // This is also the PATH the program itself sees, as the last case prints; a folder that
        // does not exist is passed over.
        launch.searchPath = "/nowhere:/bin:/usr/bin";
        std::string pieces;
        const auto result = hostPrograms()->run(launch, {}, [&](std::string_view chunk) { pieces += chunk; });
        ASSERT_TRUE(result);
        EXPECT_EQ(result->output, c.output);
        EXPECT_EQ(pieces, c.output);
        EXPECT_EQ(result->exitStatus, c.status);
    }
}

TEST(ProgramsTest, BareNamesAreLookedUpOnTheGivenPathOnly) {
    mm::testing::TempFolder dir;
    const std::string tool = dir / "own-tool";
    // The temporary stream closes the file at the end of the statement; Linux refuses to execute a
    // file still open for writing.
    std::ofstream(tool) << "#!/bin/sh\nprintf \"mine $1\"\n";
    ::chmod(tool.c_str(), 0755);

    ProgramLaunch launch;
    launch.file = "own-tool";
    launch.arguments = {"own-tool", "a b;c"};
    launch.searchPath = dir.path() + ":/usr/bin:/bin";
    const auto found = hostPrograms()->run(launch);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->output, "mine a b;c");  // one argument, never read by a shell

    // With the folder gone from the path the same launch cannot start: start() answers null with a
    // reason, and run() has no result at all, not a failing exit status.
    launch.searchPath = "/usr/bin:/bin";
    std::string error;
    EXPECT_EQ(hostPrograms()->start(launch, &error), nullptr);
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(hostPrograms()->run(launch));
}

TEST(ProgramsTest, OutputGoesToAGivenDescriptor) {
    mm::testing::TempFolder dir;
    const std::string file = dir / "out";
    UniqueFd fd(::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    ASSERT_TRUE(fd);
    auto launch = shellLine("printf to-file; printf noise >&2");
    launch.output = OutputTarget::Descriptor;
    launch.outputDescriptor = fd.get();
    const auto result = hostPrograms()->run(launch);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->exitStatus, 0);
    // Output sent to a descriptor is not collected as well, and the error text reaches neither
    // place.
    EXPECT_EQ(result->output, "");
    std::stringstream written;
    written << std::ifstream(file).rdbuf();
    EXPECT_EQ(written.str(), "to-file");
}

// A stop from another thread, or a time limit, ends a program that would run for a long time; one that
// ignores SIGTERM is killed once its grace is over.
TEST(ProgramsTest, StopsAndLimitsEndALongProgram) {
    // With exec, sleep takes the shell's place, so the signal reaches the long-lived process
    // itself.
    struct Case {
        const char* name;
        const char* line;
        bool stopFromAnotherThread;
    } cases[] = {
        {"stop", "echo ready; exec sleep 600", true},
        {"stop ignoring SIGTERM", "trap '' TERM; echo ready; while :; do sleep 1; done", true},
        {"time limit", "echo ready; exec sleep 600", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto launch = shellLine(c.line);
        launch.terminateGrace = std::chrono::milliseconds(0);
        // A limit of zero is already spent, not absent. The program may end before it prints, so
        // this case does not wait for "ready".
        if (!c.stopFromAnotherThread) launch.timeLimit = std::chrono::milliseconds(0);
        std::stop_source stop;
        std::latch ready(1);
        std::optional<ProgramResult> result;
        std::jthread runner([&] {
            result = hostPrograms()->run(launch, stop.get_token(), [&](std::string_view chunk) {
                if (chunk.find("ready") != std::string_view::npos) ready.count_down();
            });
        });
        if (c.stopFromAnotherThread) {
            // The trap is set before "ready" is printed, so the stop cannot arrive before SIGTERM
            // is ignored.
            ready.wait();
            stop.request_stop();
        }
        // The runner writes `result`, so it may be read only after the join.
        runner.join();
        ASSERT_TRUE(result);
        EXPECT_EQ(result->exitStatus, -1);
    }
}

}  // namespace
}  // namespace mm::platform
