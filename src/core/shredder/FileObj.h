#pragma once
// One entry of the shredder's list, and one item of an erase run.
#include <cstdint>
#include <optional>
#include <string>

#include "core/common/ImageRef.h"
#include "core/common/PathNames.h"

namespace mm {

struct FileObj {
    std::string name;  // last path component
    ImageRef icon;
    std::string url;   // absolute path
    std::string type;  // "Folder" for folders, otherwise the extension as written
    int64_t size = 0;  // bytes; 0 for folders
    bool isDir = false;
    bool isSelect = true;
    std::string failStr;  // "Success"/"Fail" from the runner, "Erased"/"Failed" from the screen
    bool isSymbolicLink = false;
    bool isSSD = false;
};

// The entry for `path` from what the file system says of the entry itself (a link is not followed):
// its name, type, icon and size (0 for a folder). nullopt when nothing is there.
std::optional<FileObj> buildFileObj(const std::string& path, bool isDir);

}  // namespace mm
