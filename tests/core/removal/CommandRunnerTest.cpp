/*
 * Runs shell lines and program commands through ExecCommand and its four siblings, then reads the
 * file each leaves in the temporary folder. A call returns the path of that file, whose name is
 * fixed per function, so what matters throughout is that an earlier call's output is never
 * mistaken for the present one. The fixture gives each test a private folder; the test for a
 * shared folder replaces it with one of its own. The last test checks that program arguments
 * bypass the shell.
 */
#include "core/removal/CommandRunner.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "core/common/PropertyList.h"
#include "core/removal/FileHelpers.h"
#include "platform/fake/FakeEnvironment.h"

namespace mm {
namespace {

using testing::exists;
using testing::TempFolder;

// A missing file reads as "" just like an empty one, so tests that care about the difference also
// call exists().
std::string contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct RunnerTest : ::testing::Test {
    RunnerTest() {
        // The blank is deliberate: a path put unquoted into a shell line would fall apart into two
        // words.
        env->tmp = tmp.path() + "/with blank";
        std::filesystem::create_directories(env->tmp);
        ::chmod(env->tmp.c_str(), 0700);  // ours alone, whatever the umask: the files go straight in
    }
    TempFolder tmp;
    platform::ScopedFakeEnvironment env;
};

TEST_F(RunnerTest, EachMemberWritesItsOwnFile) {
    using Line = std::optional<std::string> (*)(const char*);
    // ExecCommand also takes a ProgramCommand; this pointer type selects the overload for a shell
    // line.
    const std::pair<Line, const char*> members[] = {
        {ExecCommand, "KwellTray.plist"},
        {eraserExecCommand, "eraserVolumeTemp.plist"},
        {aepairExecCommand, "ZentrixRepairTemp.plist"},
        {changeNameExecCommand, "ZentrixChangeNameTemp.plist"},
        {AeraserExecCommand, "ReMoveTrashTemp.plist"},
    };
    for (const auto& [run, file] : members) {
        SCOPED_TRACE(file);
        auto path =
            run("printf '<plist version=\"1.0\"><dict><key>k</key><string>%s</string></dict></plist>' ok");
        ASSERT_TRUE(path);
        EXPECT_EQ(*path, env->tmp + "/" + file);
        auto value = plist::readFile(*path);
        ASSERT_TRUE(value);
        ASSERT_TRUE(value->find("k"));
        EXPECT_EQ(*value->find("k")->asString(), "ok");
    }
}

TEST_F(RunnerTest, AStaleOutputNeverSurvivesANewCall) {
    ASSERT_TRUE(ExecCommand("echo first"));
    struct Case {
        const char* command;
        bool fileExpected;
    } cases[] = {
        {"true", true},                     // writes nothing: an empty file
        {"exit 3", true},                   // fails
        {"/nonexistent/program -x", true},  // does not run; the redirection still makes the file
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        // Written again before each case, so that "first" would show up if the call left the old
        // file in place.
        ASSERT_TRUE(ExecCommand("echo first"));
        auto path = ExecCommand(c.command);
        ASSERT_TRUE(path);
        EXPECT_EQ(exists(*path), c.fileExpected);
        EXPECT_EQ(contents(*path), "");
        EXPECT_FALSE(plist::readFile(*path));  // an empty output reads as nothing
    }
}

TEST_F(RunnerTest, NullCommandRunsNothingAndKeepsTheFile) {
    auto path = ExecCommand("echo kept");
    // The cast selects the shell line overload. No path comes back, and the earlier output stays,
    // unlike with a command that fails.
    EXPECT_FALSE(ExecCommand(static_cast<const char*>(nullptr)));
    EXPECT_EQ(contents(*path), "kept\n");
}

TEST_F(RunnerTest, OverlongLineRunsNothing) {
    ASSERT_TRUE(ExecCommand("echo first"));
    const std::string marker = tmp / "ran";
    // Everything after "#" is a shell comment, so the padding lengthens the line without changing
    // what it would do.
    const std::string command = "touch '" + marker + "' #" + std::string(2100, 'x');
    auto path = ExecCommand(command.c_str());
    ASSERT_TRUE(path);
    // The refused line still removes the old output: the returned path names a file that is not
    // there.
    EXPECT_FALSE(exists(*path));
    EXPECT_FALSE(exists(marker));
    // Just within the limit, it runs.
    const std::string fits = "touch '" + marker + "' #";
    // The command, the path and five more characters add up to 2047, so a longer path leaves less
    // room for the command.
    ExecCommand((fits + std::string(2047 - fits.size() - 3 - path->size() - 2, 'x')).c_str());
    EXPECT_TRUE(exists(marker));
}

// In a temporary folder every user may write to, what another user planted is never read as our
// output, nor is our output sent where they point.
TEST_F(RunnerTest, ASharedTemporaryFolderGetsAFolderOfOurOwn) {
    enum class Plant { Nothing, Link, ForeignFolder };
    for (Plant plant : {Plant::Nothing, Plant::Link, Plant::ForeignFolder}) {
        SCOPED_TRACE(static_cast<int>(plant));
        TempFolder shared;
        ::chmod(shared.path().c_str(), 01777);
        env->tmp = shared.path();
        // The name is predictable from the user number, which is what lets the test occupy it
        // beforehand.
        const std::string ours = shared / ("mac-manager-" + std::to_string(::geteuid()));
        const std::string planted = shared / "planted";
        std::filesystem::create_directories(planted);
        if (plant == Plant::Link) std::filesystem::create_directory_symlink(planted, ours);
        if (plant == Plant::ForeignFolder) {
            std::filesystem::create_directories(ours);
            ::chmod(ours.c_str(), 0777);
        }
        std::ofstream(planted + "/KwellTray.plist") << "planted";
        // With the link this writes the same file as the line above; with nothing planted the
        // folder does not exist and the write quietly fails.
        std::ofstream(ours + "/KwellTray.plist") << "planted";

        auto path = ExecCommand("echo ours");
        ASSERT_TRUE(path);
        EXPECT_EQ(contents(*path), "ours\n");
        const std::string folder = std::filesystem::path(*path).parent_path();
        struct stat st {};
        // lstat and not stat, which would follow a link and report the folder behind it.
        ASSERT_EQ(::lstat(folder.c_str(), &st), 0);
        EXPECT_TRUE(S_ISDIR(st.st_mode));
        EXPECT_EQ(st.st_mode & 077, 0u);
        // Only the start of the name is fixed: when the usual one is taken, another may be used.
        EXPECT_EQ(folder.rfind(shared.path() + "/mac-manager-", 0), 0u) << folder;
        EXPECT_EQ(contents(planted + "/KwellTray.plist"), "planted");
        if (plant == Plant::Nothing) {
            EXPECT_EQ(folder, ours);
        }
    }
}

TEST_F(RunnerTest, ProgramArgumentsReachTheProgramUnchanged) {
    const std::string marker = tmp / "pwned";
    const std::vector<std::string> typed = {"new name", "a;touch " + marker, "$(touch " + marker + ")",
                                            "it's \"quoted\"", "`id`"};
    // The program gets a backslash and an n and makes the line break itself. printf repeats its
    // format for each argument, so every typed string ends up on its own line.
    std::vector<std::string> args = {"%s\\n"};
    args.insert(args.end(), typed.begin(), typed.end());
    ASSERT_TRUE(ExecCommand("echo stale"));
    auto path = ExecCommand(ProgramCommand{"printf", args});
    ASSERT_TRUE(path);
    std::string expected;
    for (const auto& t : typed) expected += t + "\n";
    EXPECT_EQ(contents(*path), expected);
    // Had a shell read the arguments, the ";" or the "$(" would have created this file.
    EXPECT_FALSE(exists(marker));

    ASSERT_TRUE(eraserExecCommand("echo stale"));
    auto missing = eraserExecCommand(ProgramCommand{"/nonexistent/tool", {"x"}});
    ASSERT_TRUE(missing);
    EXPECT_EQ(contents(*missing), "");
}

}  // namespace
}  // namespace mm
