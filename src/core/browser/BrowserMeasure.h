#pragma once
// The measure shown for each privacy item: a count of rows for the databases, a byte total for files and
// folders, or the empty text for an item that cannot be measured.
#include <cstdint>
#include <optional>
#include <string>

#include "core/browser/BrowerObj.h"

namespace mm {

// "%d项" and the size text of a byte total.
std::string countText(int count);
std::string bytesText(uint64_t bytes);

// One item of a browser (its `parObj` set), measured by the routine of the browser's kind.
std::string getGoogleFileSizeWithBrower(const BrowerObj& item);
std::string getFirefoxSizeWithBrower(const BrowerObj& item);
std::string getOpearSizeWithBrower(const BrowerObj& item);
std::string getSafariSizeWithBrower(const BrowerObj& item);
// The routine chosen by the owning browser's name; "" when none fits.
std::string measureItem(const BrowerObj& item);

// Parts of the measures the clean needs as well.
// The number of "DownloadHistory" entries in Safari's Downloads.plist (0 when it is missing or malformed).
int safariDownloadCount();
// The entries of Safari's and WebKit's local-storage folders.
int safariLocalStorageCount();
// Whether Safari keeps a recently-closed-tabs file.
bool safariHasRecentlyClosedTabs();
// Whether the Firefox routines measure and clean this item key.
bool firefoxKnowsKey(const std::string& key);
// The Firefox profile folder below the item's profiles folder ("" when there is none).
std::string firefoxProfile(const BrowerObj& item);

}  // namespace mm
