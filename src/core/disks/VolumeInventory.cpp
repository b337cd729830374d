/*
 * Keeps the volume list and its grouped rows, and refreshes both from a background listing.
 * getallVolumes empties the list, notifies the owner and starts the job; finish installs the new
 * volumes or puts the old ones back, regroups and notifies again. Rows hold indexes into
 * allVolumeArr_, so the two must change together. The job writes only to shared results, and the
 * members change on the main thread.
 */
#include "core/disks/VolumeInventory.h"

#include <chrono>
#include <memory>
#include <utility>

#include "core/disks/VolumeMgr.h"

namespace mm {

// For an external, then two internal volumes the rows are header, 1, 2, header, 0, with inDiskCout
// 2 and firstVolumeRow 1. With external volumes only, two headers come first, so the first volume
// is at row 2.
GroupedVolumes groupVolumes(const std::vector<VolumeObj>& volumes) {
    GroupedVolumes grouped;
    grouped.rows.push_back({});
    for (size_t i = 0; i < volumes.size(); ++i) {
        if (!volumes[i].bCanEject) grouped.rows.push_back({static_cast<int>(i)});
    }
    grouped.inDiskCout = static_cast<int>(grouped.rows.size()) - 1;
    bool external = false;
    for (size_t i = 0; i < volumes.size(); ++i) {
        if (!volumes[i].bCanEject) continue;
        if (!external) grouped.rows.push_back({});
        external = true;
        grouped.rows.push_back({static_cast<int>(i)});
    }
    if (grouped.rows.size() >= 2) grouped.firstVolumeRow = grouped.inDiskCout > 0 ? 1 : 2;
    return grouped;
}

VolumeInventory::VolumeInventory(std::function<void()> changed) : changed_(std::move(changed)) {
    grouped_ = groupVolumes({});
}

VolumeInventory::~VolumeInventory() {
    job_.stop();
}

void VolumeInventory::getallVolumes() {
    if (!dispatch::mainQueue().isMainThread()) {
        dispatch::main(receiver_, [this] { getallVolumes(); });
        return;
    }
    // isScanV_ lasts until finish, refreshGuard_ until the timer or changeBeginValue clears it.
    // Clearing the guard therefore cannot start a second listing over a running one.
    if (isScanV_ || refreshGuard_) return;
    refreshGuard_ = true;
    dispatch::mainAfter(receiver_, std::chrono::seconds(2), [this] { changeBeginValue(); });
    isScanV_ = true;
    previous_ = std::move(allVolumeArr_);
    // A moved-from vector has no guaranteed content, so it is cleared explicitly before being
    // regrouped.
    allVolumeArr_.clear();
    grouped_ = groupVolumes(allVolumeArr_);
    if (changed_) changed_();

    auto result = std::make_shared<std::vector<VolumeObj>>();
    // Tells a failed listing from a successful one that found no volumes.
    auto listed = std::make_shared<bool>(false);
    job_.start(
        [result, listed](std::stop_token) {
            CVolumeMgr manager;
            auto descriptions = manager.enumDiskVolumesInfo();
            if (!descriptions) return;
            *listed = true;
            for (const auto& description : *descriptions) result->push_back(VolumeObj::fromDescription(description));
        },
        receiver_, [this, result, listed] { finish(std::move(*result), *listed); });
}

void VolumeInventory::finish(std::vector<VolumeObj> volumes, bool listed) {
    // A listing refused by the listing guard (within a second of the previous one) leaves the volumes
    // that were shown, rather than an empty list for disks that are still there.
    allVolumeArr_ = listed ? std::move(volumes) : std::move(previous_);
    previous_.clear();
    grouped_ = groupVolumes(allVolumeArr_);
    // Cleared before the callback, so the owner sees the refresh as finished.
    isScanV_ = false;
    if (changed_) changed_();
}

// The pointer leads into allVolumeArr_ and is invalid once the next refresh replaces the list.
const VolumeObj* VolumeInventory::volumeAtRow(int row) const {
    if (row < 0 || row >= static_cast<int>(grouped_.rows.size()) || grouped_.rows[row].isHeader()) return nullptr;
    return &allVolumeArr_[grouped_.rows[row].volume];
}

VolumeObj* VolumeInventory::findVolume(const std::string& volumePath) {
    for (auto& v : allVolumeArr_)
        if (v.volumePath == volumePath) return &v;
    return nullptr;
}

VolumeObj* VolumeInventory::volumeAtRow(int row) {
    // Casting const away is valid because this overload is called on a non-const inventory.
    return const_cast<VolumeObj*>(std::as_const(*this).volumeAtRow(row));
}

}  // namespace mm
