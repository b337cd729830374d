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

std::string_view lastPathComponent(std::string_view path) {
    while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
    if (path == "/") return path;
    const size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string_view pathExtension(std::string_view name) {
    name = lastPathComponent(name);
    const size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return {};
    return name.substr(dot + 1);
}

}  // namespace mm
