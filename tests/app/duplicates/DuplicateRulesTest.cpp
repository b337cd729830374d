/*
 * Checks the rules behind the duplicate finder's result list without opening a window: which
 * copies get marked, how trees shrink after a removal, how groups are sorted into categories, and
 * how labels and dropped folders are read. Small trees are built by hand, a root holding groups
 * and a group holding copies of 10 bytes each. Marking goes through DuplicateSelection, which
 * updates the copies, the group's state and counter, and its own set of marked copies, so the
 * tests compare all of these. The removal tests rely on marks set beforehand, and the same group
 * node may hang under several roots.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QUrl>

#include "app/duplicates/DuplicateCategories.h"
#include "app/duplicates/DuplicateLabels.h"
#include "app/duplicates/DuplicateSelection.h"
#include "app/toolkit/FolderDropArea.h"
#include "core/duplicates/FileAttrbItem.h"

namespace mm::app {
namespace {

// A leaf of 10 bytes whose date is the given number of seconds after the clock's epoch. It starts
// without a parent and is attached by insertChild.
TreeNode::Ref copyNode(const std::string& path, int seconds) {
    auto data = SimpleNodeData::leafDataWithName(path);
    data->fileSize = 10;
    data->ModificationDate = std::chrono::system_clock::time_point(std::chrono::seconds(seconds));
    return std::make_shared<TreeNode>(std::move(data), nullptr);
}

// A group named `name` whose copies have the given modification times, in that display order.
TreeNode::Ref groupNode(const std::string& name, const std::vector<int>& seconds) {
    // The extension is stored apart from the name because the categories are chosen by it.
    auto data = SimpleNodeData::groupDataWithName(name);
    data->extendName = std::string(pathExtension(name));
    auto group = std::make_shared<TreeNode>(std::move(data), nullptr);
    // Copies get distinct paths such as "/0/a.txt" and "/1/a.txt", and the order of the numbers is
    // the display order.
    for (size_t at = 0; at < seconds.size(); ++at) {
        group->insertChild(copyNode("/" + std::to_string(at) + "/" + name, seconds[at]), at);
        // The group's size is the sum of its copies, so three copies make 30. Removal later
        // subtracts from it.
        nodeDataOf(*group).fileSize += 10;
    }
    return group;
}

// Groups are shared, not copied, so calling this twice with the same groups gives two roots that
// show the same nodes.
std::shared_ptr<TreeNode> rootWith(const std::vector<TreeNode::Ref>& groups) {
    auto root = std::make_shared<TreeNode>(SimpleNodeData::groupDataWithName("Root"), nullptr);
    for (const auto& group : groups) root->insertChild(group, static_cast<size_t>(root->numberOfChildren()));
    return root;
}

// Reads the marks in display order, 1 for marked and 0 for unmarked.
std::vector<int> marksOf(const TreeNode& group) {
    std::vector<int> out;
    for (const auto& copy : group.children()) out.push_back(nodeDataOf(*copy).selectNum);
    return out;
}

TEST(DuplicateSelection, HeaderBoxKeepsTheLastCopyOfEachGroup) {
    const auto three = groupNode("a.txt", {1, 2, 3});
    const auto two = groupNode("b.txt", {1, 2});
    const auto root = rootWith({three, two});
    DuplicateSelection selection;
    // One copy per group stays unmarked so that no file is lost altogether: two of three and one
    // of two, three marks in total.
    selection.setAllSelectOrNoSelect(*root, true);
    EXPECT_EQ(marksOf(*three), (std::vector<int>{1, 1, 0}));
    EXPECT_EQ(nodeDataOf(*three).showSelectNumStr, "2/3");
    // On a group selectNum is a state, not a count: 0 for none, 1 for all, 2 for some. The header
    // uses the same three values.
    EXPECT_EQ(nodeDataOf(*three).selectNum, 2);
    EXPECT_EQ(selection.markedCount(), 3u);
    EXPECT_EQ(DuplicateSelection::headerState(*root), 2);
    // Marking again what is already marked must not count a copy twice.
    selection.setAllSelectOrNoSelect(*root, true);
    EXPECT_EQ(selection.markedCount(), 3u) << "each copy is held once";

    selection.setAllSelectOrNoSelect(*root, false);
    EXPECT_EQ(marksOf(*three), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(nodeDataOf(*two).showSelectNumStr, "0/2");
    EXPECT_EQ(selection.markedCount(), 0u);
    EXPECT_EQ(DuplicateSelection::headerState(*root), 0);
}

TEST(DuplicateSelection, AfterSortingByDateTheNewestCopyIsKept) {
    const auto group = groupNode("a.txt", {30, 10, 20});
    // Held by reference before sorting, since its index changes from 0 to 2.
    const auto newest = group->childAtIndex(0);
    const auto root = rootWith({group});
    // Ascending order turns 30, 10, 20 into 10, 20, 30. The rule itself merely spares the last
    // copy shown; the sorting is what makes that the newest.
    root->acendingSortDate();
    DuplicateSelection selection;
    selection.setAllSelectOrNoSelect(*root, true);
    EXPECT_EQ(nodeDataOf(*newest).selectNum, 0);
    EXPECT_EQ(group->childAtIndex(2), newest);
}

TEST(DuplicateSelection, GroupBoxTogglesAllButTheLast) {
    const auto group = groupNode("a.txt", {1, 2, 3});
    DuplicateSelection selection;
    selection.clickGroup(*group);
    EXPECT_EQ(marksOf(*group), (std::vector<int>{1, 1, 0}));
    EXPECT_EQ(nodeDataOf(*group).showSelectNumStr, "2/3");
    // A partly marked group is cleared by the next click, so the group box never leads to all
    // copies being marked.
    selection.clickGroup(*group);
    EXPECT_EQ(marksOf(*group), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(nodeDataOf(*group).selectNum, 0);
    EXPECT_EQ(nodeDataOf(*group).showSelectNumStr, "0/3");
}

TEST(DuplicateSelection, CopyClicksAndTheLastCopyConfirmation) {
    struct Step {
        int copy;
        bool answer;  // what the confirmation says, if asked
        bool expectAsked;
        std::vector<int> marks;
        int groupState;
        // The steps build on each other. The question comes up when a click would mark the last
        // unmarked copy: with 1,1,0 a click on copy 2 asks, and a no leaves the marks alone.
        // Unmarking does not ask, even from 1,1,1.
        std::string counter;
    } steps[] = {
        {0, true, false, {1, 0, 0}, 2, "1/3"}, {1, true, false, {1, 1, 0}, 2, "2/3"},
        {2, false, true, {1, 1, 0}, 2, "2/3"},  // Cancel leaves it unmarked
        {2, true, true, {1, 1, 1}, 1, "3/3"},  {0, true, false, {0, 1, 1}, 2, "2/3"},
        {1, true, false, {0, 0, 1}, 2, "1/3"}, {2, true, false, {0, 0, 0}, 0, "0/3"},
    };
    const auto group = groupNode("a.txt", {1, 2, 3});
    DuplicateSelection selection;
    for (const Step& step : steps) {
        bool asked = false;
        // The callback notes that it was called, so the test can tell "not asked" from "asked and
        // agreed".
        selection.clickCopy(group->childAtIndex(static_cast<size_t>(step.copy)), [&] {
            asked = true;
            return step.answer;
        });
        EXPECT_EQ(asked, step.expectAsked) << "copy " << step.copy;
        EXPECT_EQ(marksOf(*group), step.marks);
        EXPECT_EQ(nodeDataOf(*group).selectNum, step.groupState);
        EXPECT_EQ(nodeDataOf(*group).showSelectNumStr, step.counter);
        // The selection's own set must have as many copies as there are ones in the marks.
        EXPECT_EQ(selection.markedCount(),
                  static_cast<size_t>(std::count(step.marks.begin(), step.marks.end(), 1)));
    }
}

TEST(DuplicateSelection, HeaderStateOverGroups) {
    const auto a = groupNode("a.txt", {1, 2});
    const auto b = groupNode("b.txt", {1, 2});
    const auto root = rootWith({a, b});
    // Sets the group states directly, without marking copies, as the header is worked out from the
    // groups alone: one full and one empty give 2, both full give 1.
    nodeDataOf(*a).selectNum = 1;
    EXPECT_EQ(DuplicateSelection::headerState(*root), 2);
    nodeDataOf(*b).selectNum = 1;
    EXPECT_EQ(DuplicateSelection::headerState(*root), 1);
    EXPECT_EQ(DuplicateSelection::copyCount(*root), 4u);
}

TEST(RemoveCopyFromTrees, GroupsLeaveEveryRootWhenNoLongerDuplicates) {
    const auto three = groupNode("a.txt", {1, 2, 3});
    const auto four = groupNode("b.txt", {1, 2, 3, 4});
    const auto all = rootWith({three, four});
    // The same two groups hang under a second root, as they do in the full list and in a category.
    const auto category = rootWith({three, four});
    DuplicateSelection selection;
    // Leaves the marks at 1,1,0 and 1,1,1,0.
    selection.setAllSelectOrNoSelect(*all, true);
    // Plain pointers that own nothing; both roots have to outlive the calls.
    const std::vector<TreeNode*> roots = {all.get(), category.get()};

    // Both marked copies of the three-copy group go: one copy is left, so the group goes too.
    removeCopyFromTrees(three->childAtIndex(0), roots);
    // One marked copy gone: the counter falls from 2/3 to 1/2 and the size from 30 to 20.
    EXPECT_EQ(nodeDataOf(*three).showSelectNumStr, "1/2");
    EXPECT_EQ(nodeDataOf(*three).fileSize, 20u);
    removeCopyFromTrees(three->childAtIndex(0), roots);
    // The copy left over is unmarked and no longer has a duplicate, so the group has to leave both
    // trees, not just the first.
    EXPECT_EQ(all->indexOfChild(three.get()), -1);
    EXPECT_EQ(category->indexOfChild(three.get()), -1);

    // Of four copies with three marked, two go: two copies remain, one still marked.
    removeCopyFromTrees(four->childAtIndex(0), roots);
    // Marks 1,1,1,0 become 1,0, so the group stays with state 2 and counter 1/2.
    removeCopyFromTrees(four->childAtIndex(0), roots);
    EXPECT_EQ(four->numberOfChildren(), 2);
    EXPECT_EQ(nodeDataOf(*four).selectNum, 2);
    EXPECT_EQ(nodeDataOf(*four).showSelectNumStr, "1/2");
    removeCopyFromTrees(copyNode("/stranger", 0), roots);  // not in any group: nothing happens
    EXPECT_EQ(all->numberOfChildren(), 1);
}

// Differs from the case above in the copy left over: it is still marked and waiting for its own
// removal, so the group stays at 1/1 and leaves with its last copy.
TEST(RemoveCopyFromTrees, FullyMarkedGroupShrinksUntilEmpty) {
    const auto group = groupNode("a.txt", {1, 2});
    const auto all = rootWith({group});
    DuplicateSelection selection;
    selection.clickCopy(group->childAtIndex(0), [] { return true; });
    selection.clickCopy(group->childAtIndex(1), [] { return true; });
    ASSERT_EQ(nodeDataOf(*group).selectNum, 1);
    removeCopyFromTrees(group->childAtIndex(0), {all.get()});
    EXPECT_EQ(nodeDataOf(*group).showSelectNumStr, "1/1");
    removeCopyFromTrees(group->childAtIndex(0), {all.get()});
    EXPECT_EQ(all->numberOfChildren(), 0);
}

TEST(DuplicateCategories, EachGroupInAllAndInExactlyOneCategory) {
    struct Case {
        std::string extension;
        int fileType;
    } cases[] = {{"PDF", 1}, {"mp3", 2}, {"mkv", 3}, {"zip", 4}, {"jpeg", 5}, {"APP", 6}, {"", 6}, {"gz", 6}};
    // Upper and lower case count alike, and an extension that is unknown or empty falls into
    // category 6 together with applications.
    for (const Case& c : cases) EXPECT_EQ(categoryOfExtension(c.extension), c.fileType) << c.extension;

    const auto doc = groupNode("report.pdf", {1, 2});
    const auto video = groupNode("clip.mov", {1, 2});
    const auto bundle = groupNode("Tool.app", {1, 2});
    nodeDataOf(*bundle).extendName = "APP";
    auto all = rootWith({doc, video, bundle});
    DuplicateCategories categories;
    categories.constructSubtrees(all);
    EXPECT_EQ(categories.rootOfSegment(0), all.get());
    EXPECT_EQ(categories.rootOfSegment(1)->childAtIndex(0), doc);
    // Segments and file types are numbered differently: videos have type 3 but sit in segment 2.
    EXPECT_EQ(categories.rootOfSegment(2)->childAtIndex(0), video) << "segment 2 shows the videos";
    EXPECT_EQ(categories.rootOfSegment(3)->numberOfChildren(), 0);
    EXPECT_EQ(categories.rootOfSegment(6)->childAtIndex(0), bundle);
    EXPECT_EQ(nodeDataOf(*video).fileType, 3);
    EXPECT_TRUE(nodeDataOf(*video).Mark);
    // Two copies of 10 bytes. The argument is a file type here, not a segment.
    EXPECT_EQ(categories.sizeOfCategory(1), 20u);
    // Clearing takes the trees apart down to the groups, so nodes still held elsewhere, such as
    // doc, lose their children too.
    categories.clear();
    EXPECT_EQ(all->numberOfChildren(), 0);
    EXPECT_EQ(doc->numberOfChildren(), 0);
}

TEST(DuplicateLabels, PathCutAndTitle) {
    EXPECT_EQ(cutSearchPath("/Users/me/Documents"), "/Users/me/Documents");
    // Up to 25 characters are kept whole. This path has 33, so its first 25,
    // "/Users/someone/Documents/", are followed by three dots.
    EXPECT_EQ(cutSearchPath("/Users/someone/Documents/Projects"), "/Users/someone/Documents/...");
    EXPECT_EQ(cutSearchPath(QString(25, 'x')), QString(25, 'x'));
    EXPECT_EQ(titleText("Documents", 12, 3),
              QString::fromUtf8("“Documents”中有12个文件, 在全部中选择了<b>3</b>个文件."));
}

TEST(DuplicateLabels, DateInTheShortStylesOfTheSystem) {
    // The seconds are set to show that they are left out, and the hour of 22 shows the 24-hour
    // clock.
    const QDateTime date(QDate(2026, 12, 18), QTime(22, 15, 32));
    struct Case {
        QLocale locale;
        QString expected;
    } cases[] = {
        // Without a locale of its own the system's dates follow the screen's language.
        {QLocale::c(), "2026/12/18 22:15"},
        {QLocale(QLocale::Chinese, QLocale::China), "2026/12/18 22:15"},
        {QLocale(QLocale::German, QLocale::Germany), "18.12.26 22:15"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(modificationDateText(date, c.locale), c.expected) << c.locale.name().toStdString();
}

TEST(DuplicateLabels, ProgressShownFromSixPercentAndNeverDown) {
    ShownProgress shown;
    // Values below 6 give nothing, and so does a step back such as 50 to 49. A repeat of the
    // highest value, the second 50, is passed on again.
    const std::pair<uint64_t, std::optional<uint64_t>> steps[] = {
        {0, std::nullopt}, {5, std::nullopt},  {6, 6},   {4, std::nullopt},
        {50, 50},          {49, std::nullopt}, {50, 50}, {100, 100},
    };
    for (const auto& [progress, expected] : steps) EXPECT_EQ(shown.update(progress), expected) << progress;
    // Forgets the highest value, here 100, so 7 is shown again; the lower limit still holds back
    // 5.
    shown.reset();
    EXPECT_EQ(shown.update(5), std::nullopt);
    EXPECT_EQ(shown.update(7), 7u);
}

TEST(FolderDropArea, OnlyAFolderAsFirstItemIsTaken) {
    const QString folder = QDir::tempPath();
    const QString file = QDir::tempPath() + "/mm-drop-test-file";
    // The file has to exist to be told from a folder. The temporary QFile closes it at the end of
    // the statement.
    QFile(file).open(QIODevice::WriteOnly);
    struct Case {
        QList<QUrl> urls;
        QString expected;
    } cases[] = {
        {{QUrl::fromLocalFile(folder)}, folder},
        {{QUrl::fromLocalFile(folder), QUrl::fromLocalFile(file)}, folder},
        {{QUrl::fromLocalFile(file), QUrl::fromLocalFile(folder)}, {}},
        {{QUrl("https://example.com/folder")}, {}},
        {{}, {}},
    };
    // The first item alone decides: a folder after a file is not looked for. A web address and an
    // empty drop give an empty string.
    for (const Case& c : cases) EXPECT_EQ(droppedFolder(c.urls), c.expected);
    QFile::remove(file);
}

}  // namespace
}  // namespace mm::app
