#include "core/shredder/FileObj.h"

#include <algorithm>
#include <cctype>

#include "core/shredder/Texts.h"
#include "platform/DirectoryReader.h"

namespace mm {

std::string shredItemName(const std::string& path) {
    std::string p = path;
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    const size_t slash = p.rfind('/');
    return slash == std::string::npos ? p : p.substr(slash + 1);
}

std::string shredItemExtension(const std::string& path) {
    const std::string name = shredItemName(path);
    const size_t dot = name.rfind('.');
    return dot == std::string::npos || dot == 0 ? std::string() : name.substr(dot + 1);
}

std::optional<FileObj> buildFileObj(const std::string& path, bool isDir) {
    const auto st = platform::directoryReader().statPath(path, false);
    if (!st) return std::nullopt;
    FileObj item;
    item.url = path;
    item.name = shredItemName(path);
    item.isDir = isDir;
    item.isSymbolicLink = st->kind == platform::EntryKind::Link;
    const bool folder = st->isFolder();
    const std::string extension = shredItemExtension(path);
    item.type = folder ? shreddertexts::kFolderType : extension;
    item.size = folder ? 0 : static_cast<int64_t>(st->size);
    std::string lower = extension;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    if (folder && extension == "app") {
        item.icon = ImageRef::fileIcon(path);
    } else if (folder) {
        item.icon = ImageRef::fileTypeIcon("public.folder");
    } else {
        item.icon = ImageRef::fileTypeIcon(lower);
    }
    return item;
}

}  // namespace mm
