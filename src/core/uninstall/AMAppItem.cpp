/*
 * Makes a second record with the same descriptive fields; ticks compare pointers, so ticking one
 * does not tick the other.
 */
#include "core/uninstall/AMAppItem.h"

namespace mm {

std::shared_ptr<AMAppItem> AMAppItem::copyItem() const {
    auto copy = std::make_shared<AMAppItem>();
    copy->image = image;
    copy->name = name;
    copy->path = path;
    copy->bundleID = bundleID;
    copy->bundleVersion = bundleVersion;
    copy->date = date;
    copy->isSystemAppStr = isSystemAppStr;
    copy->size = size;
    return copy;
}

}  // namespace mm
