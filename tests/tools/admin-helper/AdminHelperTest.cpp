// The host authority and its privileged helper, with the helper started directly (no consent dialog).
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>

#include "core/removal/FileHelpers.h"
#include "platform/linux/LinuxAdminAuthority.h"

namespace mm {
namespace {

using testing::exists;
using testing::TempFolder;
using testing::writeFile;

// The helper is run from the build's own resources folder, so the test needs that program built
// first.
const std::string kHelper = std::string(MM_BIN_DIR) + "/resources/mm-admin-helper";

TEST(AdminHelperTest, OneSessionServesManyRemovalsJudgedByOutcome) {
    TempFolder dir;
    // The name holds a space, a semicolon, both kinds of quote, a newline and the byte 0xff, which
    // no valid UTF-8 text contains. Removal works only if the path reaches the helper byte for
    // byte, with nothing split or unquoted on the way.
    const std::string odd = dir / "a b;'\"\n\xff";
    writeFile(odd + "/inner", 5);
    writeFile(dir / "x", 1);
    writeFile(dir / "real/keep", 1);
    std::filesystem::create_directory_symlink(dir / "real", dir / "link");
    writeFile(dir / "file", 1);

    platform::LinuxAdminAuthority authority({}, kHelper);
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
        {dir / "link", true},  // the link itself goes, not its target
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        std::string error;
        // A path that was already missing still reports true, so the result says whether the item
        // is gone and not whether this call deleted it.
        EXPECT_EQ(session.removeItem(c.path, &error), c.removed) << error;
        if (!c.removed) {
            EXPECT_FALSE(error.empty());
        }
    }
    EXPECT_FALSE(exists(odd));
    EXPECT_TRUE(exists(dir / "x"));
    EXPECT_TRUE(exists(dir / "real/keep"));
    // The last case was served after three failures in a row, so a removal that fails must leave
    // the session usable for the next one.
    EXPECT_TRUE(session.isAlive());
}

TEST(AdminHelperTest, RefusedOrMissingConsentGivesNoSession) {
    struct Case {
        std::vector<std::string> launcher;
        std::string helper;
    } cases[] = {
        {{"sh", "-c", "exit 126"}, kHelper},  // what pkexec answers when the user dismisses the dialog
        {{}, "/nonexistent/mm-admin-helper"},
        {{"/nonexistent/launcher"}, kHelper},
    };
    for (const auto& c : cases) {
        platform::LinuxAdminAuthority authority(c.launcher, c.helper);
        platform::ConsentResult consent = authority.requestConsent();
        // A failed start has to leave a nonzero status beside the empty session, since callers
        // have only that number to tell them why.
        EXPECT_FALSE(consent.session);
        EXPECT_NE(consent.status, 0);
    }
}

TEST(AdminHelperTest, ASessionWhoseHelperEndedFailsAndSaysSo) {
    TempFolder dir;
    writeFile(dir / "item", 1);
    // The script prints R and exits, and that one byte is enough for requestConsent to hand out a
    // session. The shell takes further arguments as its positional parameters, so the real helper
    // never runs and the first removal meets a process that has ended.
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
