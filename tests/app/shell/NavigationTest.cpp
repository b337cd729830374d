/*
 * Checks how the left column and the module area move together. A click on a row asks to change
 * the module, and the answer depends on all modules being free; selection, highlight and visible
 * module must agree afterwards. The helpers return lists and not single values, so a second
 * selected row or a second visible module fails a test as clearly as none. Other tests call the
 * column and the module registry directly to pin down what each does without a click.
 */
#include <QTest>

#include "app/shell/ShellFixture.h"
#include "app/shell/LeftViewCtl.h"
#include "app/shell/MainWindow.h"
#include "app/shell/ViewMan.h"

namespace mm::app::testing {
namespace {

std::vector<int> selectedEntries(const LeftViewCtl& column) {
    std::vector<int> selected;
    for (const auto& item : column.cellObjs()) {
        // Visibility is asked relative to the row, so the answer doesn't depend on whether the
        // window is on screen. The highlight must agree with the flag in each row, which is
        // checked wherever this helper is used.
        const bool highlighted =
            item->cellCtl->view()->selectedBackground()->isVisibleTo(item->cellCtl->view());
        EXPECT_EQ(highlighted, item->cellSelected) << item->cellID;
        if (item->cellSelected) selected.push_back(item->cellID);
    }
    return selected;
}

std::vector<int> visibleModules(const std::vector<TestModule*>& modules) {
    std::vector<int> visible;
    for (TestModule* module : modules) {
        // isHidden() looks at the module's own state, so a module counts as shown even when its
        // window isn't.
        if (!module->getView()->isHidden()) visible.push_back(module->getViewID());
    }
    return visible;
}

void clickRow(const LeftViewCtl& column, int position) {
    // Goes through a real mouse event on the row. at() throws for a position outside the list.
    QTest::mouseClick(column.cellObjs().at(position)->cellCtl->view(), Qt::LeftButton);
}

using NavigationTest = ShellTest;

TEST_F(NavigationTest, StartsOnTheJunkModuleWithItsRowSelected) {
    auto app = launch(testModules());
    EXPECT_EQ(selectedEntries(*app->leftViewCtl()), std::vector<int>{0});
    EXPECT_EQ(visibleModules(modules), std::vector<int>{0});
    EXPECT_EQ(app->fastCleanVC(), modules[0]);
    EXPECT_EQ(ViewMan::returnViewMan().viewObjs().size(), 10u);
}

TEST_F(NavigationTest, ClickingARowShowsItsModuleAndHighlightsOnlyThatRow) {
    auto app = launch(testModules());
    // The order jumps both ways and includes the last row, 9, and a return to the first, 0.
    for (int position : {3, 9, 4, 0, 7}) {
        clickRow(*app->leftViewCtl(), position);
        EXPECT_EQ(selectedEntries(*app->leftViewCtl()), std::vector<int>{position});
        EXPECT_EQ(visibleModules(modules), std::vector<int>{position});
    }
}

TEST_F(NavigationTest, ClicksChangeNothingWhileAnyModuleIsBusy) {
    auto app = launch(testModules());
    clickRow(*app->leftViewCtl(), 2);
    modules[2]->canClick = false;  // busy in the module on screen: it may not be left
    clickRow(*app->leftViewCtl(), 5);
    EXPECT_EQ(selectedEntries(*app->leftViewCtl()), std::vector<int>{2});
    EXPECT_EQ(visibleModules(modules), std::vector<int>{2});

    // Module 2 is freed first, so the refusal that follows can only come from module 6.
    modules[2]->canClick = true;
    modules[6]->canClick = false;  // busy in a hidden module: no other may be entered either
    clickRow(*app->leftViewCtl(), 5);
    EXPECT_EQ(visibleModules(modules), std::vector<int>{2});

    modules[6]->canClick = true;
    clickRow(*app->leftViewCtl(), 5);
    EXPECT_EQ(selectedEntries(*app->leftViewCtl()), std::vector<int>{5});
    EXPECT_EQ(visibleModules(modules), std::vector<int>{5});
}

TEST_F(NavigationTest, SelectingAPositionOutsideTheListSelectsNothingAndKeepsTheView) {
    auto app = launch(testModules());
    // 10 is one past the last row and -1 one before the first. Row 3 is clicked in each round
    // because the call under test clears the selection.
    for (int position : {10, -1}) {
        clickRow(*app->leftViewCtl(), 3);
        app->leftViewCtl()->setSelectCellWithID(position);
        EXPECT_EQ(selectedEntries(*app->leftViewCtl()), std::vector<int>{}) << position;
        EXPECT_EQ(visibleModules(modules), std::vector<int>{3}) << position;
    }
    app->leftViewCtl()->setSelectCellWithID(6);
    EXPECT_EQ(selectedEntries(*app->leftViewCtl()), std::vector<int>{6});
    // Selecting a row by position moves the highlight only: 6 is selected while module 3 stays
    // visible. A caller that wants both has to change the module itself.
    EXPECT_EQ(visibleModules(modules), std::vector<int>{3});
}

TEST_F(NavigationTest, CreateViewWithAnswersNothingOutsideTheRegistry) {
    AppDelegate app(testModules());
    // The factory stores into a list of ten with at(), which throws outside 0 to 9. A null answer
    // therefore shows that the index is refused before the factory is asked.
    for (int index : {10, -1, 11, -100}) EXPECT_EQ(app.createViewWith(index), nullptr) << index;
    ViewDelegate* made = app.createViewWith(5);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->getViewID(), 5);
}

TEST_F(NavigationTest, RowsHangUnderTheirGroupHeaders) {
    auto app = launch(testModules());
    const LeftViewCtl& column = *app->leftViewCtl();
    // The groups cover positions 0 to 3, 4 to 6 and 7 to 9, ten rows without a gap.
    const std::vector<std::pair<int, int>> groups = {{0, 4}, {4, 3}, {7, 3}};  // first position, rows
    for (size_t g = 0; g < groups.size(); ++g) {
        const QRect header = column.groupHeader(static_cast<int>(g) + 1)->geometry();
        // QRect::bottom() is the last pixel inside, hence the + 1; 5 is the gap under a header and
        // 2 the gap between rows. A header ending at 19 puts the first row at 25, which ends at
        // 60, and the next at 63.
        int expectedTop = header.bottom() + 1 + 5;
        for (int p = groups[g].first; p < groups[g].first + groups[g].second; ++p) {
            const QRect row = column.cellObjs()[p]->cellCtl->view()->geometry();
            EXPECT_EQ(row.top(), expectedTop) << p;
            EXPECT_EQ(row.height(), 36) << p;
            EXPECT_EQ(row.width(), header.width()) << p;
            expectedTop = row.bottom() + 1 + 2;
        }
        if (g + 1 < groups.size()) {
            // expectedTop already includes the gap after the last row, so the next header must
            // start below that too. Headers are numbered from 1, so g + 2 is the next one.
            EXPECT_LT(expectedTop, column.groupHeader(static_cast<int>(g) + 2)->geometry().top());
        }
    }
    EXPECT_LE(column.cellObjs()[9]->cellCtl->view()->geometry().bottom(), column.view()->height());
}

TEST_F(NavigationTest, TheRealRegistryGivesEveryModuleItsTitle) {
    // Without a factory argument the application builds its own modules, not the test ones.
    auto app = launch();
    const std::vector<QString> titles = {"垃圾清理",   "进程管理", "软件卸载", "浏览器清理", "重复文件清理",
                                         "大文件清理", "文件擦除", "启动项",   "磁盘管理",   "快捷操作"};
    ASSERT_EQ(app->leftViewCtl()->cellObjs().size(), titles.size());
    for (size_t i = 0; i < titles.size(); ++i) {
        EXPECT_EQ(app->leftViewCtl()->cellObjs()[i]->cellName, titles[i]);
        EXPECT_EQ(app->leftViewCtl()->cellObjs()[i]->cellCtl->view()->nameLabel()->text(), titles[i]);
    }
    // The real modules may be busy with their first work (the disk list loading) for a while, and a busy
    // module may not be left; the clicks themselves are tested with modules of the test's own above.
    ViewMan::returnViewMan().showView(8);
    // Counted as well as identified, because a loop that found no visible module would otherwise
    // pass.
    int shown = 0;
    for (ViewDelegate* controller : ViewMan::returnViewMan().viewObjs()) {
        if (!controller->getView()->isHidden()) {
            EXPECT_EQ(controller->getViewID(), 8);
            ++shown;
        }
    }
    EXPECT_EQ(shown, 1);
}

}  // namespace
}  // namespace mm::app::testing
