/*
 * Produces the text shown beside a privacy item by picking a routine from the owning browser's
 * kind and then a measure from the item's key. Database items are counted through the shared
 * ToGetDB object, while files and folders are summed in bytes. Each routine first turns the item's
 * path template into a path, and what that path must be (a database, a file or a folder) depends
 * on the key. Keys a routine does not list fall back to the path's byte size for Chrome and
 * Safari, but to the empty text for Firefox and Opera.
 */
#include "core/browser/BrowserMeasure.h"

#include "core/browser/BrowserFiles.h"
#include "core/browser/Texts.h"
#include "core/browser/ToGetDB.h"
#include "core/common/CommUti.h"
#include "core/common/Log.h"
#include "core/common/PropertyList.h"

namespace mm {

using namespace browsertexts;

std::string countText(int count) {
    return format(kCountFormat, count);
}

std::string bytesText(uint64_t bytes) {
    return CommUti::longlongDiskSize(static_cast<int64_t>(bytes));
}

namespace {

std::string pathOf(const BrowerObj& item) {
    return itemPath(item.urlStr);
}

}  // namespace

int safariDownloadCount() {
    const auto downloads = plist::readFile(fixedPath(kSafariDownloads));
    if (!downloads) return 0;
    const plist::Value* history = downloads->find(kDownloadHistoryKey);
    // A missing key and a value that is not an array both end as a null pointer here, and so count
    // as 0.
    const plist::Array* entries = history ? history->asArray() : nullptr;
    return entries ? static_cast<int>(entries->size()) : 0;
}

int safariLocalStorageCount() {
    // Only the direct entries of the two folders are counted; an absent folder adds 0.
    return static_cast<int>(getAllFileWithPath(fixedPath(kSafariLocalStorage)).size() +
                            getAllFileWithPath(fixedPath(kWebKitLocalStorage)).size());
}

bool safariHasRecentlyClosedTabs() {
    return browserFileExists(fixedPath(kRecentlyClosedTabs));
}

bool firefoxKnowsKey(const std::string& key) {
    return key == kCaches || key == kCookies || key == kBrowsingHistory || key == kDownloadsHistory ||
           key == kSavePassword || key == kSession;
}

std::string firefoxProfile(const BrowerObj& item) {
    return getDefaultWithPath(pathOf(item));
}

std::string getGoogleFileSizeWithBrower(const BrowerObj& item) {
    const std::string path = pathOf(item);
    const auto& db = ToGetDB::returnToGetDB();
    // For this key the path is a folder to search by entry name; for the four below it is the
    // database file itself.
    if (item.name == kSession) return bytesText(sizeOfEntriesContaining(path, "Session"));
    if (item.name == kSavePassword) return countText(db.getGooglePasswordItems(path));
    if (item.name == kDownloadsHistory) return countText(db.getGoogleDownloadItems(path));
    if (item.name == kBrowsingHistory) return countText(db.getGoogleHistoryItems(path));
    if (item.name == kCookies) return countText(db.getGoogleCookiesItems(path));
    return bytesText(fileSizeWithPath(path));
}

std::string getFirefoxSizeWithBrower(const BrowerObj& item) {
    // Tested before the profile lookup, so an unknown key gives the empty text while a known key
    // without a profile gives the text for zero bytes.
    if (!firefoxKnowsKey(item.name)) return {};
    // Without a profile there is nothing of Firefox's to measure (and no path to build one from).
    const std::string profile = firefoxProfile(item);
    if (profile.empty()) return bytesText(0);
    if (item.name == kCaches) return bytesText(sizeOfEntriesContaining(profile, "cache"));
    if (item.name == kCookies) return bytesText(fileSizeWithPath(profile + "/cookies.sqlite"));
    if (item.name == kSession) return bytesText(fileSizeWithPath(profile + "/sessionstore.js"));
    // History, downloads and saved passwords all end here, so these three items show the same
    // size: that of the one database file they share.
    return bytesText(fileSizeWithPath(profile + "/places.sqlite"));
}

std::string getOpearSizeWithBrower(const BrowerObj& item) {
    const std::string path = pathOf(item);
    const auto& db = ToGetDB::returnToGetDB();
    if (item.name == kSession) return bytesText(sizeOfEntriesContaining(path, "Session"));
    if (item.name == kBrowsingHistory) return countText(db.getOperaHistoryItems(path));
    if (item.name == kDownloadsHistory) return countText(db.getOperaDownloadItems(path));
    if (item.name == kSavePassword) return countText(db.getOperaPasswordItems(path));
    // Unlike Chrome's cookies, which are counted as rows, these are shown in bytes.
    if (item.name == kCookies || item.name == kCaches) return bytesText(fileSizeWithPath(path));
    return {};
}

std::string getSafariSizeWithBrower(const BrowerObj& item) {
    const std::string path = pathOf(item);
    // The two names are appended directly, so the item's path has to end with a slash.
    if (item.name == kCaches)
        return bytesText(fileSizeWithPath(path + "Metadata") + fileSizeWithPath(path + "com.apple.Safari"));
    if (item.name == kBrowsingHistory) {
        const int visits = ToGetDB::returnToGetDB().getSafariBrowsingHistoryItems(path);
        // The recently-closed-tabs file counts as one more entry whatever it holds: 12 visits and
        // the file give "13项".
        return countText(visits + (safariHasRecentlyClosedTabs() ? 1 : 0));
    }
    if (item.name == kDownloadsHistory) return countText(safariDownloadCount());
    if (item.name == kCookies) return countText(safariLocalStorageCount());
    return bytesText(fileSizeWithPath(path));
}

std::string measureItem(const BrowerObj& item) {
    // The owner's name selects the routine, so an item without an owner cannot be measured.
    if (!item.parObj) return {};
    switch (browserKindOf(item.parObj->name)) {
        case BrowserKind::GoogleChrome: return getGoogleFileSizeWithBrower(item);
        case BrowserKind::Firefox: return getFirefoxSizeWithBrower(item);
        case BrowserKind::Opera: return getOpearSizeWithBrower(item);
        case BrowserKind::Safari: return getSafariSizeWithBrower(item);
        case BrowserKind::None: break;
    }
    return {};
}

}  // namespace mm
