/*
 * Answers whether a removal would cross into another file system, in two steps. The item is first
 * compared with its parent, since a walk that starts at the item cannot notice a mount on the item
 * itself. Then a walk confined to one file system tries every folder below, and a refusal because
 * of a mount is the evidence.
 */
#include "core/uninstall/MountCheck.h"

#include <stop_token>

#include "core/common/PathNames.h"
#include "platform/DirectoryReader.h"

namespace mm {

namespace {

class MountFinder final : public platform::WalkVisitor {
  public:
    platform::Descend visit(const platform::WalkFolder&, const platform::WalkEntry& entry) override {
        return {entry.stat.isFolder(), nullptr};
    }
    void notEntered(const std::string&, platform::NotEntered why, void*) override {
        if (why == platform::NotEntered::OtherMount || why == platform::NotEntered::KernelView) {
            found = true;
            // One mount settles the answer, so the rest of the tree need not be walked.
            stop.request_stop();
        }
    }

    bool found = false;
    std::stop_source stop;
};

}  // namespace

bool crossesMountPoint(const std::string& path) {
    const auto& reader = platform::directoryReader();
    const auto item = reader.statPath(path, false);
    if (!item || !item->isFolder()) return false;
    const auto parent = reader.statPath(parentPath(path), true);
    if (parent && (parent->device != item->device ||
                   (parent->mountId && item->mountId && parent->mountId != item->mountId))) {
        return true;
    }
    platform::WalkPolicy policy;
    policy.followLinks = false;
    policy.followRootLink = false;
    policy.oneFileSystem = true;
    MountFinder finder;
    reader.walk(path, policy, finder, finder.stop.get_token());
    return finder.found;
}

}  // namespace mm
