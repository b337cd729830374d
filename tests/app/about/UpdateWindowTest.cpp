#include <gtest/gtest.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QLabel>
#include <QTest>
#include <chrono>

#include "app/about/TCPreferenceWindowController.h"
#include "app/about/UpdateWindowController.h"
#include "app/shell/QtMainQueue.h"
#include "core/common/PropertyList.h"
#include "platform/Network.h"
#include "platform/Resources.h"
#include "platform/fake/FakeUserDefaults.h"
#include "platform/fake/FakeWorkspace.h"
#include "support/LoopbackServer.h"
#include "support/TempFolder.h"

namespace mm::app::testing {
namespace {

using View = UpdateWindowController::View;
using mm::testing::LoopbackServer;

// A private product information file whose home page and version description live at `homePage` and
// `description`, with local build 120; the pictures come from the build.
class UpdateWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder_ = temp_.path();
        ASSERT_EQ(symlink(MM_BIN_DIR "/resources/images", (folder_ + "/images").c_str()), 0);
        platform::setResourcesFolderOverride(folder_);
        dispatch::installMainQueue(std::make_shared<QtMainQueue>(QCoreApplication::instance()));
        platform::installHostNetwork();  // the loopback server is asked for real
    }
    void TearDown() override {
        platform::setNetwork(nullptr);
        platform::setResourcesFolderOverride("");
        dispatch::installMainQueue(nullptr);
    }

    void writeProductInfo(const std::string& homePage, const std::string& description) {
        const plist::Dictionary links{{"IniURL", plist::Value(description)},
                                      {"UpdateURL", plist::Value("x")},
                                      {"AboutURL", plist::Value("about")}};
        const plist::Dictionary info{{"VersionCheck", plist::Value(120)},
                                     {"HomePageURL", plist::Value(homePage)},
                                     {"en", plist::Value(links)}};
        ASSERT_TRUE(plist::writeFile(folder_ + "/StringMessage.plist", plist::Value(info)));
    }

    // Waits (running the event loop) until the window leaves the checking view.
    static bool waitForResult(const UpdateWindowController& window, std::chrono::milliseconds limit) {
        return QTest::qWaitFor([&] { return window.currentView() != View::checkProgressView; },
                               static_cast<int>(limit.count()));
    }

    mm::testing::TempFolder temp_;
    std::string folder_;
    platform::ScopedFakeUserDefaults defaults_;  // "en" is the preferred language
};

constexpr const char* kLongChange =
    "垃圾扫描速度提升一倍，并且支持更多的应用程序缓存位置，清理之前可以逐项查看每一个文件的大小和位置。";

std::string description(int64_t build, const plist::Dictionary& changes = {}) {
    plist::Dictionary d = changes;
    d["VersionCheck"] = plist::Value(build);
    d["Version"] = plist::Value("2.0.1");
    return plist::toXml(plist::Value(d));
}

TEST_F(UpdateWindowTest, SameBuildShowsUpToDate) {
    LoopbackServer server({{"/", "home"}, {"/version.plist", description(120)}});
    writeProductInfo(server.url("/"), server.url("/version.plist"));
    UpdateWindowController window;
    EXPECT_EQ(window.currentView(), View::checkProgressView);
    ASSERT_TRUE(waitForResult(window, std::chrono::seconds(10)));
    EXPECT_EQ(window.currentView(), View::noUpdateView);
}

TEST_F(UpdateWindowTest, NewerBuildShowsItsChangesInOrder) {
    LoopbackServer server({{"/", "home"},
                           {"/version.plist", description(121, {{"2", plist::Value(kLongChange)},
                                                                {"1", plist::Value("全新的界面")}})}});
    writeProductInfo(server.url("/"), server.url("/version.plist"));
    UpdateWindowController window;
    ASSERT_TRUE(waitForResult(window, std::chrono::seconds(10)));
    ASSERT_EQ(window.currentView(), View::haveUpdateView);
    EXPECT_EQ(window.versionLabel()->text(), QString("新版本2.0.1:"));
    EXPECT_EQ(window.titleLable()->text(), QString("2.0.1已经发布。"));
    QStringList lines;
    for (QLabel* label : window.changeLabels()) lines << label->text();
    EXPECT_EQ(lines, QStringList({"1.全新的界面", QString("2.") + kLongChange}));
    EXPECT_EQ(window.changeLabels().at(1)->toolTip(), QString(kLongChange));
    // Each line gets the room its wrapped text needs, and no line covers the next.
    int bottom = 0;
    for (QLabel* label : window.changeLabels()) {
        EXPECT_GE(label->height(), label->heightForWidth(label->width())) << label->text().toStdString();
        EXPECT_GE(label->y(), bottom);
        bottom = label->y() + label->height();
    }
}

TEST_F(UpdateWindowTest, AnUnreadableDescriptionCountsAsUpToDate) {
    LoopbackServer server({{"/", "home"}, {"/version.plist", "<html>not a property list</html>"}});
    writeProductInfo(server.url("/"), server.url("/version.plist"));
    UpdateWindowController window;
    ASSERT_TRUE(waitForResult(window, std::chrono::seconds(10)));
    EXPECT_EQ(window.currentView(), View::noUpdateView);
}

TEST_F(UpdateWindowTest, NoConnectionShowsTheNoNetworkViewWithinAboutFiveSeconds) {
    struct Case {
        const char* name;
        bool silent;  // the server takes the connection and never answers
    };
    for (const Case& c : {Case{"refused", false}, Case{"no answer", true}}) {
        LoopbackServer silent({}, LoopbackServer::Mode::Silent);
        const std::string home = c.silent ? silent.url("/") : LoopbackServer::refusedUrl("/");
        writeProductInfo(home, home);
        const auto start = std::chrono::steady_clock::now();
        UpdateWindowController window;
        ASSERT_TRUE(waitForResult(window, std::chrono::seconds(8))) << c.name;
        EXPECT_EQ(window.currentView(), View::noNetworkView) << c.name;
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(6500)) << c.name;
    }
}

}  // namespace
}  // namespace mm::app::testing

namespace mm::app::testing {
namespace {

TEST_F(UpdateWindowTest, ButtonsOpenTheDownloadAndProductPages) {
    platform::ScopedFakeWorkspace workspace;
    writeProductInfo(LoopbackServer::refusedUrl("/"), "unused");
    UpdateWindowController window;
    window.updateClickHereAction();
    TCPreferenceWindowController about;
    about.aboutButtonAction();
    EXPECT_EQ(workspace->openedURLs(), (std::vector<std::string>{"x", "about"}));
    ASSERT_TRUE(waitForResult(window, std::chrono::seconds(8)));  // let the check end before the window goes
}

}  // namespace
}  // namespace mm::app::testing
