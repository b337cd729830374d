#pragma once
// The catalogue of installed browsers: the bundles found in the Applications folders, each with the
// privacy items the resource "EraserHistory" lists for it, every browser and item ticked and measured.
#include <stop_token>
#include <string>
#include <vector>

#include "core/browser/BrowerObj.h"
#include "core/common/PropertyList.h"

namespace mm {

class BrowserCatalogue {
  public:
    // Reads the item paths from the application's resources (none when the resource is missing).
    BrowserCatalogue();
    explicit BrowserCatalogue(plist::Value itemPaths);

    // The folders walked for bundles, in order: the user's, local, network and developer Applications.
    static std::vector<std::string> applicationFolders();

    // Every browser found, in detection order, with its items measured. Runs on the calling thread.
    std::vector<BrowerObjRef> getBrowserArr(std::stop_token stop = {}) const;
    // Adds the browsers found in `folder` and the folders below it (bundles are not entered).
    void applicationsInPath(const std::string& folder, std::vector<BrowerObjRef>& browserArr,
                            std::stop_token stop = {}) const;
    // Fills `browser` with the items of the browser key, each ticked and measured.
    void getSubArrWithKey(const std::string& key, BrowerObj& browser) const;

  private:
    plist::Value itemPaths_;
};

// The name a bundle is shown under: its folder name without ".app", as the Mac's file manager shows it.
std::string browserDisplayName(const std::string& bundlePath);
// The bundle's icon file named in its Info.plist, or the bundle itself when it names none that exists.
ImageRef bundleIcon(const std::string& bundlePath);

}  // namespace mm
