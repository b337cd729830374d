// The inventory walks: what counts as a bundle in each group, where the walk goes and where it does not.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "core/uninstall/BundleScan.h"
#include "core/uninstall/UninstallFixture.h"
#include "support/OrdinaryUser.h"

namespace mm {
namespace {

using testing::UninstallFixture;

// Paths are kept in the order in which the walk hands them over, so the comparisons below check
// order as well as content. A walk does not measure, which is why each record must still carry the
// "0KB" text.
std::vector<std::string> scanned(int group) {
    std::vector<std::string> out;
    scanGroup(group, [&](AMAppItemRef item) {
        EXPECT_EQ(item->size, "0KB");
        out.push_back(item->path);
    });
    return out;
}

TEST(BundleScan, ApplicationsAtEveryDepthButNeverInsideABundle) {
    UninstallFixture fx;
    const auto info = [](const char* id) { return UninstallFixture::appInfo("x", id); };
    // B is made before A on purpose: the walk lists A first, so its order cannot come from the
    // order of creation.
    const std::string b = UninstallFixture::bundle(fx.root("Applications/B.app"), info("com.b"));
    const std::string a = UninstallFixture::bundle(fx.root("Applications/A.app"), info("com.a"));
    const std::string util =
        UninstallFixture::bundle(fx.root("Applications/Utilities/Tool.app"), info("com.t"));
    const std::string mine = UninstallFixture::bundle(fx.home("Applications/Mine.app"), info("com.mine"));
    const std::string dev =
        UninstallFixture::bundle(fx.root("Developer/Applications/Dev.app"), info("com.dev"));
    // Inside a bundle, even a bundle is not listed; a system application is left out.
    UninstallFixture::bundle(a + "/Contents/Helpers/Helper.app", info("com.a.helper"));
    UninstallFixture::bundle(fx.root("Applications/Safari.app"), info("com.apple.Safari"));
    // Not applications: a file with the extension, a link to a bundle, a link to a folder of them,
    // "app" in another case.
    testing::fileAt(fx.root("Applications/Fake.app"), 10);
    // Dev.app is already found through its own search folder. Following this link or the next
    // would list it a second time, and a removal could then meet the same bundle twice.
    testing::linkAt(dev, fx.root("Applications/Linked.app"));
    testing::linkAt(fx.root("Developer/Applications"), fx.root("Applications/Linked Folder"));
    UninstallFixture::bundle(fx.root("Applications/Upper.APP"), info("com.upper"));
    // The search folders come one after another: the home folder's, the shared one, then the
    // developer one. Within the shared folder the order is by name, so Utilities with Tool.app
    // follows A and B.
    EXPECT_EQ(scanned(kApplications), (std::vector<std::string>{mine, a, b, util, dev}));
}

TEST(BundleScan, WidgetsAndPluginsKeepSystemOnes) {
    UninstallFixture fx;
    // Every bundle here has a com.apple identifier, which would keep it out of the applications
    // group.
    const auto info = UninstallFixture::appInfo("x", "com.apple.widget");
    const std::string clock = UninstallFixture::bundle(fx.home("Library/Widgets/Clock.wdgt"), info);
    const std::string nested = UninstallFixture::bundle(fx.root("Library/Widgets/More/Weather.wdgt"), info);
    // The list doubles as the expected order, which follows the search folders and not their
    // names: Spotlight comes ahead of Screen Savers. What counts depends on the folder: an .app is
    // a plug-in under Screen Savers or Input Methods, and the .safariextz is a plain file.
    const std::vector<std::string> plugins = {
        UninstallFixture::bundle(fx.home("Library/Spotlight/Text.mdimporter"), info),
        UninstallFixture::bundle(fx.home("Library/Screen Savers/Stars.app"), info),
        UninstallFixture::bundle(fx.home("Library/QuickLook/Code.qlgenerator"), info),
        UninstallFixture::bundle(fx.root("Library/Internet Plug-Ins/Flash.plugin"), info),
        UninstallFixture::bundle(fx.root("Library/Internet Plug-Ins/Java.webplugin"), info),
        testing::fileAt(fx.root("Library/Safari/Blocker.safariextz"), 30),
        UninstallFixture::bundle(fx.root("Library/Input Methods/Pinyin.app"), info),
    };
    // Inner.plugin has an extension that counts but lies inside a bundle, and the walk does not go
    // in there.
    UninstallFixture::bundle(fx.home("Library/Spotlight/Text.mdimporter/Contents/Inner.plugin"), info);
    testing::fileAt(fx.home("Library/QuickLook/readme.txt"), 3);
    EXPECT_EQ(scanned(kWidgets), (std::vector<std::string>{clock, nested}));
    EXPECT_EQ(scanned(kPlugins), plugins);
}

// Permission bits do not hold back root, so the scan runs as an ordinary user. The temporary
// folder is opened up first so that this user can enter it, and Locked gets its rights back at the
// end so that it can be cleaned up.
TEST(BundleScan, AnUnreadableFolderIsSkippedAndTheRestListed) {
    UninstallFixture fx;
    ::chmod(fx.dir.path().c_str(), 0755);
    const std::string a =
        UninstallFixture::bundle(fx.root("Applications/A.app"), UninstallFixture::appInfo("A", "com.a"));
    UninstallFixture::bundle(fx.root("Applications/Locked/B.app"), UninstallFixture::appInfo("B", "com.b"));
    ::chmod(fx.root("Applications/Locked").c_str(), 0);
    // The function reports by text: empty when exactly A.app was found, otherwise how many were.
    // No result at all means that the change of user was not possible, and the test is skipped.
    auto result = testing::runAsOrdinaryUser([&] {
        const auto found = scanned(kApplications);
        return found == std::vector<std::string>{a} ? std::string() : "found " + std::to_string(found.size());
    });
    ::chmod(fx.root("Applications/Locked").c_str(), 0755);
    if (!result) GTEST_SKIP() << "cannot run as an ordinary user here";
    EXPECT_EQ(*result, "");
}

TEST(BundleScan, MissingAndStoppedYieldNothing) {
    UninstallFixture fx;
    // Nothing has been installed yet, and that is an empty result and not an error.
    EXPECT_TRUE(scanned(kApplications).empty());
    UninstallFixture::bundle(fx.root("Applications/A.app"), UninstallFixture::appInfo("A", "com.a"));
    std::stop_source stop;
    // The stop is requested before the walk begins, so not even A.app, which an ordinary walk
    // would list, may be handed over.
    stop.request_stop();
    int count = 0;
    scanGroup(
        kApplications, [&](AMAppItemRef) { ++count; }, stop.get_token());
    EXPECT_EQ(count, 0);
}

TEST(BundleScan, SearchPathsAreTheCommonFolderLists) {
    UninstallFixture fx;
    // The counts here and below tie the test to the folder lists: a folder added or taken away has
    // to be matched here.
    EXPECT_EQ(searchPaths(kApplications).size(), 4u);
    EXPECT_EQ(searchPaths(kWidgets).front(), fx.home("Library/Widgets"));
    EXPECT_EQ(searchPaths(kPlugins).size(), 22u);
    // A group number that does not exist gives an empty list, so a scan of it has nowhere to go.
    EXPECT_TRUE(searchPaths(7).empty());
}

}  // namespace
}  // namespace mm
