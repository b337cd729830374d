#pragma once
// One browser of the catalogue, or one privacy item of a browser.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/common/ImageRef.h"

namespace mm {

struct BrowerObj;
using BrowerObjRef = std::shared_ptr<BrowerObj>;

struct BrowerObj {
    // The owning browser of an item (which owns its items); null for a browser.
    BrowerObj* parObj = nullptr;
    // A browser's display name, or an item's key.
    std::string name;
    // A browser's items; empty for an item.
    std::vector<BrowerObjRef> chrArr;
    // An item's measure: a size text, a count text or "".
    std::string size;
    // An item's path template ("%@" stands for the login name).
    std::string urlStr;
    ImageRef iconImage;
    // Browser: 0 none ticked, 1 all, 2 some. Item: 0 or 1.
    int isSelect = 0;
};

// Which browser a name stands for when items are measured or cleaned: the first key of "Google Chrome",
// "Firefox", "Opera", "Safari" that it contains.
enum class BrowserKind { None, GoogleChrome, Firefox, Opera, Safari };
BrowserKind browserKindOf(std::string_view browserName);

// The browser keys a bundle name yields during detection, in the order "Safari", "Google Chrome",
// "Firefox", "Opera" (each tested on its own, case-sensitive).
std::vector<std::string> browserKeysIn(std::string_view bundleName);

// The title and icon of an item key; the key itself and no icon for a key the table does not know.
std::string itemTitle(const std::string& key);
ImageRef getIconWithKey(const std::string& key);

}  // namespace mm
