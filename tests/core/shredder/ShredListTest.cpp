/*
 * Checks the list of things chosen for shredding, from adding paths to the outcome after a run.
 * Entries are made from real files and marked by row; buildRunList turns the marked ones into a
 * flat order with contents ahead of their folder, and finishRun takes the marked ones out and
 * reports on each. The file system type comes from a function given to the constructor, so a test
 * can claim any type for its paths.
 */
#include "core/shredder/ShredList.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "support/TempFolder.h"

namespace mm {
namespace {

using mm::testing::TempFolder;

// Cuts off the temporary folder's path and the slash after it, so that results compare as relative
// names. Each url has to lie below that folder.
std::vector<std::string> urls(const std::vector<FileObj>& items, const std::string& under) {
    std::vector<std::string> out;
    for (const auto& i : items) out.push_back(i.url.substr(under.size() + 1));
    return out;
}

// The lookup answers with the same type for every path, so the results do not depend on the disk
// the test runs on.
ShredList listOn(const std::string& type) {
    return ShredList([type](const std::string&) { return type; });
}

TEST(ShredList, AddingSkipsDuplicatesStopsAtRootAndRefusesNtfs) {
    TempFolder temp;
    const std::string file = temp.write("doc.PDF", "12345");
    const std::string folder = temp.folder("photos");
    const std::string link = temp.link(folder, "to-photos");
    auto list = listOn("ext4");
    EXPECT_EQ(list.addPaths({file, folder, file}), ShredList::Added::Entries);
    // The repeat from the earlier call and the path that does not exist add nothing and cause no
    // error. Only the link is new, which makes three rows.
    EXPECT_EQ(list.addPaths({file, link, temp / "gone"}), ShredList::Added::Entries);
    ASSERT_EQ(list.valueArr().size(), 3u);
    const auto& doc = list.valueArr()[0];
    EXPECT_EQ(doc.name, "doc.PDF");
    // The type keeps the case of the extension as written, while the icon below is looked up in
    // lower case.
    EXPECT_EQ(doc.type, "PDF");
    EXPECT_EQ(doc.size, 5);
    EXPECT_FALSE(doc.isDir);
    EXPECT_TRUE(doc.isSelect);
    EXPECT_EQ(doc.icon, ImageRef::fileTypeIcon("pdf"));
    const auto& photos = list.valueArr()[1];
    EXPECT_TRUE(photos.isDir);
    EXPECT_EQ(photos.type, "Folder");
    EXPECT_EQ(photos.size, 0);
    // A chosen link is the link: never taken for the folder it names.
    const auto& linked = list.valueArr()[2];
    EXPECT_FALSE(linked.isDir);
    EXPECT_TRUE(linked.isSymbolicLink);

    auto stopped = listOn("ext4");
    // Entries ahead of the root stay and those after it are not reached, so doc.PDF is listed and
    // photos is not.
    EXPECT_EQ(stopped.addPaths({file, "/", folder}), ShredList::Added::StoppedAtRoot);
    EXPECT_EQ(urls(stopped.valueArr(), temp.path()), std::vector<std::string>{"doc.PDF"});

    // The type is matched without regard to case and also inside a longer word, as in fuse.NTFS.
    for (const char* type : {"ntfs", "ntfs3", "fuse.NTFS"}) {
        auto ntfs = listOn(type);
        EXPECT_EQ(ntfs.addPaths({file, folder}), ShredList::Added::Ntfs) << type;
        EXPECT_TRUE(ntfs.empty());
    }
}

TEST(ShredList, MarksAndTheHeaderBox) {
    TempFolder temp;
    auto list = listOn("ext4");
    // The state is 0 when nothing is marked, 1 for some and 2 for all. An empty list counts as 0,
    // although it has no unmarked row either.
    EXPECT_EQ(list.returnSelectAllState(), 0);
    list.addPaths({temp.write("a", "1"), temp.write("b", "2"), temp.write("c", "3")});
    // New entries start out marked, so the state goes straight to 2.
    EXPECT_EQ(list.returnSelectAllState(), 2);
    list.toggle(1);
    EXPECT_EQ(list.returnSelectAllState(), 1);
    EXPECT_EQ(urls(list.markedEntries(), temp.path()), (std::vector<std::string>{"a", "c"}));
    list.setAllSelectOrNoSelect();  // some → all
    EXPECT_EQ(list.returnSelectAllState(), 2);
    list.setAllSelectOrNoSelect();  // all → none
    EXPECT_EQ(list.returnSelectAllState(), 0);
    EXPECT_FALSE(list.canErase());
    list.toggle(7);  // no such row
    EXPECT_EQ(list.markedCount(), 0u);
}

TEST(ShredList, RunListPutsEverythingBelowAFolderBeforeItAndNeverFollowsLinks) {
    TempFolder temp;
    temp.write("chosen/a/b/deep.txt", "1");
    temp.write("chosen/a/mid.txt", "2");
    temp.folder("chosen/Inner.app/Contents");
    temp.write("outside/secret.txt", "keep");
    temp.link(temp / "outside", "chosen/a/to-outside");
    temp.write("Whole.app/Contents/Info.plist", "x");
    auto list = listOn("ext4");
    list.addPaths({temp / "chosen", temp / "Whole.app", temp.write("single.txt", "s")});

    const auto items = buildRunList(list.markedEntries());
    const auto order = urls(items, temp.path());
    auto at = [&](const std::string& p) {
        const auto it = std::find(order.begin(), order.end(), p);
        EXPECT_NE(it, order.end()) << p << " missing";
        return it - order.begin();
    };
    EXPECT_LT(at("chosen/a/b/deep.txt"), at("chosen/a/b"));
    EXPECT_LT(at("chosen/a/b"), at("chosen/a"));
    EXPECT_LT(at("chosen/a/mid.txt"), at("chosen/a"));
    EXPECT_LT(at("chosen/a/to-outside"), at("chosen/a"));
    // A bundle inside a chosen folder is entered like any folder; a chosen bundle is not.
    EXPECT_LT(at("chosen/Inner.app/Contents"), at("chosen/Inner.app"));
    EXPECT_LT(at("chosen/Inner.app"), at("chosen"));
    // The link to the folder is listed, but what lies behind it is not, or a run would erase files
    // outside the choice.
    EXPECT_EQ(std::count(order.begin(), order.end(), "outside/secret.txt"), 0);
    EXPECT_EQ(std::count_if(order.begin(), order.end(),
                            [](const std::string& p) { return p.rfind("Whole.app/", 0) == 0; }),
              0);
    // Eight from chosen: the folder itself, a, a/b, deep.txt, mid.txt, to-outside, Inner.app and
    // its Contents. Whole.app and single.txt make ten, in the order they were added.
    EXPECT_EQ(order.size(), 10u);
    EXPECT_EQ(order[order.size() - 3], "chosen");
    EXPECT_EQ(order[order.size() - 2], "Whole.app");
    EXPECT_EQ(order.back(), "single.txt");
    EXPECT_TRUE(items[at("chosen/a/mid.txt")].isDir) << "items below a folder are made as folder items";
    EXPECT_EQ(items[at("chosen/a/mid.txt")].size, 1);
}

TEST(ShredList, AfterARunMarkedEntriesLeaveWithTheirOutcome) {
    TempFolder temp;
    auto list = listOn("ext4");
    const std::string erased = temp.write("erased", "1");
    const std::string stays = temp.write("stays", "2");
    const std::string unmarked = temp.write("unmarked", "3");
    list.addPaths({erased, stays, unmarked});
    list.toggle(2);
    ::unlink(erased.c_str());
    // The outcome is read from the disk: no runner took part here, and the file unlinked above
    // counts as erased because it is gone. Both marked entries leave the list, the failed one
    // included.
    const auto outcomes = list.finishRun();
    ASSERT_EQ(outcomes.size(), 2u);
    EXPECT_EQ(outcomes[0].failStr, "Erased");
    EXPECT_EQ(outcomes[1].failStr, "Failed");
    EXPECT_EQ(urls(list.valueArr(), temp.path()), std::vector<std::string>{"unmarked"});
}

}  // namespace
}  // namespace mm
