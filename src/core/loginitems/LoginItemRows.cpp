/*
 * Turns login-item URLs into paths and paths into screen rows, and removes entries by the same
 * path. pathOfLoginURL supplies the shared key: collectLoginItems uses it to merge entries that
 * point at one place, and removeEntriesWithPath uses it to find them again, so a change to it
 * affects both. The key also depends on the disk, because opensAsBundle looks at the folder as it
 * is at that moment.
 */
#include "core/loginitems/LoginItemRows.h"

#include <sys/stat.h>

#include <algorithm>

namespace mm {

namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string percentDecoded(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // An escape needs two characters after the "%", so a cut-off "%2" at the end is copied as
        // it stands. Decoding is a single pass: "%2541" gives "%41", not "A".
        if (text[i] == '%' && i + 2 < text.size()) {
            const int high = hexValue(text[i + 1]);
            const int low = hexValue(text[i + 2]);
            if (high >= 0 && low >= 0) {
                out.push_back(static_cast<char>(high * 16 + low));
                i += 2;
                continue;
            }
        }
        out.push_back(text[i]);
    }
    return out;
}

std::string withoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

// A folder laid out as a bundle (its contents in "Contents").
bool opensAsBundle(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
           ::stat((withoutTrailingSlashes(path) + "/Contents").c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string lastComponent(const std::string& path) {
    const std::string trimmed = withoutTrailingSlashes(path);
    const auto slash = trimmed.rfind('/');
    return slash == std::string::npos ? trimmed : trimmed.substr(slash + 1);
}

std::string extensionOf(const std::string& name) {
    const auto dot = name.rfind('.');
    // A name whose only dot comes first, such as ".profile", has no extension.
    return dot == std::string::npos || dot == 0 ? std::string() : name.substr(dot + 1);
}

}  // namespace

std::string pathOfLoginURL(const std::string& url) {
    std::string path = percentDecoded(url);
    for (auto at = path.find("file://"); at != std::string::npos; at = path.find("file://"))
        path.erase(at, 7);
    if (opensAsBundle(path)) path = withoutTrailingSlashes(path);
    return path;
}

ASLoginStartItemRef makeLoginRow(const std::string& path) {
    auto row = std::make_shared<ASLoginStartItem>();
    row->path = path;
    std::string kindSource = path;
    if (!kindSource.empty() && kindSource.back() == '/') kindSource.pop_back();  // one slash only
    const auto slash = kindSource.rfind('/');
    row->subName = extensionOf(slash == std::string::npos ? kindSource : kindSource.substr(slash + 1));
    std::string name = lastComponent(path);
    // "Foo.app" with kind "app" is 7 long, more than 3 + 1, so it is cut to "Foo"; the size test
    // keeps at least one character.
    if (opensAsBundle(path) && !row->subName.empty() && name.size() > row->subName.size() + 1) {
        name.resize(name.size() - row->subName.size() - 1);
    }
    // The path "/" has an empty last component, so the row shows the path itself.
    row->name = name.empty() ? path : name;
    row->image = ImageRef::fileIcon(path);
    return row;
}

std::vector<ASLoginStartItemRef> collectLoginItems(platform::LoginItems& list) {
    std::vector<ASLoginStartItemRef> rows;
    const auto entries = list.snapshot();
    if (!entries) return rows;
    for (const auto& entry : *entries) {
        if (!entry.url) continue;
        const std::string path = pathOfLoginURL(*entry.url);
        const bool known =
            std::any_of(rows.begin(), rows.end(), [&](const auto& r) { return r->path == path; });
        if (!known) rows.push_back(makeLoginRow(path));
    }
    return rows;
}

int removeEntriesWithPath(platform::LoginItems& list, const std::string& path) {
    int removed = 0;
    const auto entries = list.snapshot();
    if (!entries) return 0;
    for (const auto& entry : *entries) {
        // Only a matching entry reaches remove, and only a removal that reports success is
        // counted.
        if (entry.url && pathOfLoginURL(*entry.url) == path && list.remove(entry)) ++removed;
    }
    return removed;
}

}  // namespace mm
