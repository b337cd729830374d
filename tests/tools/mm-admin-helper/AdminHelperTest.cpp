// The host authority and its privileged helper, with the helper started the way pkexec starts it but
// without the consent dialog.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "core/removal/FileHelpers.h"
#include "core/removal/MountNamespace.h"
#include "platform/linux/LinuxAdminAuthority.h"

namespace mm {
namespace {

using testing::exists;
using testing::TempFolder;
using testing::writeFile;

const std::string kHelper = std::string(MM_BIN_DIR) + "/resources/mm-admin-helper";

// What pkexec does once the administrator has agreed: run the helper as root, naming the asking user.
std::vector<std::string> asPkexecWould(uid_t caller = ::getuid()) {
    return {"env", "PKEXEC_UID=" + std::to_string(caller)};
}

TEST(AdminHelperTest, OneSessionServesManyRemovalsJudgedByOutcome) {
    if (::geteuid() != 0) GTEST_SKIP() << "the helper serves only as root";
    TempFolder dir;
    const std::string odd = dir / "a b;'\"\n\xff";
    writeFile(odd + "/inner", 5);
    writeFile(dir / "x", 1);
    writeFile(dir / "real/keep", 1);
    std::filesystem::create_directory_symlink(dir / "real", dir / "link");
    writeFile(dir / "file", 1);

    platform::LinuxAdminAuthority authority(asPkexecWould(), kHelper);
    platform::ConsentResult consent = authority.requestConsent();
    ASSERT_TRUE(consent.session) << consent.status;
    auto& session = *consent.session;
    struct Case {
        std::string path;
        bool removed;
    } cases[] = {
        {odd, true},
        {dir / "gone", true},        // already gone counts as removed
        {dir / "link/keep", false},  // a link in the path is never followed
        {dir / "file/under", false},
        {"relative/path", false},
        {"/" + std::string(1u << 20, 'a'), false},  // longer than a request may be: the session stays
        {dir / "link", true},                       // the link itself goes, not its target
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.substr(0, 200));
        std::string error;
        EXPECT_EQ(session.removeItem(c.path, &error), c.removed) << error;
        if (!c.removed) {
            EXPECT_FALSE(error.empty());
        }
    }
    EXPECT_FALSE(exists(odd));
    EXPECT_TRUE(exists(dir / "x"));
    EXPECT_TRUE(exists(dir / "real/keep"));
    EXPECT_TRUE(session.isAlive());
}

TEST(AdminHelperTest, AnItemHoldingAnotherMountIsRefusedUntouched) {
    TempFolder dir;
    auto result = testing::runWithOwnMounts([&]() -> std::string {
        writeFile(dir / "outside/precious", 3);
        writeFile(dir / "item/own", 1);
        std::filesystem::create_directories(dir / "item/inner/mounted");
        if (!testing::bindMount(dir / "outside", dir / "item/inner/mounted")) return testing::kMountRefused;
        platform::LinuxAdminAuthority authority(asPkexecWould(), kHelper);
        platform::ConsentResult consent = authority.requestConsent();
        if (!consent.session) return "no session";
        std::string error;
        std::string r;
        if (consent.session->removeItem(dir / "item", &error)) r += "removed; ";
        if (error.empty()) r += "no reason; ";
        if (!exists(dir / "outside/precious") || !exists(dir / "item/own")) r += "touched; ";
        return r;
    });
    if (!result) GTEST_SKIP() << "mounting needs root with CAP_SYS_ADMIN";
    EXPECT_EQ(*result, "");
}

TEST(AdminHelperTest, RefusedOrMissingConsentGivesNoSession) {
    struct Case {
        std::vector<std::string> launcher;
        std::string helper;
    } cases[] = {
        {{"sh", "-c", "exit 126"}, kHelper},  // what pkexec answers when the user dismisses the dialog
        {asPkexecWould(), "/nonexistent/mm-admin-helper"},
        {{"/nonexistent/launcher"}, kHelper},
        // The helper itself refuses unless pkexec started it as root for the program that asked.
        {{}, kHelper},
        {{"env", "PKEXEC_UID="}, kHelper},
        {{"env", "PKEXEC_UID=12x"}, kHelper},
        {asPkexecWould(::getuid() + 1), kHelper},
        {{"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "env", "PKEXEC_UID=65534"}, kHelper},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.launcher.empty() ? c.helper : c.launcher.back());
        platform::LinuxAdminAuthority authority(c.launcher, c.helper);
        platform::ConsentResult consent = authority.requestConsent();
        EXPECT_FALSE(consent.session);
        EXPECT_NE(consent.status, 0);
    }
}

TEST(AdminHelperTest, HelperStartedFromATerminalOrFileDoesNothing) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to be refused for the right reason";
    TempFolder dir;
    writeFile(dir / "item", 1);
    // Right user and rights, but not the pipes of the program that asked: no request is served.
    const std::string item = dir / "item";
    const std::string request = dir / "request";
    {
        std::ofstream out(request, std::ios::binary);
        const char size[4] = {0, 0, 0, static_cast<char>(item.size())};
        out.write(size, 4);
        out << item;
    }
    const std::string command = "PKEXEC_UID=" + std::to_string(::getuid()) + " '" + kHelper + "' < '" +
                                request + "' > '" + dir / "answer" + "' 2>/dev/null";
    const int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 0) << status;
    EXPECT_EQ(std::filesystem::file_size(dir / "answer"), 0u);
    EXPECT_TRUE(exists(item));
}

TEST(AdminHelperTest, ALauncherThatNeverAnswersIsEndedAfterTheBound) {
    // A consent dialog nobody answers (or a launcher that hangs) must not hold a removal for ever.
    platform::LinuxAdminAuthority authority({"sh", "-c", "exec sleep 30", "--"}, kHelper,
                                            std::chrono::milliseconds(200));
    platform::ConsentResult consent = authority.requestConsent();
    EXPECT_FALSE(consent.session);
    EXPECT_EQ(consent.status, ETIMEDOUT);
}

TEST(AdminHelperTest, ASessionWhoseHelperEndedFailsAndSaysSo) {
    TempFolder dir;
    writeFile(dir / "item", 1);
    platform::LinuxAdminAuthority authority({"sh", "-c", "printf R; exit 0"}, kHelper);
    platform::ConsentResult consent = authority.requestConsent();
    ASSERT_TRUE(consent.session);
    std::string error;
    EXPECT_FALSE(consent.session->removeItem(dir / "item", &error));
    EXPECT_FALSE(consent.session->isAlive());
    EXPECT_TRUE(exists(dir / "item"));
}

}  // namespace
}  // namespace mm
