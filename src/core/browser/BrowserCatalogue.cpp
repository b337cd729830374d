/*
 * Walks the application folders for bundles, keeps those whose name contains a browser key and
 * builds an object for each match with its privacy items attached. The item list comes from a
 * property list held since construction: a top-level key per browser, and under it item keys with
 * path templates. Measuring happens while the objects are built, so a call takes as long as sizing
 * the items does.
 */
#include "core/browser/BrowserCatalogue.h"

#include "core/browser/BrowserFiles.h"
#include "core/browser/BrowserMeasure.h"
#include "core/browser/Texts.h"
#include "core/common/CommUti.h"
#include "platform/DirectoryReader.h"
#include "platform/Resources.h"

namespace mm {

namespace {

// A missing or unreadable resource gives an empty value. Lookups in it then find nothing, so
// browsers are still detected but have no items.
plist::Value loadItemPaths() {
    const auto path = platform::resourcePath(browsertexts::kResourceName, browsertexts::kResourceType);
    if (!path) return {};
    auto value = plist::readFile(*path);
    return value ? std::move(*value) : plist::Value{};
}

// Collects the ".app" folders of a tree; other folders are walked into, bundles are not.
class BundleFinder final : public platform::WalkVisitor {
  public:
    platform::Descend visit(const platform::WalkFolder& folder, const platform::WalkEntry& entry) override {
        if (!entry.stat.isFolder()) return {};
        if (!entry.name.ends_with(".app")) return {true, nullptr};
        bundles.push_back(entry.path(folder));
        // The default result does not enter the folder, so an application nested inside another
        // bundle is not found.
        return {};
    }
    std::vector<std::string> bundles;
};

}  // namespace

BrowserCatalogue::BrowserCatalogue() : itemPaths_(loadItemPaths()) {}

// Takes the item paths from the caller and leaves the resource alone.
BrowserCatalogue::BrowserCatalogue(plist::Value itemPaths) : itemPaths_(std::move(itemPaths)) {}

std::vector<std::string> BrowserCatalogue::applicationFolders() {
    return CommUti::applicationPaths();
}

// A stop request yields the browsers gathered so far, not an empty list.
std::vector<BrowerObjRef> BrowserCatalogue::getBrowserArr(std::stop_token stop) const {
    std::vector<BrowerObjRef> browserArr;
    browserArr.reserve(100);
    for (const auto& folder : applicationFolders()) {
        if (stop.stop_requested()) break;
        applicationsInPath(folder, browserArr, stop);
    }
    return browserArr;
}

// The walk finishes before the first object is made, so measuring never runs inside the visitor.
// One bundle adds one entry for each key in its name: a name with two keys appears twice, each
// time with that key's items.
void BrowserCatalogue::applicationsInPath(const std::string& folder, std::vector<BrowerObjRef>& browserArr,
                                          std::stop_token stop) const {
    BundleFinder finder;
    platform::directoryReader().walk(folder, platform::WalkPolicy{}, finder, stop);
    for (const auto& bundle : finder.bundles) {
        const std::string name = browserDisplayName(bundle);
        for (const auto& key : browserKeysIn(name)) {
            if (stop.stop_requested()) return;
            auto browser = std::make_shared<BrowerObj>();
            browser->name = name;
            browser->isSelect = 1;
            browser->iconImage = bundleIcon(bundle);
            getSubArrWithKey(key, *browser);
            browserArr.push_back(std::move(browser));
        }
    }
}

// A key without a dictionary leaves the browser without items, and an entry that is not a string
// is skipped.
void BrowserCatalogue::getSubArrWithKey(const std::string& key, BrowerObj& browser) const {
    const plist::Value* items = itemPaths_.find(key);
    const plist::Dictionary* paths = items ? items->asDictionary() : nullptr;
    if (!paths) return;
    for (const auto& [itemKey, pathTemplate] : *paths) {
        const std::string* text = pathTemplate.asString();
        if (!text) continue;
        auto item = std::make_shared<BrowerObj>();
        // A plain pointer back to the owner, so the browser must stay at its address for as long
        // as its items are used; the caller ensures this by holding it in a shared_ptr.
        item->parObj = &browser;
        item->name = itemKey;
        item->urlStr = *text;
        item->iconImage = getIconWithKey(itemKey);
        item->isSelect = 1;
        // Comes last because the measurement is given the item itself and needs its name, path
        // template and owner in place.
        item->size = measureItem(*item);
        browser.chrArr.push_back(std::move(item));
    }
}

std::string browserDisplayName(const std::string& bundlePath) {
    std::string name = bundlePath;
    while (name.size() > 1 && name.back() == '/') name.pop_back();
    const size_t slash = name.rfind('/');
    if (slash != std::string::npos) name = name.substr(slash + 1);
    // "/Applications/Safari.app/" becomes "Safari". A folder called just ".app" keeps its name,
    // since cutting it would leave nothing.
    if (name.size() > 4 && name.ends_with(".app")) name.resize(name.size() - 4);
    return name;
}

ImageRef bundleIcon(const std::string& bundlePath) {
    const auto info = plist::readFile(bundlePath + "/Contents/Info.plist");
    const plist::Value* iconFile = info ? info->find("CFBundleIconFile") : nullptr;
    // A name with a slash is refused, so the icon can only come from directly inside the bundle's
    // Resources folder.
    if (iconFile && iconFile->asString() && !iconFile->asString()->empty() &&
        iconFile->asString()->find('/') == std::string::npos) {
        const std::string resources = bundlePath + "/Contents/Resources/";
        std::string icon = resources + *iconFile->asString();
        // The name as written wins; ".icns" is appended only when that file is absent and the
        // longer name exists.
        if (!browserFileExists(icon) && browserFileExists(icon + ".icns")) icon += ".icns";
        if (browserFileExists(icon)) return ImageRef::fileIcon(icon);
    }
    return ImageRef::fileIcon(bundlePath);
}

}  // namespace mm
