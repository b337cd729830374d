// The list behind the uninstaller's screen: groups, search, sort, ticks, counts, headers, and the list
// after a removal.
#include <gtest/gtest.h>

#include "core/uninstall/AppList.h"

namespace mm {
namespace {

// The default size is the text a scanned record carries until its size is measured.
AMAppItemRef item(const std::string& name, const std::string& size = "0KB") {
    auto made = std::make_shared<AMAppItem>();
    made->name = name;
    made->path = "/Applications/" + name + ".app";
    made->size = size;
    return made;
}

std::vector<std::string> names(const std::vector<AMAppItemRef>& items) {
    std::vector<std::string> out;
    for (const auto& i : items) out.push_back(i->name);
    return out;
}

class AppListTest : public ::testing::Test {
  protected:
    // Records can be added to several groups within one scan, but the rows shown afterwards are
    // those of the applications. The list gets shared references, so a test can still change a
    // record through apps or compare by it.
    void SetUp() override {
        list.beginScan();
        for (const auto& a : apps) list.addScanned(kApplications, a);
        list.addScanned(kWidgets, clock);
        list.addScanned(kPlugins, flash);
        list.endScan();
    }

    // Scan order, order by size and order by name all differ, so that a sort that did nothing
    // could not pass for a right one.
    std::vector<AMAppItemRef> apps = {item("Mail Helper", "2.00 MB"), item("Go", "500.00 KB"),
                                      item("notes", "0KB"), item("Google Chrome", "1.20 GB")};
    AMAppItemRef clock = item("Clock");
    AMAppItemRef flash = item("Flash");
    AppList list;
};

TEST_F(AppListTest, TheScanFillsGroupZeroAndCountsIt) {
    EXPECT_EQ(names(list.showListArr()),
              (std::vector<std::string>{"Mail Helper", "Go", "notes", "Google Chrome"}));
    // The spacing before the last word tells which action wrote the title: none after a scan, one
    // space after a search or a change of group.
    EXPECT_EQ(list.headerTitle(), "   应用程序（总数：4项）");
    EXPECT_EQ(list.source(kWidgets).size(), 1u);
    // With nothing ticked the label gives the total. Once something is ticked it gives ticked /
    // shown instead.
    EXPECT_EQ(list.changeSelectAllButtonState().countLabel, "总共: 4项");
    EXPECT_FALSE(list.changeSelectAllButtonState().removeEnabled);
}

TEST_F(AppListTest, SearchCaseMiddleAndNotTheIdentifier) {
    // Set on the record the list already refers to. If the search looked at identifiers,
    // "com.vendor" would find this row.
    apps[2]->bundleID = "com.vendor.notes";
    struct Case {
        const char* text;
        std::vector<std::string> rows;
    };
    // Text matches anywhere in the name and in either case, so "ote" finds notes and "GO" finds
    // two rows. Empty text brings the whole group back.
    const Case cases[] = {
        {"GO", {"Go", "Google Chrome"}},
        {"helper", {"Mail Helper"}},
        {"ote", {"notes"}},
        {"com.vendor", {}},
        {"", {"Mail Helper", "Go", "notes", "Google Chrome"}},
    };
    for (const auto& c : cases) {
        // Every search starts again from the whole group and not from the rows of the last one:
        // "helper" finds Mail Helper, which "GO" had just hidden.
        list.controlTextDidChange(c.text);
        EXPECT_EQ(names(list.showListArr()), c.rows) << c.text;
        EXPECT_EQ(list.headerTitle(), "   应用程序（总数：" + std::to_string(c.rows.size()) + " 项）");
    }
    list.segmentClick(kWidgets);
    list.controlTextDidChange("zzz");
    EXPECT_EQ(list.headerTitle(), "   项目（总计：0 项）");
}

TEST_F(AppListTest, SwitchingGroupLeavesASpaceAndShowsTheWholeGroup) {
    list.controlTextDidChange("go");
    list.segmentClick(kPlugins);
    // The space is only left as text and is not applied as a filter: Flash has no space in its
    // name and still shows.
    EXPECT_EQ(list.searchText(), " ");
    EXPECT_EQ(names(list.showListArr()), (std::vector<std::string>{"Flash"}));
    // After a change of group this title ends in 项目, where a search in the widget group ends it in
    // 项.
    EXPECT_EQ(list.headerTitle(), "   项目（总计：1 项目）");
    list.segmentClick(kApplications);
    EXPECT_EQ(list.showListArr().size(), 4u);
    EXPECT_EQ(list.headerTitle(), "   应用程序（总数：4 项）");
}

TEST_F(AppListTest, SortBySizeThenNameWithIndicators) {
    // A column that cannot be sorted by is ignored altogether. It does not use up a turn of the
    // direction either, as the next click is still the descending one.
    list.didClickTableColumn("version");
    EXPECT_EQ(list.sortColumn(), "");
    list.didClickTableColumn(kSizeColumn);
    // Sizes compare as amounts and not as text, which would put "500.00 KB" ahead of "1.20 GB".
    EXPECT_EQ(names(list.showListArr()),
              (std::vector<std::string>{"Google Chrome", "Mail Helper", "Go", "notes"}));
    EXPECT_EQ(list.sortIndicator(kSizeColumn), SortIndicator::Descending);
    list.didClickTableColumn(kSizeColumn);
    EXPECT_EQ(names(list.showListArr()),
              (std::vector<std::string>{"notes", "Go", "Mail Helper", "Google Chrome"}));
    EXPECT_EQ(list.sortIndicator(kSizeColumn), SortIndicator::Ascending);
    list.didClickTableColumn(kNameColumn);  // the direction goes on alternating across columns
    EXPECT_EQ(names(list.showListArr()),
              (std::vector<std::string>{"notes", "Mail Helper", "Google Chrome", "Go"}));
    EXPECT_EQ(list.sortIndicator(kNameColumn), SortIndicator::Descending);
    EXPECT_EQ(list.sortIndicator(kSizeColumn), SortIndicator::None);
    // The source keeps scan order.
    list.controlTextDidChange("");
    // A search refills the rows from the source, so the sorted order is lost even though
    // sortColumn still names the last column.
    EXPECT_EQ(names(list.showListArr()),
              (std::vector<std::string>{"Mail Helper", "Go", "notes", "Google Chrome"}));
    // Not while a scan runs.
    list.beginRefresh();
    list.didClickTableColumn(kSizeColumn);
    EXPECT_EQ(list.sortColumn(), kNameColumn);
}

TEST_F(AppListTest, TicksCountsAndTheHeaderBox) {
    list.controlTextDidChange("g");  // Go, Google Chrome, ... "Mail Helper" has no g
    ASSERT_EQ(list.showListArr().size(), 2u);
    // The row counts within what is shown and not within the group: row 0 is Go here, while the
    // group itself begins with Mail Helper.
    list.clickButtonAction(0);
    auto summary = list.changeSelectAllButtonState();
    EXPECT_TRUE(summary.removeEnabled);
    EXPECT_EQ(summary.headerBox, HeaderBox::HalfChecked);
    EXPECT_EQ(summary.countLabel, "已选择：1/2项");
    EXPECT_EQ(summary.boldPart, "1");
    list.selectAllButtonAction();  // some → all shown
    EXPECT_EQ(list.changeSelectAllButtonState().countLabel, "已选择：2/2项");
    EXPECT_EQ(list.changeSelectAllButtonState().headerBox, HeaderBox::Checked);
    // Hidden by the search, still ticked: more ticked than shown, and the box shows checked.
    list.controlTextDidChange("goo");
    summary = list.changeSelectAllButtonState();
    // Go and Google Chrome are ticked, which makes 2, but only Google Chrome matches "goo", which
    // makes 1 shown.
    EXPECT_EQ(summary.countLabel, "已选择：2/1项");
    EXPECT_EQ(summary.headerBox, HeaderBox::Checked);
    list.selectAllButtonAction();  // 2 ticked ≠ 1 shown: exactly the shown row
    EXPECT_EQ(names(list.ticked(kApplications)), (std::vector<std::string>{"Google Chrome"}));
    list.selectAllButtonAction();  // all shown ticked → none
    EXPECT_TRUE(list.ticked(kApplications).empty());
    EXPECT_EQ(list.changeSelectAllButtonState().headerBox, HeaderBox::Unselected);
    // Ticks belong to a group.
    list.clickButtonAction(0);
    list.segmentClick(kWidgets);
    // The tick just set stays with the applications, so the label for the widgets falls back to
    // the plain total.
    EXPECT_EQ(list.changeSelectAllButtonState().countLabel, "总共: 1项");
}

TEST_F(AppListTest, SizesAreAskedForOnce) {
    // Asking changes the record: the first call answers yes and notes that the size was asked for,
    // so the second answers no. A caller that gets yes must therefore go on to fetch the size.
    EXPECT_TRUE(AppList::needsSize(*apps[0]));
    EXPECT_FALSE(AppList::needsSize(*apps[0]));
    EXPECT_EQ(list.rowOf(apps[3]), 3);
    // Clock is in another group, and a record that is not among the shown rows has no row number.
    EXPECT_EQ(list.rowOf(clock), -1);
}

TEST_F(AppListTest, AfterRemovalGoneBundlesLeaveKeptOnesStay) {
    // No search is active yet, so rows 0, 1 and 3 are Mail Helper, Go and Google Chrome.
    list.clickButtonAction(0);
    list.clickButtonAction(1);
    list.clickButtonAction(3);
    list.controlTextDidChange("go");
    const std::vector<AMAppItemRef> removed = {apps[0], apps[1], apps[3]};
    // Google Chrome's bundle was unticked in the review (or failed): it is still on disk.
    list.completeCleanRelatedFiles(removed, false,
                                   [&](const std::string& path) { return path == apps[3]->path; });
    EXPECT_EQ(names(list.showListArr()), (std::vector<std::string>{"notes", "Google Chrome"}));
    // Removing a batch clears every tick in the group, even that of the bundle that stayed. The
    // removal of one row below keeps it instead.
    EXPECT_TRUE(list.ticked(kApplications).empty());
    EXPECT_EQ(list.searchText(), "go");  // the whole group shows despite the search text
    // One row: the bundle leaves when gone, and keeps its row (and tick) when not.
    list.clickButtonAction(1);
    // Row 1 is Google Chrome now that two rows have gone. The function answers whether a path
    // still exists, so a constant true plays a removal that left the bundle in place.
    list.completeCleanRelatedFiles({apps[3]}, true, [](const std::string&) { return true; });
    EXPECT_EQ(list.showListArr().size(), 2u);
    EXPECT_TRUE(list.isTicked(apps[3]));
    list.completeCleanRelatedFiles({apps[3]}, true, [](const std::string&) { return false; });
    EXPECT_EQ(names(list.showListArr()), (std::vector<std::string>{"notes"}));
    EXPECT_TRUE(list.ticked(kApplications).empty());
}

TEST_F(AppListTest, ARefreshRefillsOnlyTheShownGroup) {
    list.segmentClick(kWidgets);
    list.clickButtonAction(0);
    // Empties the rows and ticks of the shown group before anything new arrives, so Weather
    // replaces Clock and does not join it. The applications keep their four records.
    list.beginRefresh();
    EXPECT_TRUE(list.isScan());
    EXPECT_TRUE(list.showListArr().empty() && list.ticked(kWidgets).empty());
    list.addScanned(kWidgets, item("Weather"));
    list.endRefresh();
    EXPECT_EQ(names(list.showListArr()), (std::vector<std::string>{"Weather"}));
    EXPECT_EQ(list.source(kApplications).size(), 4u);
    EXPECT_EQ(list.headerTitle(), "   项目（总计：1 项目）");  // left as it was
}

}  // namespace
}  // namespace mm
