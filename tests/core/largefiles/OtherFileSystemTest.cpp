#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/largefiles/TreeFixture.h"

namespace mm {
namespace {

using testing::TreeFixture;

constexpr int kCannotMount = 77;

// In a child with its own mount table (nothing leaks if it dies): a process view mounted inside the
// chosen folder shows as an empty folder, while the rest of the folder is measured as usual.
int scanWithProcessViewInside(const std::string& folder) {
    if (::unshare(CLONE_NEWNS) != 0) return kCannotMount;
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return kCannotMount;
    if (::mount("proc", (folder + "/view").c_str(), "proc", 0, nullptr) != 0) return kCannotMount;
    auto root = testing::scan(folder, 2);
    FileNode* view = testing::child(root->top(), "view");
    FileNode* data = testing::child(root->top(), "data");
    if (!view || !data) return 1;
    if (!testing::ordered(*view).empty() || view->size != 0) return 2;
    if (data->size != 1234 || root->top().size != 1234) return 3;
    if (root->getProgress() < 100) return 4;
    return 0;
}

TEST(OtherFileSystems, KernelViewsAreNotEntered) {
    TreeFixture tree;
    tree.folder("view");
    tree.file("data", 1234);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) ::_exit(scanWithProcessViewInside(tree.path()));
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == kCannotMount) GTEST_SKIP() << "no right to mount here";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1 missing, 2 entered, 3 wrong sizes, 4 unfinished";
}

}  // namespace
}  // namespace mm
