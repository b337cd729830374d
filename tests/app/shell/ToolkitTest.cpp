/*
 * Checks the small shell widgets through the picture names, loaded sizes and window positions they
 * yield. The checkbox and switch tests set a state and read back the picture name without showing
 * anything. The image tests look files up in a folder made for the purpose and then load the
 * program's own pictures by name. The mover test shows a real window and feeds it made-up mouse
 * events. Widgets and pixmaps need a running QApplication, so one has to exist before these tests
 * start.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QMouseEvent>
#include <fstream>

#include "app/toolkit/CheckBoxCell.h"
#include "app/toolkit/NamedImage.h"
#include "app/toolkit/SwitchButton.h"
#include "app/toolkit/TitleBar.h"
#include "app/toolkit/WindowMover.h"
#include "support/TempFolder.h"

namespace mm::app {
namespace {

TEST(CheckBoxCell, StateFollowsTheSelectedShareOfTheRows) {
    struct Case {
        long long selected, total;
        CheckState state;
        const char* picture;
    };
    // Disabled depends on the total being zero, not on the selection being zero: 0/0 is disabled,
    // 0/3 is merely unticked. Counts outside the range fall to the nearer end, so 5/3 is All and
    // -1/3 is None.
    const std::vector<Case> cases = {
        {0, 0, CheckState::Disabled, "checkbox-unsel-disable"},
        {0, 3, CheckState::None, "checkbox-unsel"},
        {1, 3, CheckState::Some, "checkbox-halfchecked"},
        {3, 3, CheckState::All, "checkbox-checked"},
        {5, 3, CheckState::All, "checkbox-checked"},
        {-1, 3, CheckState::None, "checkbox-unsel"},
    };
    CheckBoxCell cell;
    for (const Case& c : cases) {
        EXPECT_EQ(checkStateFor(c.selected, c.total), c.state) << c.selected << "/" << c.total;
        // One cell goes through all the cases, so each step also checks that the picture of the
        // previous state is replaced.
        cell.setCheckState(c.state);
        EXPECT_EQ(cell.imageName(), QString(c.picture));
    }
}

TEST(CheckBoxCell, AClickSelectsAllUnlessAllAreSelected) {
    EXPECT_EQ(checkStateAfterClick(CheckState::None), CheckState::All);
    // A partly ticked box fills up first, so clearing it takes two clicks: Some, All, None.
    EXPECT_EQ(checkStateAfterClick(CheckState::Some), CheckState::All);
    EXPECT_EQ(checkStateAfterClick(CheckState::All), CheckState::None);
    EXPECT_EQ(checkStateAfterClick(CheckState::Disabled), CheckState::Disabled);
}

TEST(SwitchButton, ShowsActiveWhenOn) {
    SwitchButton sw;
    EXPECT_EQ(sw.imageName(), QString("Disabled"));
    sw.setOn(true);
    EXPECT_EQ(sw.imageName(), QString("Active"));
    EXPECT_TRUE(sw.isOn());
}

TEST(NamedImage, TriesTheExactNameThenSvgThenPng) {
    mm::testing::TempFolder temp;
    const std::string& dir = temp.path();
    // b exists in both formats so that the order of the search shows, while c has only the last
    // one tried. Each stream is a temporary and closes its file at the end of the statement,
    // before any lookup.
    for (const char* name : {"a@2x.png", "b.svg", "b.png", "c.png"}) std::ofstream(dir + "/" + name) << "x";
    EXPECT_EQ(findNamedImage(dir, "a@2x.png"), dir + "/a@2x.png");
    EXPECT_EQ(findNamedImage(dir, "b"), dir + "/b.svg");
    EXPECT_EQ(findNamedImage(dir, "c"), dir + "/c.png");
    EXPECT_EQ(findNamedImage(dir, "missing"), std::nullopt);
    // This path leads out of the folder and back to the existing c.png, so an empty result means
    // the name was refused, not that the file was absent.
    EXPECT_EQ(findNamedImage(dir, "../" + std::filesystem::path(dir).filename().string() + "/c.png"),
              std::nullopt);
    // Joined to the folder, an empty name would give the folder itself, which exists; it still has
    // to count as no image.
    EXPECT_EQ(findNamedImage(dir, ""), std::nullopt);
    // rmdir only takes an empty folder, so the files go first.
    for (const char* name : {"a@2x.png", "b.svg", "b.png", "c.png"}) unlink((dir + "/" + name).c_str());
    rmdir(dir.c_str());
}

// Every picture the shell and the list screens ask for exists and decodes, at its logical size.
TEST(NamedImage, OurPicturesLoadAtTheirLogicalSize) {
    const std::vector<std::pair<const char*, QSize>> pictures = {
        {"ic_junk@2x.png", {20, 20}},
        {"icon_junk_cleaner@2x.png", {20, 20}},
        {"ic_swtich@2x.png", {20, 20}},
        {"menuBar", {20, 20}},
        {"bg_top", {940, 20}},
        {"bg_title_bar", {480, 24}},
        {"checkbox-checked", {16, 16}},
        {"checkbox-unsel-disable", {16, 16}},
        {"Active", {40, 22}},
        {"Disabled", {40, 22}},
        {"left_cell_selected", {180, 36}},
        {"title_close", {12, 12}},
        {"loading_1.png", {20, 20}},
        {"loading_12.png", {20, 20}},
    };
    for (const auto& [name, size] : pictures) {
        const QPixmap pixmap = namedPixmap(name);
        ASSERT_FALSE(pixmap.isNull()) << name;
        // The logical size is the pixel size divided by the device pixel ratio: 40x40 pixels at
        // ratio 2 count as 20x20.
        EXPECT_EQ(pixmap.deviceIndependentSize().toSize(), size) << name;
    }
    EXPECT_TRUE(namedPixmap("no-such-picture").isNull());
}

}  // namespace
}  // namespace mm::app

namespace mm::app {
namespace {

void sendMouse(QWidget* target, QEvent::Type type, QPoint global, Qt::MouseButtons buttons) {
    // The local point is worked out anew for each event, because the window may have moved since
    // the last one. sendEvent delivers at once, so the effect can be checked on return.
    const QPointF local = target->mapFromGlobal(QPointF(global));
    QMouseEvent event(type, local, QPointF(global), Qt::LeftButton, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &event);
}

// A drag that starts on a part of the window that takes no clicks (here its title bar) moves the window.
TEST(WindowMover, DraggingTheBackgroundMovesTheWindow) {
    QWidget window;
    window.setGeometry(100, 100, 300, 200);
    auto* bar = new TitleBar("bg_title_bar", 24, &window);
    bar->setGeometry(0, 0, 300, 24);
    new WindowMover(&window);
    window.show();
    const QPoint before = window.pos();
    // Taken once, in global coordinates: later points are offsets from it and stay valid while the
    // bar moves along with the window.
    const QPoint start = bar->mapToGlobal(QPoint(50, 10));
    sendMouse(bar, QEvent::MouseButtonPress, start, Qt::LeftButton);
    sendMouse(bar, QEvent::MouseMove, start + QPoint(30, 20), Qt::LeftButton);
    sendMouse(bar, QEvent::MouseButtonRelease, start + QPoint(30, 20), Qt::NoButton);
    EXPECT_EQ(window.pos(), before + QPoint(30, 20));
    sendMouse(bar, QEvent::MouseMove, start + QPoint(90, 90), Qt::NoButton);  // no button held: stays
    EXPECT_EQ(window.pos(), before + QPoint(30, 20));
}

}  // namespace
}  // namespace mm::app
