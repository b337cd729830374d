/*
 * Builds a list entry from one look at the file system, taking type, size and icon from what is
 * found there, while the folder mark is the caller's word.
 */
#include "core/shredder/FileObj.h"

#include <algorithm>
#include <cctype>

#include "core/shredder/Texts.h"
#include "platform/DirectoryReader.h"

namespace mm {

std::optional<FileObj> buildFileObj(const std::string& path, bool isDir) {
    const auto st = platform::directoryReader().statPath(path, false);
    if (!st) return std::nullopt;
    FileObj item;
    item.url = path;
    item.name = lastPathComponent(path);
    item.isDir = isDir;
    item.isSymbolicLink = st->kind == platform::EntryKind::Link;
    const bool folder = st->isFolder();
    const std::string extension(pathExtension(path));
    item.type = folder ? shreddertexts::kFolderType : extension;
    item.size = folder ? 0 : static_cast<int64_t>(st->size);
    std::string lower = extension;
    // The unsigned char parameter matters: std::tolower is undefined for negative values, which
    // bytes of a UTF-8 name can be.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    // The comparison is case-sensitive, so a folder named "X.APP" gets the plain folder icon.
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
