/*
 * Checks how mounted volumes are classified, where their trash folders lie, and that a clean
 * removes the chosen items and nothing else. The volume test feeds a fake mount table and a
 * temporary root, then asks CommUti::folderPath for the trash folders on those same volumes. The
 * two cleaner tests build category trees by hand and pass them to cleanSelectedItems, while the
 * last test runs the command-line tool as a child process on the sample home. That one compares
 * listings of the whole tree from before and after, using run, listing and isWithin.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>

#include "core/junk/FastCleanScanFile.h"
#include "core/junk/JunkCleaner.h"
#include "core/junk/JunkLocations.h"
#include "core/junk/SampleHome.h"
#include "core/junk/TCDiskVolums.h"
#include "core/removal/RemoveTree.h"
#include "platform/fake/FakeAdminAuthority.h"
#include "platform/fake/FakeVolumes.h"

namespace mm {
namespace {

using testing::exists;
using testing::TempFolder;
using testing::writeFile;

// Eight table rows give five volumes: proc, the second /Volumes/USB and the folderless
// /Volumes/Gone drop out, and the rest keep the order of the table.
TEST(TCDiskVolumsTest, WhichMountsCountAndOfWhichKind) {
    TempFolder root;
    platform::ScopedFakeEnvironment env;
    env->root = root.path();
    platform::ScopedFakeVolumes mounts;
    auto mount = [](const char* at, const char* type, bool optical, bool external, bool removable) {
        return platform::MountedVolume{at, type, "/dev/x", optical, external, removable};
    };
    mounts->table.volumes = {
        mount("/", "ext4", false, false, false),
        mount("/proc", "proc", false, false, false),  // the kernel's bookkeeping: not a volume
        mount("/Volumes/My Stick", "vfat", false, false, true),
        mount("/Volumes/USB", "exfat", false, true, true),  // on an external bus wins over removable
        mount("/Volumes/DVD", "iso9660", true, false, true),
        mount("/Volumes/Share", "nfs4", false, false, false),
        mount("/Volumes/USB", "exfat", false, true, false),   // mounted twice: counted once
        mount("/Volumes/Gone", "ext4", false, false, false),  // no folder to measure: left out
    };
    // Mount points are looked up below env->root, so their folders are made there. /Volumes/Gone
    // gets none.
    for (const char* at : {"Volumes/My Stick", "Volumes/USB", "Volumes/DVD", "Volumes/Share"}) {
        std::filesystem::create_directories(root / at);
    }

    TCDiskVolums volumes;
    const auto& list = volumes.allDiskVolums();
    std::vector<std::tuple<std::string, uint64_t, bool, bool>> got;
    for (const auto& v : list) got.emplace_back(v.volumeMountPoint, v.volType, v.bCanEject, v.bIsDefaultVol);
    // Each row holds mount point, kind, can-eject and is-default. The DVD has both the optical and
    // the removable flag and counts as optical. The share sets no flag, like the ext4 root, yet is
    // a network volume.
    const std::vector<std::tuple<std::string, uint64_t, bool, bool>> expected = {
        {"/", kVolumeFixed, false, true},
        {"/Volumes/My Stick", kVolumeRemovable, true, false},
        {"/Volumes/USB", kVolumeExternalBus, true, false},
        {"/Volumes/DVD", kVolumeCDorDVD, true, false},
        {"/Volumes/Share", kVolumeNetwork, true, false},
    };
    EXPECT_EQ(got, expected);
    ASSERT_FALSE(list.empty());
    // The mount point is reported as it stands in the table, while volRootDir has the fake root in
    // front of it.
    EXPECT_EQ(list[1].volRootDir, root / "Volumes/My Stick");
    EXPECT_EQ(list[1].volumeName, "My Stick");
    EXPECT_GT(list[1].nTotalSize, 0u);
    EXPECT_FALSE(list[1].totalSpace.empty());

    // The trash list: volume trashes under /Volumes first, then the home's and the cloud drive's.
    env->homeFolder = "/h";
    // The uid names the user's folder inside a volume's .Trashes, and USER puts the "u" into the
    // cloud drive's path.
    env->uid = 501;
    env->variables["USER"] = "u";
    std::vector<JunkLocation> trash;
    CommUti::folderPath(3, trash);
    // Four volumes under /Volumes, the home trash and the cloud drive's trash make six; "/" adds
    // none.
    ASSERT_EQ(trash.size(), 6u);
    EXPECT_EQ(trash[0].path, root / "Volumes/My Stick/.Trashes/501");
    EXPECT_EQ(trash[4].path, "/h/.Trash");
    EXPECT_EQ(trash[5].path, root / "Users/u/Library/Mobile Documents/.Trash");
    std::vector<JunkLocation> unchanged;
    CommUti::folderPath(5, unchanged);
    EXPECT_TRUE(unchanged.empty());
}

TEST(JunkCleanerTest, RemovesTheSelectionAndKeepsWhatFailed) {
    testing::SampleHome sample;
    ASSERT_TRUE(sample.built);
    // With refuse set, the authority declines to help, so an item that the user's own rights
    // cannot remove ends up in failed.
    platform::ScopedFakeAdminAuthority authority(removeTreeNoFollow);
    authority->refuse = true;
    auto keep = std::make_shared<TCTreeNode>();
    keep->path = sample.home + "/Documents/keep.txt";
    keep->size = "0.10 KB";
    // State 0 means not selected. The other two items keep the default state and the clean tries
    // both, so a new node counts as selected.
    keep->selectState = 0;
    auto gone = std::make_shared<TCTreeNode>();
    gone->path = sample.home + "/.Trash/old.txt";
    gone->size = "1.20 KB";
    auto undeletable = std::make_shared<TCTreeNode>();
    undeletable->path = "/proc/self/cwd";  // no one removes this
    undeletable->size = "3.00 KB";
    auto category = std::make_shared<TCTreeNode>();
    category->detailChildren = {keep, gone, undeletable};
    const auto result = cleanSelectedItems({category});
    // "1.20 KB" at 1000 bytes per KB is 1200. The 3.00 KB that failed and the 0.10 KB not selected
    // add nothing.
    EXPECT_EQ(result.cleanTotalSize, 1200);
    EXPECT_EQ(result.removed, std::vector<std::string>{gone->path});
    EXPECT_EQ(result.failed, std::vector<std::string>{undeletable->path});
    // Both lists of the category must shrink together: the unselected and the failed item stay in
    // their old order.
    EXPECT_EQ(category->detailChildren, (std::vector<TCTreeNodeRef>{keep, undeletable}));
    EXPECT_EQ(category->children, (std::vector<std::string>{keep->path, undeletable->path}));
    EXPECT_TRUE(exists(keep->path));
    EXPECT_FALSE(exists(gone->path));
}

TEST(JunkCleanerTest, TheTrashLosesExactlyTheChosenItemsNothingTrashedSince) {
    testing::SampleHome sample;
    ASSERT_TRUE(sample.built);
    platform::ScopedFakeAdminAuthority authority(removeTreeNoFollow);
    std::vector<TCTreeNodeRef> categories;
    for (int j = 0; j < 5; ++j) categories.push_back(std::make_shared<TCTreeNode>());
    for (int i = 0; i < 2; ++i) {
        auto item = std::make_shared<TCTreeNode>();
        item->path = sample.home + "/.Trash/scanned-" + std::to_string(i);
        item->beneath = sample.home;
        writeFile(item->path, 10);
        item->size = "0.01 KB";
        categories[3]->detailChildren.push_back(item);  // every listed trash item chosen
    }
    // Written after the items were listed, so it lies in the trash folder but in no category. A
    // clean that emptied the folder as a whole would take it along.
    const std::string later = sample.home + "/.Trash/trashed-after-the-scan";
    writeFile(later, 10);
    const auto result = cleanSelectedItems(categories);
    EXPECT_EQ(result.removed.size(), 2u);
    EXPECT_FALSE(exists(sample.home + "/.Trash/scanned-0"));
    EXPECT_TRUE(exists(later));
    EXPECT_TRUE(exists(sample.home + "/.Trash/old.txt"));  // in the trash, but not listed in this run
    // The authority is willing here, yet must not be asked: the user's own rights are enough for
    // these files.
    EXPECT_EQ(authority->consentRequests, 0);
}

// Returns what the shell command wrote to standard output and stores the raw wait status from
// pclose, or -1 if the pipe could not be opened. Callers only compare the status with 0.
std::string run(const std::string& command, int* status) {
    std::string out;
    FILE* pipe = ::popen(command.c_str(), "r");
    char buffer[4096];
    size_t n;
    while (pipe && (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    *status = pipe ? ::pclose(pipe) : -1;
    return out;
}

// Every entry under `folder` (links not followed) with its kind and, for a file, its size.
std::map<std::string, std::string> listing(const std::string& folder) {
    namespace fs = std::filesystem;
    std::map<std::string, std::string> entries;
    for (auto it = fs::recursive_directory_iterator(folder); it != fs::recursive_directory_iterator(); ++it) {
        // symlink_status describes the link itself, so a link replaced by its target shows up as a
        // change of kind.
        const fs::file_status status = it->symlink_status();
        std::string what = std::to_string(static_cast<int>(status.type()));
        if (fs::is_regular_file(status)) what += " " + std::to_string(it->file_size());
        entries[it->path().string()] = what;
    }
    return entries;
}

bool isWithin(const std::string& path, const std::vector<std::string>& items) {
    for (const auto& item : items) {
        // The added slash keeps out neighbours with the same beginning: for the item "/a/log",
        // "/a/log/x" is within but "/a/logs" is not.
        if (path == item || path.rfind(item + "/", 0) == 0) return true;
    }
    return false;
}

TEST(JunkCommandTest, ScanAsJsonAndCleanTheDefaultSelection) {
    testing::SampleHome sample;
    ASSERT_TRUE(sample.built);
    const std::string cli = std::string(MM_BIN_DIR) + "/mac-manager-cli";
    int status = 0;
    const std::string json =
        run(sample.shellEnvironment() + " " + cli + " junk scan --json 2>/dev/null", &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(
        json.rfind("{\"categories\":[{\"index\":0,\"title\":\"系统垃圾\",\"size\":\"27.50 KB\",\"items\":[",
                   0),
        0u)
        << json;
    // The device backup is listed but not selected, which is why it must survive the default clean
    // below.
    EXPECT_NE(
        json.find("{\"path\":\"" + sample.home +
                  "/Library/Application Support/MobileSync/Backup/0000-device\",\"title\":\"0000-device\","
                  "\"size\":\"90.00 KB\",\"selectState\":0}"),
        std::string::npos);
    EXPECT_NE(json.find("odd name \\udcff"), std::string::npos);  // the byte kept, as Python escapes it
    EXPECT_NE(json.find("{\"index\":4,\"title\":\"Xcode垃圾文件\",\"size\":\"230.00 KB\""),
              std::string::npos);

    // Without --yes the tool refuses with a non-zero status and names the option; 2>&1 brings in
    // the message even if it goes to standard error.
    EXPECT_NE(run(cli + " junk clean 2>&1", &status).find("--yes"), std::string::npos);
    EXPECT_NE(status, 0);
    // What the clean may touch: the items a scan selects by default, and nothing else in the tree.
    std::vector<std::string> chosen;
    // The same scan runs in this process, through the fake environment that points at the same
    // folders. It has to come before the clean, while the items still exist. Paths are normalised
    // because isWithin compares them as plain text.
    for (const auto& category : FastCleanScanFile::shareInstall().beginScan()) {
        for (const auto& item : category->detailChildren) {
            if (item->selectState == 1)
                chosen.push_back(std::filesystem::path(item->path).lexically_normal().string());
        }
    }
    const std::string tree = sample.folder.path() + "/s";
    const auto before = listing(tree);
    const std::string cleaned =
        run(sample.shellEnvironment() + " " + cli + " junk clean --yes 2>/dev/null", &status);
    EXPECT_NE(cleaned.find("已经从您的Mac中清理374.00 KB垃圾文件。"), std::string::npos) << cleaned;
    // The expected tree is the old listing minus the chosen items and all below them, so an entry
    // wrongly deleted, added or resized makes the two maps differ.
    std::map<std::string, std::string> expectedAfter;
    for (const auto& [path, what] : before) {
        if (!isWithin(path, chosen)) expectedAfter[path] = what;
    }
    EXPECT_EQ(listing(tree), expectedAfter);
    // Guards against an empty selection, with which the comparison above would hold even if
    // nothing had been cleaned.
    EXPECT_LT(expectedAfter.size(), before.size());
    EXPECT_FALSE(exists(sample.home + "/Library/Caches/com.example.browser"));
    EXPECT_FALSE(exists(sample.root + "/private/var/log/system.log"));
    // The map comparison trusts the scan's own selection. Naming these paths also catches a scan
    // that starts to select them by default.
    for (const char* kept :
         {"/Documents/keep.txt", "/Library/Application Support/MobileSync/Backup/0000-device",
          "/Library/Developer/Xcode/DerivedData/MyApp-abc", "/.Trash/old.txt",
          "/Library/Application Support/Steam/steamapps/common/game.bin"}) {
        EXPECT_TRUE(exists(sample.home + kept)) << kept;
    }
}

}  // namespace
}  // namespace mm
