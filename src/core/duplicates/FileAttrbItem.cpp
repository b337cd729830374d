/*
 * Holds one file's record and tells whether two records match by whole-content checksum alone,
 * without looking at size, head checksum or name.
 */
#include "core/duplicates/FileAttrbItem.h"

namespace mm {

fileAttrbItem::fileAttrbItem(std::string path, uint64_t size, std::chrono::system_clock::time_point modified)
    : filePathName(std::move(path)), fileSize(size), ModificationDate(modified) {}

std::string_view fileAttrbItem::fileName() const {
    return lastPathComponent(filePathName);
}

bool fileAttrbItem::isEqual(const fileAttrbItem* one, const fileAttrbItem* other) {
    return one != nullptr && other != nullptr && one->md5 != 0 && other->md5 != 0 && one->md5 == other->md5;
}

}  // namespace mm
