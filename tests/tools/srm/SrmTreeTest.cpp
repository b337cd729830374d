// Folders, links, rights and failures: what srm removes, what it leaves, and what it says.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include "support/DeepChain.h"
#include "support/OrdinaryUser.h"
#include "support/TempFolder.h"
#include "tools/srm/SrmRun.h"

namespace mm::srm {
namespace {

using mm::testing::TempFolder;
using testing::exists;
using testing::runSrm;
using testing::slurp;

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::stringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// Gives the index of the first exact match, or all.size() when there is none, so an absent line
// ranks after those present.
size_t lineOf(const std::vector<std::string>& all, const std::string& line) {
    return static_cast<size_t>(std::find(all.begin(), all.end(), line) - all.begin());
}

TEST(SrmTree, LinksAreRemovedNeverFollowedAtTheTopAndBelowAFolder) {
    TempFolder temp;
    const std::string target = temp.write("outside/keep.txt", "precious");
    temp.write("outside/inner/also.txt", "precious too");
    temp.write("chosen/file.txt", "to erase");
    // The links below the folder lead to a file, to a folder and to nowhere. The first two point
    // outside chosen, so following them would damage the texts compared at the end.
    temp.link(target, "chosen/to-file");
    temp.link(temp / "outside/inner", "chosen/sub/to-folder");
    temp.link(temp / "nowhere", "chosen/dangling");
    const std::string topLink = temp.link(target, "top-link");

    const auto result = runSrm({"-fsvrz", temp / "chosen", topLink}, temp.path());
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_FALSE(exists(temp / "chosen"));
    EXPECT_FALSE(exists(topLink));
    EXPECT_EQ(slurp(target), "precious");
    EXPECT_EQ(slurp(temp / "outside/inner/also.txt"), "precious too");
    // A link is removed in one step: no pass is written through it.
    EXPECT_EQ(result.out.find(topLink + ": pass"), std::string::npos);
}

TEST(SrmTree, AFolderIsErasedDeepestFirst) {
    TempFolder temp;
    temp.write("top/a/b/c/deep.txt", "1");
    temp.write("top/a/mid.txt", "2");
    temp.write("top/a/b/other.txt", "3");
    temp.folder("top/empty");
    temp.file("top/zero-length", 0);

    const auto result = runSrm({"-fsvrz", temp / "top"}, temp.path());
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_FALSE(exists(temp / "top"));
    const auto said = lines(result.out);
    auto removed = [&](const std::string& relative) { return lineOf(said, temp / relative + ": removed"); };
    // Every folder goes after everything below it.
    const std::vector<std::pair<std::string, std::vector<std::string>>> below = {
        {"top/a/b/c", {"top/a/b/c/deep.txt"}},
        {"top/a/b", {"top/a/b/c", "top/a/b/other.txt"}},
        {"top/a", {"top/a/b", "top/a/mid.txt"}},
        {"top", {"top/a", "top/empty", "top/zero-length"}},
    };
    for (const auto& [folder, inside] : below) {
        // An unreported folder yields said.size() and stops the test here. An unreported entry
        // yields the same value and fails the comparison below, since the folder's index is
        // smaller.
        ASSERT_LT(removed(folder), said.size()) << folder << " not reported removed";
        for (const auto& entry : inside) EXPECT_LT(removed(entry), removed(folder)) << entry << " before " << folder;
    }
}

TEST(SrmTree, FailuresAreReportedAndChangeTheExitStatus) {
    TempFolder temp;
    const std::string good = temp.write("good", "data");
    const std::string folder = temp.write("folder/inside", "data");
    // The missing path comes first, so the loss of good shows that the run goes on after a
    // failure. Without r the folder is the second failure, which makes two error lines in argument
    // order.
    const auto result = runSrm({"-fsvz", temp / "missing", good, temp / "folder"}, temp.path());
    EXPECT_EQ(result.status, 1);
    EXPECT_FALSE(exists(good)) << "the paths after a failure are still erased";
    EXPECT_EQ(slurp(folder), "data") << "a folder is erased only with -r";
    const auto errors = lines(result.err);
    ASSERT_EQ(errors.size(), 2u) << result.err;
    // rfind with position 0 matches only at the start: program name and path are fixed, the reason
    // after them is left open.
    EXPECT_EQ(errors[0].rfind("srm: " + temp / "missing" + ": ", 0), 0u) << errors[0];
    EXPECT_EQ(errors[1].rfind("srm: " + temp / "folder" + ": ", 0), 0u) << errors[1];
    // Status 1 and not 64: the options are understood, but this path must not be erased.
    EXPECT_EQ(runSrm({"-fs", "/"}, temp.path()).status, 1);
}

TEST(SrmTree, NamesThatAreNotUtf8AndAChainDeeperThanAPathMayBeLong) {
    TempFolder temp;
    const std::string odd = temp / "odd\xff\xfe";
    // 0xff and 0xfe cannot occur in UTF-8, and 0xe9 and 0xc3 here lack the continuation bytes they
    // call for.
    temp.write("odd\xff\xfe/na\xe9me.bin", std::string(5000, 'x'));
    temp.write("odd\xff\xfe/\xc3(/x", "y");
    const std::string chain = temp.folder("chain");
    // A path beyond the system's length limit cannot be passed to one call, so srm has to work
    // down such a chain in shorter steps.
    mm::testing::makeDeepChain(chain, mm::testing::kPastPathLimit, "d", 3000);

    const auto result = runSrm({"-fsrz", odd, chain}, temp.path());
    EXPECT_EQ(result.status, 0) << result.err.substr(0, 500);
    EXPECT_FALSE(exists(odd));
    EXPECT_FALSE(exists(chain));
}

// As an ordinary user: a read-only file of one's own is erased; a file whose folder is read-only, and a
// file of another user, are left untouched and reported.
TEST(SrmTree, RightsAsAnOrdinaryUser) {
    TempFolder temp;
    const std::string home = temp.folder("home");
    const std::string readOnly = temp.write("home/read-only.txt", "mine");
    const std::string locked = temp.write("home/locked/inside.txt", "kept");
    const std::string foreign = temp.write("home/foreign.txt", "root's");
    // These calls need root. foreign is not in the list and keeps its owner, while home goes to
    // the ordinary user, who can then create and remove names in it.
    for (const auto& p : {temp.path(), home, readOnly, temp / "home/locked", locked}) {
        ASSERT_EQ(::chown(p.c_str(), mm::testing::kNobody, mm::testing::kNobody), 0);
    }
    ::chmod(temp.path().c_str(), 0755);
    ::chmod(readOnly.c_str(), 0444);
    ::chmod((temp / "home/locked").c_str(), 0555);
    ::chmod(foreign.c_str(), 0644);

    struct Case {
        std::string path;
        int status;
        bool gone;
        std::string content;
    };
    // The user may write to inside.txt but not take its name out of the 0555 folder, and may take
    // foreign.txt out of home but not write to it. Both must stay whole, so having one of the two
    // rights is not enough for srm to begin.
    const std::vector<Case> cases = {
        {readOnly, 0, true, ""},
        {locked, 1, false, "kept"},
        {foreign, 1, false, "root's"},
        {temp / "home/locked", 1, false, "kept"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const auto outcome = mm::testing::runAsOrdinaryUser([&]() -> std::string {
            // home serves as scratch because the ordinary user owns it and runSrm must create its
            // output files there.
            const auto r = runSrm({"-fsvrz", c.path}, home);
            if (r.status != c.status) return "exit " + std::to_string(r.status) + ": " + r.err;
            if (c.status != 0 && r.err.find("srm: ") != 0) return "no failure line: " + r.err;
            return "";
        });
        if (!outcome) GTEST_SKIP() << "cannot run as an ordinary user here";
        EXPECT_EQ(*outcome, "");
        EXPECT_EQ(exists(c.path), !c.gone);
        if (!c.gone && c.content.size()) {
            const std::string file = c.path == temp / "home/locked" ? locked : c.path;
            EXPECT_EQ(slurp(file), c.content) << "a file that could not be removed was overwritten";
        }
    }
}

// Differs from 0 and from the failure codes 10 to 14, so the parent can skip the test instead of
// failing it.
constexpr int kCannotMount = 77;

// In a child with its own mount table: a file system mounted inside the folder is not entered.
int eraseAroundAMount(const std::string& folder) {
    // The order matters: first an own mount table, then private propagation, and only then the
    // tmpfs, which otherwise could show up in the rest of the system. srm inherits this table and
    // so sees the mount, which goes away with the last process using the table.
    if (::unshare(CLONE_NEWNS) != 0) return kCannotMount;
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return kCannotMount;
    if (::mount("none", (folder + "/mounted").c_str(), "tmpfs", 0, nullptr) != 0) return kCannotMount;
    const std::string kept = folder + "/mounted/kept.txt";
    FILE* f = std::fopen(kept.c_str(), "w");
    if (!f) return 10;
    std::fputs("on another volume", f);
    std::fclose(f);
    const auto result = runSrm({"-fsvrz", folder}, "/tmp");
    // Leaving the mounted folder counts as a failure, yet plain.txt beside it must still be
    // erased, as code 14 checks.
    if (result.status != 1) return 11;
    if (result.err.find(folder + "/mounted: on another file system") == std::string::npos) return 12;
    if (slurp(kept) != "on another volume") return 13;
    if (exists(folder + "/plain.txt")) return 14;
    return 0;
}

TEST(SrmTree, AnotherMountedFileSystemIsNotEntered) {
    TempFolder temp;
    temp.folder("chosen/mounted");
    temp.write("chosen/plain.txt", "erase me");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // _exit ends the child without running destructors or exit handlers, so the cleanup of temp
    // stays with the parent. The exit code carries the result, because a failed gtest check in the
    // child would not reach the parent.
    if (child == 0) ::_exit(eraseAroundAMount(temp / "chosen"));
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == kCannotMount) GTEST_SKIP() << "no right to mount here";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "10 no file, 11 exit status, 12 no report, 13 entered, 14 rest kept";
}

}  // namespace
}  // namespace mm::srm
