/*
 * Checks the volume and brightness popups, the view that opens them and the geometry of their
 * slider. Volume changes go straight to the fake audio output, whose log keeps the writes in
 * order. Brightness goes through a command-line tool, which is either a script in a temporary
 * resources folder or a recorded call. The resources folder override is shared by the whole
 * process, so whoever sets it has to lift it again.
 */
#include <sys/stat.h>

#include <QPainter>
#include <QPixmap>

#include "PopoverFixture.h"
#include "app/monitor/CustomSliderCell.h"
#include "app/monitor/LightViewController.h"
#include "app/monitor/SonderViewController.h"
#include "app/monitor/StatusView.h"
#include "platform/Resources.h"
#include "platform/fake/FakeEnvironment.h"
#include "platform/fake/FakeWorkspace.h"

namespace mm::app {
namespace {

using platform::AudioProperty;
using Sets = std::vector<std::pair<AudioProperty, float>>;

struct SliderPopupsTest : testing::PopoverFixture {
    // Parent widget for the popups. It outlives them, as they are locals of the test bodies.
    QWidget holder;
};

TEST_F(SliderPopupsTest, TheVolumePopupMutesWithAThousandthAndShowsTheMutedPicture) {
    SonderViewController sonder(&holder);
    // 0.005 is half a percent, so the slider shows 0 and the picture is the muted one although the
    // device is not at zero.
    audio->values[AudioProperty::Volume] = 0.005f;  // below one percent reads as 0
    sonder.changeSondValue();
    EXPECT_EQ(sonder.mySoundSlider()->doubleValue(), 0);
    EXPECT_EQ(sonder.closeSoundButton()->imageName(), "ic_volume_disable");

    sonder.changeSound(40);
    // The slider runs from 0 to 100 and the device from 0 to 1, so 40 becomes 0.4. Each change
    // also writes 0 to the mute property after the volume.
    EXPECT_EQ(audio->sets, (Sets{{AudioProperty::Volume, 0.4f}, {AudioProperty::Mute, 0.0f}}));
    EXPECT_EQ(sonder.closeSoundButton()->imageName(), "ic_volume");
    // Emptied between steps so that each comparison sees only the writes of its own step.
    audio->sets.clear();
    sonder.changeSound(0);  // the slider at the bottom stands for muted, not for silence
    EXPECT_EQ(audio->sets, (Sets{{AudioProperty::Volume, 0.001f}, {AudioProperty::Mute, 0.0f}}));
    EXPECT_EQ(sonder.closeSoundButton()->imageName(), "ic_volume_disable");
    audio->sets.clear();
    sonder.closeSoundButtonAction();
    EXPECT_EQ(audio->sets, (Sets{{AudioProperty::Volume, 0.001f}, {AudioProperty::Mute, 0.0f}}));
    // The button sends the same two writes as the slider at 0, but leaves the slider itself at
    // 0.001.
    EXPECT_DOUBLE_EQ(sonder.mySoundSlider()->doubleValue(), 0.001);
    EXPECT_EQ(sonder.closeSoundButton()->imageName(), "ic_volume_disable");
}

// A stand-in brightness tool among a fixture copy of the resources.
struct BrightnessPopupTest : SliderPopupsTest {
    // resources is a member, so the folder exists before this body runs and is still there when
    // the destructor lifts the override.
    BrightnessPopupTest() { platform::setResourcesFolderOverride(resources.path()); }
    ~BrightnessPopupTest() override { platform::setResourcesFolderOverride(""); }
    void tool(const std::string& output) {
        // The text lands inside a single-quoted printf format: the cases pass a backslash and an n
        // for the shell to turn into a line end, and a quote or percent sign would change the
        // script.
        const std::string path = resources.write("brightness", "#!/bin/sh\nprintf '" + output + "'\n");
        ::chmod(path.c_str(), 0755);
    }
    mm::testing::TempFolder resources;
};

TEST_F(BrightnessPopupTest, TheSliderTakesTheFirstDisplaysLevelAndAnErrorLeavesIt) {
    struct Case {
        const char* output;
        double slider;
    };
    // Only the first output carries a level. The error text and the empty output must leave the
    // slider at the 0.3 it is given beforehand.
    const Case cases[] = {{"display 0: brightness 0.750000\\n", 0.75},
                          {"no display with an adjustable backlight\\n", 0.3},
                          {"", 0.3}};
    for (const Case& c : cases) {
        tool(c.output);
        LightViewController light(&holder);
        light.mySoundSlider()->setDoubleValue(0.3);
        light.changeLightValue();
        // The tool runs as a job, so its answer reaches the slider only once the job has ended and
        // the queue has been drained.
        settle();
        EXPECT_DOUBLE_EQ(light.mySoundSlider()->doubleValue(), c.slider) << c.output;
    }
}

TEST_F(BrightnessPopupTest, EveryMoveStartsTheToolWithTheLevelAndClosingSetsZero) {
    tool("");
    LightViewController light(&holder);
    std::vector<std::vector<std::string>> started;
    // Records the arguments in place of running the tool, and returns true as a successful start
    // would.
    light.setToolStarter([&](const std::string& program, const std::vector<std::string>& arguments) {
        EXPECT_EQ(program, resources / "brightness");
        started.push_back(arguments);
        return true;
    });
    light.changeLight(0.5);
    light.changeLight(0.25);
    light.closeLightButtonAction();
    // Levels are passed as text with six decimals, one start per move, and the close button is
    // simply a move to zero.
    EXPECT_EQ(started, (std::vector<std::vector<std::string>>{{"0.500000"}, {"0.250000"}, {"0.000000"}}));
    EXPECT_EQ(light.mySoundSlider()->doubleValue(), 0);
}

TEST_F(BrightnessPopupTest, APopupLeftByThePointerIsRemovedWithTheOther) {
    StatusView view(GetSystemInfo::shareInstall());
    view.sonderButtonAction();
    view.lightButtonAction();
    ASSERT_TRUE(view.sonderVC() && view.lightVC());
    // The popup starts 134 above the bottom edge and is 130 high, so it ends 4 above it.
    EXPECT_EQ(view.sonderVC()->view()->parentWidget()->geometry(), QRect(73, view.height() - 134, 32, 130));
    view.lightVC()->mouseExitForPopView();
    // Both popups are looked for only after the queue has run, which leaves room for a removal
    // that is posted and not immediate.
    settle();
    EXPECT_EQ(view.sonderVC(), nullptr);
    EXPECT_EQ(view.lightVC(), nullptr);
}

TEST_F(SliderPopupsTest, LoadingStartsIsOpenWhenThereIsOneAndSettingsOpenTheFirstSettingsApplication) {
    mm::testing::TempFolder resources;
    platform::setResourcesFolderOverride(resources.path());
    platform::ScopedFakeWorkspace workspace;
    std::vector<std::string> started;
    const auto record = [&](const std::string& program, const std::vector<std::string>&) {
        started.push_back(program);
        return true;
    };
    {
        StatusView view(GetSystemInfo::shareInstall());
        view.setToolStarter(record);
        view.awakeFromNib();  // no "IsOpen": nothing started, the content loads all the same
        EXPECT_TRUE(view.timerRunning());
    }
    EXPECT_TRUE(started.empty());
    const std::string isOpen = resources.write("IsOpen", "#!/bin/sh\n");
    ::chmod(isOpen.c_str(), 0755);
    StatusView view(GetSystemInfo::shareInstall());
    view.setToolStarter(record);
    view.awakeFromNib();
    EXPECT_EQ(started, std::vector<std::string>{isOpen});

    // MM_ROOT points at this root, so the search finds these folders and not the machine's own.
    // With both present, only System Preferences is opened.
    root.folder("System/Applications/System Preferences.app");
    root.folder("System/Applications/System Settings.app");
    view.openSetButtonAction();
    EXPECT_EQ(workspace->openedFiles(), std::vector<std::string>{root / "System/Applications/System Preferences.app"});
    platform::setResourcesFolderOverride("");
}

TEST(CustomSliderCellTest, BothSlidersFill85PointsAtFullValueFromTheBottom) {
    EXPECT_DOUBLE_EQ(CustomSliderCell::progressHeight("sound", 100), 85);
    EXPECT_DOUBLE_EQ(CustomSliderCell::progressHeight("light", 1), 85);
    // Full value is 100 for sound and 1 for light, so 40 gives 40 / 100 * 85 = 34.
    EXPECT_DOUBLE_EQ(CustomSliderCell::progressHeight("sound", 40), 34);
    QPixmap canvas(20, 90);
    QPainter painter(&canvas);
    CustomSliderCell cell;
    cell.draw(painter, QRectF(0, 0, 20, 90), "light", 0.5, false);
    // Half of 85 is 42.5, measured up from the bottom edge at 90, so the top lies at 47.5. The bar
    // is 4 wide and centred in 20, which puts its left edge at 8.
    EXPECT_EQ(cell.leftBarRect, QRectF(8, 90 - 42.5, 4, 42.5));
}

}  // namespace
}  // namespace mm::app
