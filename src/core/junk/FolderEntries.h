#pragma once
// Small file-system questions the junk scanner and its location lists ask.
#include <string>
#include <vector>

namespace mm::junk {

// The names directly inside `folder` (hidden ones included), in the file system's order; empty when it
// cannot be listed, with the reason in `error` (errno) when asked.
std::vector<std::string> entryNames(const std::string& folder, int* error = nullptr);
// Whether `path` is a folder (a link to one counts).
bool isFolder(const std::string& path);
// Whether something that is not a folder is at `path` (links not followed).
bool isFile(const std::string& path);

}  // namespace mm::junk
