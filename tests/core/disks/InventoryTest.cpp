// The volume list's refresh, its grouping and the mount watching that drives it.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "core/common/Dispatch.h"
#include "core/disks/VolumeInventory.h"
#include "core/disks/VolumeMgr.h"
#include "core/disks/WatchMountUnmount.h"
#include "FakeDiskTool.h"

namespace mm {
namespace {

using plist::Array;
using plist::Dictionary;
using testing::FakeDiskTool;

// bCanEject is what groupVolumes sorts by: true puts the volume in the external group, false in
// the internal one.
VolumeObj volume(const std::string& name, bool external) {
    VolumeObj v;
    v.volumeName = name;
    v.bCanEject = external;
    return v;
}

// Reduces the rows to indices into the list given to groupVolumes, with kHeader marking a header,
// so a whole layout can be compared at once.
std::vector<int> rowsOf(const GroupedVolumes& g) {
    std::vector<int> rows;
    for (const auto& r : g.rows) rows.push_back(r.volume);
    return rows;
}

TEST(GroupVolumes, HeadersInternalThenExternal) {
    const int H = VolumeRow::kHeader;
    auto mixed = groupVolumes({volume("a", true), volume("b", false), volume("c", true), volume("d", false)});
    // b and d, at indices 1 and 3, are internal and come first; a and c, at 0 and 2, follow under
    // the second header. Each group keeps its input order.
    EXPECT_EQ(rowsOf(mixed), (std::vector<int>{H, 1, 3, H, 0, 2}));
    EXPECT_EQ(mixed.inDiskCout, 2);
    EXPECT_EQ(mixed.firstVolumeRow, 1);

    auto externalOnly = groupVolumes({volume("a", true)});
    // The internal header stays even with nothing under it, while the external one appears only
    // when there is an external volume. The first volume is therefore at row 2 here, and an empty
    // list gives one header and -1.
    EXPECT_EQ(rowsOf(externalOnly), (std::vector<int>{H, H, 0}));
    EXPECT_EQ(externalOnly.firstVolumeRow, 2);

    auto none = groupVolumes({});
    EXPECT_EQ(rowsOf(none), std::vector<int>{H});
    EXPECT_EQ(none.firstVolumeRow, -1);

    auto internalOnly = groupVolumes({volume("a", false)});
    EXPECT_EQ(rowsOf(internalOnly), (std::vector<int>{H, 0}));
}

// Mount events the test sends by hand.
class ManualMountEvents : public platform::MountEventSource {
  public:
    void watch(std::stop_token stop, const std::function<void(const platform::MountChange&)>& changed) override {
        std::unique_lock lock(lock_);
        while (true) {
            // The wait ends on an event or a stop request. It returns false only when nothing is
            // pending, so events sent before the stop are still handed on before the loop ends.
            if (!cv_.wait(lock, stop, [&] { return !pending_.empty(); })) return;
            auto change = pending_.front();
            pending_.erase(pending_.begin());
            // The lock is released during the callback so that send can add events meanwhile, and
            // taken again because the next wait needs it held.
            lock.unlock();
            changed(change);
            lock.lock();
        }
    }
    void send(platform::MountChange change) {
        {
            std::lock_guard guard(lock_);
            pending_.push_back(std::move(change));
        }
        cv_.notify_all();
    }

