#pragma once
// Two facts of a file the host keeps outside its mode bits: the "immutable" (locked) flag, and the type
// of the file system the file lives on.
#include <string>

namespace mm::platform {

// Whether the entry at `path` (a link is not followed) carries the immutable flag.
bool isImmutable(const std::string& path);
// Clears that flag; true when it is clear afterwards.
bool clearImmutable(const std::string& path);
// The type of the mounted file system holding `path` ("ext4", "ntfs3", "vfat"), links followed; "" when
// it cannot be told.
std::string fileSystemTypeAt(const std::string& path);

}  // namespace mm::platform
