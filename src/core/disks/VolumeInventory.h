#pragma once
// The disk module's volume list and its refresh: the listing runs as a job owned by the inventory,
// and its result is delivered to the inventory's receiver on the main queue, so a refresh never
// outlives its owner. The list is shown grouped: a header, the internal volumes, then (only when there
// are any) a second header and the external volumes, each group in discovery order.
#include <functional>
#include <vector>

#include "core/common/Dispatch.h"
#include "core/common/Job.h"
#include "core/disks/VolumeObj.h"

namespace mm {

// One row of the grouped list: a header, or a volume of allVolumeArr by its index.
struct VolumeRow {
    static constexpr int kHeader = -1;
    int volume = kHeader;
    bool isHeader() const { return volume == kHeader; }
    bool operator==(const VolumeRow&) const = default;
};

struct GroupedVolumes {
    std::vector<VolumeRow> rows;  // allVolumeArrSort
    int inDiskCout = 0;           // internal volumes; the second header sits at row inDiskCout + 1
    int firstVolumeRow = -1;      // the row selected after a refresh; -1 when there are fewer than two rows
};
GroupedVolumes groupVolumes(const std::vector<VolumeObj>& volumes);

class VolumeInventory {
  public:
    // `changed` runs on the main queue when the list was emptied for a refresh and when it is filled.
    explicit VolumeInventory(std::function<void()> changed);
    ~VolumeInventory();

    // Starts a refresh and returns at once; from any thread (one off the main thread is handed to
    // it). Dropped while one runs or within 2 seconds of the previous one (the refresh guard).
    void getallVolumes();
    // Clears the refresh guard (operations that must refresh at once do so first).
    void changeBeginValue() { refreshGuard_ = false; }

    const std::vector<VolumeObj>& allVolumeArr() const { return allVolumeArr_; }
    const GroupedVolumes& grouped() const { return grouped_; }
    bool isScanV() const { return isScanV_; }
    // The volume of grouped row `row`, or nullptr for a header or a row out of range.
    const VolumeObj* volumeAtRow(int row) const;
    VolumeObj* volumeAtRow(int row);
    // The listed volume on device `volumePath`, or nullptr.
    VolumeObj* findVolume(const std::string& volumePath);
    // Waits for a running listing (tests, the command line).
    void waitForListing() { job_.join(); }

  private:
    void finish(std::vector<VolumeObj> volumes, bool listed);

    std::function<void()> changed_;
    std::vector<VolumeObj> allVolumeArr_;
    std::vector<VolumeObj> previous_;  // what was shown before the running refresh
    GroupedVolumes grouped_;
    bool isScanV_ = false;
    bool refreshGuard_ = false;
    Job job_;
    dispatch::Receiver receiver_;
};

}  // namespace mm