  private:
    std::mutex lock_;
    std::condition_variable_any cv_;
    std::vector<platform::MountChange> pending_;
};

struct InventoryTest : ::testing::Test {
    InventoryTest() {
        dispatch::installMainQueue(queue);
        CVolumeMgr::changeIValue();
        // disk2 is described through its partition, disk0 has none and is described by its own
        // info. The external disk is listed first on purpose, so a grouped result differs from the
        // listing order.
        tool.setList({Dictionary{{"DeviceIdentifier", "disk2"},
                                 {"Partitions", Array{Dictionary{{"DeviceIdentifier", "disk2s1"}}}}},
                      Dictionary{{"DeviceIdentifier", "disk0"}, {"Content", ""}}});
        tool.setInfo("disk2s1", Dictionary{{"DeviceIdentifier", "disk2s1"}, {"VolumeName", "USB"},
                                           {"MountPoint", "/Volumes/USB"}, {"Ejectable", true},
                                           {"FilesystemName", "ExFAT"}});
        tool.setInfo("disk0", Dictionary{{"DeviceIdentifier", "disk0"}, {"VolumeName", "System"},
                                         {"MountPoint", "/"}, {"FilesystemName", "ext4"}});
    }
    ~InventoryTest() override {
        CVolumeMgr::changeIValue();
        dispatch::installMainQueue(nullptr);
    }
    // Runs main-queue work until the refresh has delivered.
    void finishRefresh(VolumeInventory& inventory) {
        // The listing runs off the main queue and posts its result there, so it has to finish
        // before the drain; draining first could find nothing to deliver.
        inventory.waitForListing();
        queue->drain();
    }
    std::shared_ptr<dispatch::ManualQueue> queue = std::make_shared<dispatch::ManualQueue>();
    FakeDiskTool tool;
    int changes = 0;
};

TEST_F(InventoryTest, ARefreshEmptiesTheListThenFillsItGrouped) {
    VolumeInventory inventory([&] { ++changes; });
    inventory.getallVolumes();
    EXPECT_TRUE(inventory.isScanV());
    EXPECT_TRUE(inventory.allVolumeArr().empty());
    // A refresh reports two changes: one when the list is emptied at the start and one when the
    // result is delivered.
    EXPECT_EQ(changes, 1);
    finishRefresh(inventory);
    EXPECT_FALSE(inventory.isScanV());
    EXPECT_EQ(changes, 2);
    ASSERT_EQ(inventory.allVolumeArr().size(), 2u);
    EXPECT_EQ(inventory.grouped().inDiskCout, 1);
    // The rows are header, System, header, USB, so volumes sit at rows 1 and 3. A header row and a
    // row past the end both give a null pointer.
    EXPECT_EQ(inventory.volumeAtRow(1)->volumeName, "System");
    EXPECT_EQ(inventory.volumeAtRow(3)->volumeName, "USB");
    EXPECT_EQ(inventory.volumeAtRow(0), nullptr);
    EXPECT_EQ(inventory.volumeAtRow(9), nullptr);
}

TEST_F(InventoryTest, TheRefreshGuardHoldsForTwoSecondsUnlessCleared) {
    VolumeInventory inventory([] {});
    inventory.getallVolumes();
    finishRefresh(inventory);
    // The manual queue's clock moves only when told to, so the guards expire without real waiting.
    // One second after the first refresh the next request is refused; at two seconds it goes
    // through.
    queue->advance(std::chrono::seconds(1));  // the listing guard is gone, the refresh guard not
    inventory.getallVolumes();
    EXPECT_FALSE(inventory.isScanV());
    queue->advance(std::chrono::seconds(1));
    inventory.getallVolumes();
    EXPECT_TRUE(inventory.isScanV());
    finishRefresh(inventory);
    // This clears the refresh guard early, but the listing keeps its own one-second guard, so the
    // clock still has to move before the third listing can start.
    inventory.changeBeginValue();
    queue->advance(std::chrono::seconds(1));
    inventory.getallVolumes();
    EXPECT_TRUE(inventory.isScanV());
    finishRefresh(inventory);
    EXPECT_EQ(tool.callsOf("list"), 3u);
}

TEST_F(InventoryTest, AListingRefusedByItsGuardKeepsTheVolumesShown) {
    VolumeInventory inventory([] {});
    inventory.getallVolumes();
    finishRefresh(inventory);
    inventory.changeBeginValue();  // an operation asks again at once, within the listing's second
    inventory.getallVolumes();
    finishRefresh(inventory);
    // The request passes the cleared refresh guard, and then the listing itself is refused. The
    // two volumes must survive that, and the single list call shows that the tool was not run
    // again.
    EXPECT_EQ(inventory.allVolumeArr().size(), 2u);
    EXPECT_EQ(tool.callsOf("list"), 1u);
}

TEST_F(InventoryTest, TwoMountEventsWithinASecondStartOneRefresh) {
    auto events = std::make_shared<ManualMountEvents>();
    VolumeInventory inventory([] {});
    {
        WatchMountUnmount watch(events);
        std::vector<std::string> seen;
        // The observer runs on the main queue, which the loop below drains, so seen needs no lock
        // of its own.
        watch.addObserver([&](const std::string& name, const std::vector<std::string>&) {
            seen.push_back(name);
            inventory.getallVolumes();
        });
        watch.registerNotifications();
        events->send({{"/Volumes/USB"}, {}});
        events->send({{}, {"/Volumes/OLD"}});
        // The two events may arrive in separate tasks, so one drain is not enough; the loop goes
        // on until both names have been seen.
        while (seen.size() < 2) {
            queue->waitForTask(std::chrono::seconds(5));
            queue->drain();
        }
        EXPECT_EQ(seen, (std::vector<std::string>{MCVolumeMountNotification, MCVolumeUnmountNotification}));
        finishRefresh(inventory);
    }
    // Both events asked for a refresh, but the second request fell within the guard of the first,
    // so the tool was called once.
    EXPECT_EQ(tool.callsOf("list"), 1u);
}

TEST_F(InventoryTest, AnInventoryDestroyedDuringItsListingGetsNothingDelivered) {
    {
        VolumeInventory inventory([&] { ++changes; });
        inventory.getallVolumes();
    }  // joined here; its delivery is bound to it and dropped
    queue->drain();
    // The one change is the emptying at the start of the refresh; a delivery after destruction
    // would have made it two.
    EXPECT_EQ(changes, 1);
}

TEST_F(InventoryTest, ARefreshAskedOffTheMainThreadRunsOnIt) {
    VolumeInventory inventory([] {});
    // Joining makes sure the request has been made before the checks. Nothing starts on the
    // calling thread: isScanV stays false until the main queue runs the posted request.
    std::thread([&] { inventory.getallVolumes(); }).join();
    EXPECT_FALSE(inventory.isScanV());
    queue->drain();
    EXPECT_TRUE(inventory.isScanV());
    finishRefresh(inventory);
}

}  // namespace
}  // namespace mm
