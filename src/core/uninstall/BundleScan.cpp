/*
 * Finds the bundles of one group and hands them over as unmeasured records. The directory walker
 * drives GroupWalk: visit decides for each entry whether it is a bundle and collects its path, and
 * folderListed then sorts the collected paths, builds the records and passes them on. scanGroup
 * repeats this for each of the group's folders. It all runs on the calling thread, and a stop
 * request ends it early.
 */
#include "core/uninstall/BundleScan.h"

#include <algorithm>
#include <iterator>

#include "core/common/CommUti.h"
#include "core/uninstall/BundleInfo.h"
#include "core/uninstall/RelatedAppFilesScanner.h"
#include "platform/DirectoryReader.h"

namespace mm {

namespace {

bool isPluginExtension(const std::string& extension) {
    return std::find(std::begin(kPluginExtensions), std::end(kPluginExtensions), extension) !=
           std::end(kPluginExtensions);
}

class GroupWalk final : public platform::WalkVisitor {
  public:
    // Keeps a reference to `found`, so the callback must outlive the walk; scanFolder walks before
    // it returns, which ensures that.
    GroupWalk(int group, const std::function<void(AMAppItemRef)>& found) : group_(group), found_(found) {}

    platform::Descend visit(const platform::WalkFolder& folder, const platform::WalkEntry& entry) override {
        const bool isFolder = entry.stat.isFolder();
        const std::string extension(pathExtension(entry.name));
        bool bundle = false;
        switch (group_) {
            case kApplications:
                if (!isFolder) return {};  // files, and links (which are not followed), do not count
                bundle = extension == kApplicationExtension;
                break;
            // Widgets and plug-ins go by extension alone, so a plain file such as "a.safariextz"
            // counts too.
            case kWidgets:
                bundle = extension == kWidgetExtension;
                break;
            default:
                bundle = isPluginExtension(extension);
                break;
        }
        // An ordinary folder is searched further; an ordinary file ends here.
        if (!bundle) return {isFolder, nullptr};
        // Something mounted over a bundle's place is a volume, not an installed bundle.
        if (entry.stat.device != folder.stat.device ||
            (entry.stat.mountId && folder.stat.mountId && entry.stat.mountId != folder.stat.mountId)) {
            return {};
        }
        // Only the path is kept for now, because the records must come out in name order and a
        // directory lists its entries in no fixed order.
        pending_.push_back(entry.path(folder));
        return {};
    }

    void folderListed(const platform::WalkFolder&) override {
        std::sort(pending_.begin(), pending_.end());
        for (const auto& path : pending_) {
            auto item = RelatedAppFilesScanner::constructItem(path, 0);
            // This can be tested only now: the identifier comes from the dictionary that
            // constructItem has just read.
            if (group_ == kApplications && item->isSystemApp) continue;
            found_(std::move(item));
        }
        // The next folder must start empty, or these bundles would be reported again.
        pending_.clear();
    }

  private:
    int group_;
    const std::function<void(AMAppItemRef)>& found_;
    std::vector<std::string> pending_;  // bundles of the folder being listed
};

}  // namespace

std::vector<std::string> searchPaths(int group) {
    switch (group) {
        case kApplications:
            return CommUti::applicationPaths();
        case kWidgets:
            return CommUti::widgetPaths();
        case kPlugins:
            return CommUti::pluginPaths();
        default:
            return {};
    }
}

void scanFolder(int group, const std::string& folder, const std::function<void(AMAppItemRef)>& found,
                std::stop_token stop) {
    platform::WalkPolicy policy;
    policy.followLinks = false;
    policy.followRootLink = true;  // the standard folder itself resolves as usual
    policy.oneFileSystem = true;
    GroupWalk walk(group, found);
    platform::directoryReader().walk(folder, policy, walk, std::move(stop));
}

void scanGroup(int group, const std::function<void(AMAppItemRef)>& found, std::stop_token stop) {
    for (const auto& folder : searchPaths(group)) {
        // Keeps a stopped scan from opening the next folder; the walk gets a copy of the same
        // token for stopping inside one.
        if (stop.stop_requested()) return;
        scanFolder(group, folder, found, stop);
    }
}

}  // namespace mm
