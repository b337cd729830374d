// The command line's manners, shared by every command: help, wrong usage, the form of error messages,
// folders that cannot be read, lossless JSON, and silence unless asked.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "cli/common/RunCli.h"
#include "support/OrdinaryUser.h"
#include "support/TempFolder.h"

namespace mm {
namespace {

using mm::testing::runCli;

TEST(Cli, HelpGoesToStandardOutputAndSucceeds) {
    const std::vector<std::vector<std::string>> asks = {
        {"--help"},
        {"-h"},
        {"help"},
        {"tree-size", "--help"},
        {"junk", "-h"},
        {"junk", "scan", "--help"},
        {"tree", "/nonexistent", "-h"},
        {"duplicates", "--help"},
        {"--verbose", "tree", "--help"},
    };
    for (const auto& args : asks) {
        const auto result = runCli(args);
        EXPECT_EQ(result.exitStatus, 0) << args[0];
        EXPECT_EQ(result.out.rfind("usage: mac-manager-cli ", 0), 0u) << result.out;
        EXPECT_EQ(result.err, "") << args[0];
    }
    EXPECT_NE(runCli({"tree", "--help"}).out.find("tree PATH [--json] [--depth N]"), std::string::npos);
}

TEST(Cli, WrongUsageSaysWhatIsWrong) {
    struct Case {
        std::vector<std::string> args;
        std::string firstLine;  // of standard error; the usage follows
    };
    const Case cases[] = {
        {{}, "usage: mac-manager-cli [--verbose] COMMAND [ARGS]"},
        {{"bogus"}, "mac-manager-cli: unknown command 'bogus'"},
        {{"--bogus"}, "mac-manager-cli: unknown option '--bogus'"},
        {{"tree-size", "--bogus", "/"}, "mac-manager-cli: unknown option '--bogus'"},
        {{"duplicates", "/", "-x"}, "mac-manager-cli: unknown option '-x'"},
        {{"junk", "scan", "--yes!"}, "mac-manager-cli: unknown option '--yes!'"},
        {{"junk", "sweep"}, "mac-manager-cli: unknown junk command 'sweep'"},
        {{"tree", "/", "--depth", "0"}, "mac-manager-cli: --depth takes a positive number, not '0'"},
        {{"tree", "/", "--depth", "-2"}, "mac-manager-cli: --depth takes a positive number, not '-2'"},
        {{"tree", "/", "--depth", "3x"}, "mac-manager-cli: --depth takes a positive number, not '3x'"},
        {{"tree", "/", "--depth"}, "mac-manager-cli: --depth needs a positive number"},
        {{"tree-size"}, "mac-manager-cli: tree-size needs a PATH"},
    };
    for (const auto& c : cases) {
        const auto result = runCli(c.args);
        const std::string label = c.args.empty() ? "(nothing)" : c.args.back();
        EXPECT_EQ(result.exitStatus, 2) << label;
        EXPECT_EQ(result.out, "") << label;
        EXPECT_EQ(result.err.substr(0, result.err.find('\n')), c.firstLine) << label;
        EXPECT_NE(result.err.find("usage: mac-manager-cli"), std::string::npos) << label;
    }
}

TEST(Cli, PathErrorsReadAlikeInEveryCommand) {
    mm::testing::TempFolder dir;
    const std::string absent = dir / "absent";
    const std::string file = dir.write("file", "x");
    struct Case {
        std::vector<std::string> args;
        std::string err;
    };
    const Case cases[] = {
        {{"tree-size", absent}, "mac-manager-cli: " + absent + ": No such file or directory\n"},
        {{"tree", absent}, "mac-manager-cli: " + absent + ": No such file or directory\n"},
        {{"duplicates", absent}, "mac-manager-cli: " + absent + ": No such file or directory\n"},
        {{"duplicates", file}, "mac-manager-cli: " + file + ": Not a directory\n"},
    };
    for (const auto& c : cases) {
        const auto result = runCli(c.args);
        EXPECT_EQ(result.exitStatus, 1) << c.args[0];
        EXPECT_EQ(result.err, c.err) << c.args[0];
    }
}

// As du does: the folder that cannot be read is named on standard error, everything else is still
// measured and printed, and the exit status tells that something was left out.
TEST(Cli, AnUnreadableFolderIsReportedAndMakesTheStatusOne) {
    mm::testing::TempFolder dir;
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    dir.write("tree/a", std::string(1500, 'a'));
    dir.write("tree/locked/secret", std::string(700, 's'));
    const std::string tree = dir / "tree";
    const std::string locked = dir / "tree/locked";
    ASSERT_EQ(::chmod(locked.c_str(), 0), 0);
    const auto check = [&]() -> std::string {
        for (const std::string command : {"tree-size", "tree", "duplicates"}) {
            const auto result = runCli({command, tree});
            if (result.exitStatus != 1) return command + ": exit status " + std::to_string(result.exitStatus);
            if (command == "tree-size" && result.out != "1500\t" + tree + "\n")
                return "printed " + result.out;
            const std::string shown = command == "tree"         ? "locked"
                                      : command == "duplicates" ? "0 groups"
                                                                : tree;
            if (result.out.find(shown) == std::string::npos) return command + " printed " + result.out;
            // The duplicate search also writes its own start and end lines before it.
            if (!result.err.ends_with("mac-manager-cli: " + locked + ": Permission denied\n") ||
                (command != "duplicates" && result.err.find('\n') + 1 != result.err.size()))
                return command + " said " + result.err;
        }
        return "";
    };
    const auto asOrdinaryUser = mm::testing::runAsOrdinaryUser(check);
    if (!asOrdinaryUser && ::geteuid() == 0)
        GTEST_SKIP() << "root may not take an ordinary user's identity here";
    EXPECT_EQ(asOrdinaryUser ? *asOrdinaryUser : check(), "");
}

// Each byte of a name that is not UTF-8 comes back exact through Python's json.loads and os.fsencode.
TEST(Cli, JsonGivesEveryByteOfAPathBack) {
    mm::testing::TempFolder dir;
    const std::vector<std::string> names = {"plain", "文件", "bad\xff", "cut\xE6\x96", "mixed\xC0\xAF文"};
    std::vector<std::string> paths;
    for (const auto& name : names) paths.push_back(dir.write("t/" + name, "x"));
    const auto run = [&](const std::vector<std::string>& args, const std::string& list) {
        const auto result = runCli(args);
        EXPECT_EQ(result.exitStatus, 0) << args[0];
        const std::string json = dir / "out.json";
        std::ofstream(json) << result.out;
        const std::string script =
            "import json, os, sys; d = json.load(open(sys.argv[1])); print(' '.join(sorted("
            "os.fsencode(n['path']).hex() for n in d['" +
            list + "'])))";
        std::FILE* python = ::popen(("python3 -c \"" + script + "\" " + json).c_str(), "r");
        std::string printed = python ? mm::testing::readAll(::fileno(python)) : "";
        if (python) ::pclose(python);
        return printed;
    };
    std::vector<std::string> expected;
    for (const auto& path : paths) {
        std::string hex;
        for (unsigned char c : path) {
            char two[3];
            std::snprintf(two, sizeof two, "%02x", c);
            hex += two;
        }
        expected.push_back(hex);
    }
    std::sort(expected.begin(), expected.end());
    std::string joined;
    for (const auto& hex : expected) joined += (joined.empty() ? "" : " ") + hex;
    std::vector<std::string> sizeArgs{"tree-size", "--json"};
    sizeArgs.insert(sizeArgs.end(), paths.begin(), paths.end());
    EXPECT_EQ(run(sizeArgs, "sizes"), joined + "\n");
    EXPECT_EQ(run({"tree", dir / "t", "--json"}, "nodes"), joined + "\n");
}

// What the sample script prints (its standard output) and its exit status.
std::pair<std::string, int> makeSampleHome(const std::string& folder) {
    std::FILE* made = ::popen(
        ("bash " MM_SOURCE_DIR "/scripts/make-sample-home.sh " + folder + " 2>/dev/null").c_str(), "r");
    if (!made) return {"", -1};
    std::string printed = mm::testing::readAll(::fileno(made));
    const int status = ::pclose(made);
    return {printed, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

// The README's commands build on the sample script: asked again for the same folder it answers the same
// environment; for a folder holding anything else it fails and prints nothing, so `$(...) &&` stops.
TEST(Cli, TheSampleHomeIsMadeOnceAndAnsweredAgain) {
    mm::testing::TempFolder dir;
    const auto first = makeSampleHome(dir / "sample");
    EXPECT_EQ(first.second, 0);
    EXPECT_EQ(first.first, "MM_ROOT=" + dir.path() + "/sample/root HOME=" + dir.path() +
                               "/sample/home/sample USER=sample\n");
    std::filesystem::remove_all(dir / "sample/home/sample/Library/Caches");  // as a clean would
    EXPECT_EQ(makeSampleHome(dir / "sample"), first);
    dir.write("other/notes.txt", "mine");
    EXPECT_EQ(makeSampleHome(dir / "other"), std::make_pair(std::string(), 1));
}

// Nothing on standard error unless asked: no progress off a terminal, no log line per entry.
TEST(Cli, QuietByDefault) {
    mm::testing::TempFolder dir;
    for (int i = 0; i < 20; ++i)
        dir.write("t/sub" + std::to_string(i % 4) + "/f" + std::to_string(i), "same");
    const auto [environment, made] = makeSampleHome(dir / "sample");
    ASSERT_EQ(made, 0);
    std::vector<std::string> sampleEnvironment;
    for (size_t at = 0; at < environment.size();) {
        const size_t end = environment.find_first_of(" \n", at);
        if (end > at) sampleEnvironment.push_back(environment.substr(at, end - at));
        at = end == std::string::npos ? environment.size() : end + 1;
    }
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> environment;
    };
    const Case cases[] = {
        {{"tree-size", dir / "t"}, {}},
        {{"tree", dir / "t", "--json"}, {}},
        {{"junk", "scan", "--json"}, sampleEnvironment},
    };
    for (const auto& c : cases) {
        const auto result = runCli(c.args, c.environment);
        EXPECT_EQ(result.exitStatus, 0) << c.args[0];
        EXPECT_NE(result.out, "") << c.args[0];
        EXPECT_EQ(result.err, "") << c.args[0];
    }
    // A search says what it searched and how it ended, but names a file only when asked (--verbose, before
    // the command or among its arguments).
    const auto fileLines = [](const std::string& err) {
        size_t lines = 0;
        for (size_t at = err.find("file:"); at != std::string::npos; at = err.find("file:", at + 1)) ++lines;
        return lines;
    };
    EXPECT_EQ(fileLines(runCli({"duplicates", dir / "t"}).err), 0u);
    EXPECT_EQ(fileLines(runCli({"--verbose", "duplicates", dir / "t"}).err), 20u);
    EXPECT_EQ(fileLines(runCli({"duplicates", "--verbose", dir / "t"}).err), 20u);
    // --verbose belongs to the program, before the command or among its arguments.
    const auto plain = runCli({"tree-size", dir / "t"});
    EXPECT_EQ(runCli({"--verbose", "tree-size", dir / "t"}).out, plain.out);
    EXPECT_EQ(runCli({"tree-size", "--verbose", dir / "t"}).out, plain.out);
}

}  // namespace
}  // namespace mm
