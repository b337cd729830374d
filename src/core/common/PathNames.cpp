/*
 * Splits paths purely as text, without touching the disk; the views returned point into the
 * caller's characters, so they last no longer than those.
 */
#include "core/common/PathNames.h"

namespace mm {

namespace {

std::string_view withoutTrailingSlashes(std::string_view path) {
    while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
    return path;
}

}  // namespace

std::string_view lastPathComponent(std::string_view path) {
    path = withoutTrailingSlashes(path);
    if (path == "/") return path;
    const size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string_view pathExtension(std::string_view path) {
    const std::string_view name = lastPathComponent(path);
    const size_t dot = name.rfind('.');
    // ".profile" has no extension, while "a.tar.gz" gives "gz".
    if (dot == std::string_view::npos || dot == 0) return {};
    return name.substr(dot + 1);
}

std::string parentPath(std::string_view path) {
    path = withoutTrailingSlashes(path);
    const size_t slash = path.rfind('/');
    if (slash == std::string_view::npos) return ".";
    // For "/a" the slash is at 0, and cutting there would leave nothing.
    return slash == 0 ? "/" : std::string(path.substr(0, slash));
}

}  // namespace mm
