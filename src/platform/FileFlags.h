#pragma once
// The file system's immutable mark on a file or folder (what the Mac calls the locked flag). A symbolic
// link is never marked; on a file system that keeps no such mark nothing is.
#include <string>

namespace mm::platform {

bool isImmutable(const std::string& path);
// Clears the mark (the link itself is never touched). Answers whether the item is unmarked afterwards.
bool clearImmutable(const std::string& path);

}  // namespace mm::platform
