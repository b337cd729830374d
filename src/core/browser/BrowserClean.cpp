/*
 * Cleans one privacy item at a time and then measures the same place again, so the text returned
 * shows what is really left and not what was asked for. cleanItem picks the browser's routine from
 * the owner's name, and the routine picks files or a database from the item's key. An empty
 * optional means there is no new text and the earlier one stands. The routines act on the item
 * they are given without looking at its tick.
 */
#include "core/browser/BrowserClean.h"

#include <unistd.h>

#include "core/browser/BrowserFiles.h"
#include "core/browser/BrowserMeasure.h"
#include "core/browser/Texts.h"
#include "core/browser/ToGetDB.h"

namespace mm {

using namespace browsertexts;

namespace {

// What is left in a table the clean emptied: "0 项" when nothing, the count when rows stayed (a database
// held by a browser), the earlier text when the database could not be read at all.
std::optional<std::string> rowsLeft(const std::string& database, const char* countStatement) {
    // The count is taken from the database after the delete, so rows that survived show up as a
    // number.
    const auto rows = ToGetDB::countRows(database, countStatement);
    if (!rows) return std::nullopt;
    return *rows == 0 ? std::string(kCleanedCount) : countText(*rows);
}

// The counterpart of rowsLeft for counts that do not come from a single table; zero gets the same
// fixed text.
std::string countLeft(int count) {
    return count == 0 ? std::string(kCleanedCount) : countText(count);
}

}  // namespace

// The item's path is the database itself for passwords, downloads, history and cookies, and a
// folder for the session.
std::optional<std::string> deleteGoogleWithBrower(const BrowerObj& item) {
    const std::string path = itemPath(item.urlStr);
    const auto& db = ToGetDB::returnToGetDB();
    if (item.name == kSession) {
        // The same search word is used to delete and to measure, so a file that resisted deletion
        // is counted in the size returned.
        deleteEntriesContaining(path, "Session");
        return bytesText(sizeOfEntriesContaining(path, "Session"));
    }
    if (item.name == kSavePassword) {
        db.toDeletePasswordWith(path);
        return rowsLeft(path, "select count(*) from logins");
    }
    if (item.name == kDownloadsHistory) {
        db.toDeleteDownloadWith(path);
        return rowsLeft(path, "select count(*) from downloads");
    }
    if (item.name == kBrowsingHistory) {
        db.toDeleteHistoryWith(path);
        return rowsLeft(path, "select count(*) from urls");
    }
    if (item.name == kCookies) {
        db.toDeleteGoogleCookiesWith(path);
        return rowsLeft(path, "select count(*) from cookies");
    }
    // Keys not handled above, caches among them, are treated as a plain file or folder at the
    // item's path and deleted whole.
    deleteFileWithPath(path);
    return bytesText(fileSizeWithPath(path));
}

// Here the item's path leads to the profiles, and the files cleaned lie in the default profile
// found from it. The key is checked before the profile, so an unknown key gives no text even when
// there is no profile.
std::optional<std::string> deleteFirefoxWithBrower(const BrowerObj& item) {
    const std::string profiles = itemPath(item.urlStr);
    const std::string profile = getDefaultWithPath(profiles);
    if (!firefoxKnowsKey(item.name)) return std::nullopt;
    // Without a profile there is nothing to clean; its paths would name files at the top of the disk.
    if (profile.empty()) return bytesText(0);
    const auto& db = ToGetDB::returnToGetDB();
    const std::string places = profile + "/places.sqlite";
    if (item.name == kCaches) {
        for (const auto& name : getAllFileWithPath(profile)) {
            // Only names containing lower-case "cache" match, and the size below is taken with the
            // same word, so both cover the same entries.
            if (name.find("cache") != std::string::npos) deleteFileWithPath(joinPath(profile, name), profiles);
        }
        return bytesText(sizeOfEntriesContaining(profile, "cache"));
    }
    if (item.name == kCookies || item.name == kSession) {
        // Both keys are single files in the profile and differ only in the name: cookies.sqlite or
        // sessionstore.js.
        const std::string file = profile + (item.name == kCookies ? "/cookies.sqlite" : "/sessionstore.js");
        deleteFileWithPath(file, profiles);
        return bytesText(fileSizeWithPath(file));
    }
    if (item.name == kBrowsingHistory) {
        // History, downloads and the remaining key share places.sqlite, so they are cleaned by
        // statements on their own tables; deleting the file would take the others with it.
        db.firefoxDeleteHistoryWith(places);
        return rowsLeft(places, "select count(*) from moz_historyvisits");
    }
    if (item.name == kDownloadsHistory) {
        db.firefoxDeleteDownloadWith(places);
        return rowsLeft(places, "select count(*) from moz_annos");
    }
    db.firefoxDeletePasswordWith(places);
    return rowsLeft(places, "select count(*) from moz_keywords");
}

// Unlike the Chrome routine, this one deletes nothing for a key it does not know and returns no
// text.
std::optional<std::string> deleteOpearWithBrower(const BrowerObj& item) {
    const std::string path = itemPath(item.urlStr);
    const auto& db = ToGetDB::returnToGetDB();
    if (item.name == kCaches || item.name == kCookies) {
        deleteFileWithPath(path);
        return bytesText(fileSizeWithPath(path));
    }
    if (item.name == kSession) {
        deleteEntriesContaining(path, "Session");
        return bytesText(sizeOfEntriesContaining(path, "Session"));
    }
    if (item.name == kBrowsingHistory) {
        db.operaDeleteHistoryWith(path);
        return rowsLeft(path, "select count(*) from urls");
    }
    if (item.name == kDownloadsHistory) {
        db.operaDeleteDownloadWith(path);
        return rowsLeft(path, "select count(*) from downloads");
    }
    if (item.name == kSavePassword) {
        db.operaDeletePasswordWith(path);
        return rowsLeft(path, "select count(*) from keyword_search_terms");
    }
    return std::nullopt;
}

std::optional<std::string> deleteSafariWithBrower(const BrowerObj& item) {
    const std::string path = itemPath(item.urlStr);
    if (item.name == kCaches) {
        // The names are appended without a separator, so the item's path has to end in a slash.
        // Only these two entries are removed, and the text is the sum of what is left of both.
        deleteFileWithPath(path + "Metadata", path);
        deleteFileWithPath(path + "com.apple.Safari", path);
        return bytesText(fileSizeWithPath(path + "Metadata") + fileSizeWithPath(path + "com.apple.Safari"));
    }
    if (item.name == kBrowsingHistory) {
        ToGetDB::returnToGetDB().safariDeleteHistoryWith(path);
        // Recently closed tabs are kept in a file of their own, apart from the history database,
        // and count as part of the browsing history.
        deleteFileWithPath(fixedPath(kRecentlyClosedTabs));
        const auto visits = ToGetDB::countRows(path, "select count(*) from history_visits");
        if (!visits) return std::nullopt;
        // The tabs file adds one to the count: no visits left but the file still there gives 1, so
        // the item is not shown as cleaned.
        return countLeft(*visits + (safariHasRecentlyClosedTabs() ? 1 : 0));
    }
    if (item.name == kDownloadsHistory) {
        // Works on a fixed location and leaves the item's own path unused, as the cookies branch
        // does with its two local storage folders.
        deleteFileWithPath(fixedPath(kSafariDownloads));
        return countLeft(safariDownloadCount());
    }
    if (item.name == kCookies) {
        deleteFileWithPath(fixedPath(kSafariLocalStorage));
        deleteFileWithPath(fixedPath(kWebKitLocalStorage));
        return countLeft(safariLocalStorageCount());
    }
    deleteFileWithPath(path);
    return bytesText(fileSizeWithPath(path));
}

// An item without an owner cannot be matched to a browser, so nothing is deleted; the same holds
// for an owner whose name contains no known key.
std::optional<std::string> cleanItem(const BrowerObj& item) {
    if (!item.parObj) return std::nullopt;
    switch (browserKindOf(item.parObj->name)) {
        case BrowserKind::GoogleChrome: return deleteGoogleWithBrower(item);
        case BrowserKind::Firefox: return deleteFirefoxWithBrower(item);
        case BrowserKind::Opera: return deleteOpearWithBrower(item);
        case BrowserKind::Safari: return deleteSafariWithBrower(item);
        case BrowserKind::None: break;
    }
    return std::nullopt;
}

// Asks the system about write permission on Safari's folder without changing anything; a missing
// folder also gives false.
bool safariFolderWritable() {
    return ::access(fixedPath(kSafariFolder).c_str(), W_OK) == 0;
}

// Makes a deep copy, so that work on the copies and changes to the originals, such as ticks or
// sizes, do not affect each other.
std::vector<BrowerObjRef> snapshot(const std::vector<BrowerObjRef>& browsers) {
    std::vector<BrowerObjRef> copies;
    copies.reserve(browsers.size());
    for (const auto& browser : browsers) {
        auto copy = std::make_shared<BrowerObj>(*browser);
        // Copying the struct copies only the shared pointers, so the list still names the original
        // items and has to be emptied before the new ones go in.
        copy->chrArr.clear();
        for (const auto& item : browser->chrArr) {
            auto itemCopy = std::make_shared<BrowerObj>(*item);
            // Without this the copied item would point at the original browser, which may be gone
            // by the time it is used. The copy must in turn outlive its items.
            itemCopy->parObj = copy.get();
            copy->chrArr.push_back(std::move(itemCopy));
        }
        copies.push_back(std::move(copy));
    }
    return copies;
}

}  // namespace mm
