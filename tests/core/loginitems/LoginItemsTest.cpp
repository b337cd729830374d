/*
 * Checks how the entries of the login list become rows, how a path removes its entries, and how
 * ticks on rows drive the header state. The list tests put file URLs over a temporary folder into
 * a scoped fake list and hand that to collectLoginItems and removeEntriesWithPath. The selection
 * test needs no list and works on rows made from bare paths.
 */
#include <gtest/gtest.h>

#include "core/loginitems/LoginItemRows.h"
#include "core/loginitems/LoginItemSelection.h"
#include "platform/fake/FakeLoginItems.h"
#include "support/TempFolder.h"

namespace mm {
namespace {

using platform::LoginListEntry;

struct LoginItemsTest : ::testing::Test {
    // The "/" binds before the "+", so the full path is built first and then prefixed. Nothing is
    // percent-encoded here; a test that needs %20 writes it itself.
    std::string url(const std::string& relative) { return "file://" + tmp / relative; }
    testing::TempFolder tmp;
    platform::ScopedFakeLoginItems list;
};

TEST_F(LoginItemsTest, RowsTakeTheirNameAndKindFromThePath) {
    tmp.folder("Applications/Mail Helper.app/Contents");
    tmp.folder("Work.folder");
    tmp.folder("plain");
    tmp.write("notes.txt", "x");
    list->entries = {
        {"a", url("Applications/Mail%20Helper.app/")},  // a bundle: its own path, name without extension
        {"b", url("Work.folder") + "/"},                // one trailing "/" dropped for the kind
        {"c", url("plain")},
        {"d", url("notes.txt")},
        {"e", std::nullopt},  // on a volume that is not mounted: does not resolve
    };
    const auto rows = collectLoginItems(list.get());
    // Fatal because the loop below indexes expected[] by the row number, and a fifth row would run
    // past its end.
    ASSERT_EQ(rows.size(), 4u);
    struct Expected {
        std::string path, name, kind;
    };
    // Rows keep the order of the list. The bundle's path loses the slash of its URL, while
    // Work.folder keeps it and only its kind is read without it. The kind is the extension, so the
    // folder named plain has none.
    const Expected expected[] = {
        {tmp / "Applications/Mail Helper.app", "Mail Helper", "app"},
        {tmp / "Work.folder/", "Work.folder", "folder"},
        {tmp / "plain", "plain", ""},
        {tmp / "notes.txt", "notes.txt", "txt"},
    };
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i]->path, expected[i].path) << i;
        EXPECT_EQ(rows[i]->name, expected[i].name) << i;
        EXPECT_EQ(rows[i]->subName, expected[i].kind) << i;
        EXPECT_FALSE(rows[i]->bIsSelected);
    }
}

TEST_F(LoginItemsTest, TwoEntriesForOnePathAreOneRowWhoseRemovalRemovesBoth) {
    tmp.write("tool", "x");
    list->entries = {{"a", url("tool")}, {"b", url("other")}, {"c", url("tool")}};
    EXPECT_EQ(collectLoginItems(list.get()).size(), 2u);
    // Removal goes by path and returns the number of entries removed, here 2 for a single row; "b"
    // stays in the list.
    EXPECT_EQ(removeEntriesWithPath(list.get(), tmp / "tool"), 2);
    EXPECT_EQ(list->removed, (std::vector<std::string>{"a", "c"}));
}

TEST_F(LoginItemsTest, AListThatCannotBeReadGivesNoRows) {
    list->unavailable = true;
    EXPECT_TRUE(collectLoginItems(list.get()).empty());
    EXPECT_EQ(removeEntriesWithPath(list.get(), "/x"), 0);
}

// The header is 0 with nothing ticked, 1 with some and 2 with all. This differs from the node
// states of the large files tree, where 2 means partly.
TEST(LoginItemSelection, HeaderStateFollowsTheTicks) {
    LoginItemSelection selection;
    EXPECT_EQ(selection.changeSelectAllButtonState(), 0);  // no rows: unticked
    selection.setAllSelectOrNoSelect();
    EXPECT_EQ(selection.aSelectAllState(), 0);
    EXPECT_FALSE(selection.canRemove());

    selection.setRows({makeLoginRow("/a"), makeLoginRow("/b"), makeLoginRow("/c")});
    const int expected[] = {1, 1, 2};  // half ticked until the last one
    for (size_t row = 0; row < 3; ++row) {
        // setHideStar flips the tick of one row, so three calls on three rows go through 1 of 3, 2
        // of 3 and 3 of 3.
        selection.setHideStar(row);
        EXPECT_EQ(selection.aSelectAllState(), expected[row]) << row;
    }
    selection.setAllSelectOrNoSelect();  // all ticked: the header unticks all
    EXPECT_EQ(selection.aSelectAllState(), 0);
    EXPECT_TRUE(selection.deleteItems().empty());
    selection.setHideStar(1);
    selection.setAllSelectOrNoSelect();  // some ticked: the header ticks all
    EXPECT_EQ(selection.aSelectAllState(), 2);
    EXPECT_TRUE(selection.allItems()[0]->bIsSelected);
    selection.setHideStar(0);  // a second click unticks
    EXPECT_FALSE(selection.allItems()[0]->bIsSelected);
    EXPECT_EQ(selection.aSelectAllState(), 1);
}

}  // namespace
}  // namespace mm
