#include <gtest/gtest.h>
#include <unistd.h>

#include <QLabel>
#include <chrono>

#include "app/about/TCPreferenceWindowController.h"
#include "app/about/UpdateCheck.h"
#include "app/about/UpdateWindowController.h"
#include "core/common/Job.h"
#include "core/common/PropertyList.h"
#include "platform/Resources.h"
#include "platform/fake/FakeNetwork.h"
#include "platform/fake/FakeUserDefaults.h"
#include "platform/fake/FakeWorkspace.h"
#include "support/TempFolder.h"

namespace mm::app::testing {
namespace {

using View = UpdateWindowController::View;
using namespace std::chrono_literals;

constexpr const char* kHomePage = "https://home.example/";
constexpr const char* kDescription = "https://home.example/version.plist";

// A private product information file (local build 120) naming the fake network's addresses, the
// pictures from the build, and a main queue the test drains itself.
class UpdateWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder_ = temp_.path();
        ASSERT_EQ(symlink(MM_BIN_DIR "/resources/images", (folder_ + "/images").c_str()), 0);
        platform::setResourcesFolderOverride(folder_);
        dispatch::installMainQueue(queue_);
        const plist::Dictionary links{{"IniURL", plist::Value(kDescription)},
                                      {"UpdateURL", plist::Value("x")},
                                      {"AboutURL", plist::Value("about")}};
        const plist::Dictionary info{{"VersionCheck", plist::Value(120)},
                                     {"HomePageURL", plist::Value(kHomePage)},
                                     {"en", plist::Value(links)}};
        ASSERT_TRUE(plist::writeFile(folder_ + "/StringMessage.plist", plist::Value(info)));
    }
    void TearDown() override {
        platform::setResourcesFolderOverride("");
        dispatch::installMainQueue(nullptr);
    }

    // Lets the check's job end and delivers what it found (the delivery is the event waited for).
    void finishCheck() {
        ASSERT_TRUE(queue_->waitForTask(std::chrono::seconds(30)));
        queue_->drain();
    }

    mm::testing::TempFolder temp_;
    std::string folder_;
    std::shared_ptr<dispatch::ManualQueue> queue_ = std::make_shared<dispatch::ManualQueue>();
    platform::ScopedFakeUserDefaults defaults_;  // "en" is the preferred language
    platform::ScopedFakeNetwork network_;
};

constexpr const char* kLongChange =
    "垃圾扫描速度提升一倍，并且支持更多的应用程序缓存位置，清理之前可以逐项查看每一个文件的大小和位置。";

std::string description(int64_t build, const plist::Dictionary& changes = {}) {
    plist::Dictionary d = changes;
    d["VersionCheck"] = plist::Value(build);
    d["Version"] = plist::Value("2.0.1");
    return plist::toXml(plist::Value(d));
}

TEST_F(UpdateWindowTest, TheAnswerDecidesTheView) {
    struct Case {
        const char* name;
        std::optional<std::string> answer;
    };
    const Case cases[] = {
        {"same build", description(120)},
        {"not a property list", "<html>not a property list</html>"},
        {"download failed", std::nullopt},
        {"longer than a description", description(121, {{"1", plist::Value(std::string(70'000, 'x'))}})},
    };
    for (const auto& c : cases) {
        network_->answer(kHomePage, "home");
        network_->answer(kDescription, c.answer);
        UpdateWindowController window;
        EXPECT_EQ(window.currentView(), View::checkProgressView) << c.name;
        finishCheck();
        EXPECT_EQ(window.currentView(), View::noUpdateView) << c.name;
    }
    const auto requests = network_->requests();
    ASSERT_EQ(requests.size(), 8u);
    EXPECT_EQ(requests[1].url, kDescription);
    EXPECT_EQ(requests[1].maxBytes, kMaxDescriptionBytes);
}

TEST_F(UpdateWindowTest, NewerBuildShowsItsChangesInOrder) {
    network_->answer(kHomePage, "home");
    network_->answer(kDescription,
                     description(121, {{"2", plist::Value(kLongChange)}, {"1", plist::Value("全新的界面")}}));
    UpdateWindowController window;
    finishCheck();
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

// The home page does not answer: the no-connection view, after one probe of the home page allowed 5
// seconds; the description is not asked for.
TEST_F(UpdateWindowTest, NoConnectionShowsTheNoNetworkView) {
    UpdateWindowController window;
    finishCheck();
    EXPECT_EQ(window.currentView(), View::noNetworkView);
    const auto requests = network_->requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].url, kHomePage);
    EXPECT_EQ(requests[0].timeout, 5s);
}

// A window that goes while its check waits for the network stops the check; what the check hands over
// afterwards is dropped.
TEST_F(UpdateWindowTest, AWindowClosedForGoodStopsItsCheck) {
    network_->hang();
    {
        UpdateWindowController window;
        network_->waitForRequests(1);
        EXPECT_EQ(runningJobCount(), 1u);
    }
    EXPECT_EQ(runningJobCount(), 0u);
    EXPECT_EQ(queue_->drain(), 1u);  // the delivery, dropped
}

TEST_F(UpdateWindowTest, ButtonsOpenTheDownloadAndProductPages) {
    platform::ScopedFakeWorkspace workspace;
    UpdateWindowController window;
    window.updateClickHereAction();
    TCPreferenceWindowController about;
    about.aboutButtonAction();
    EXPECT_EQ(workspace->openedURLs(), (std::vector<std::string>{"x", "about"}));
}

}  // namespace
}  // namespace mm::app::testing
