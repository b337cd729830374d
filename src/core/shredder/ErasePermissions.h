#pragma once
// What the runner checks of a file before the erase tool is started on it.
#include <string>

namespace mm {

// False only when the file cannot be opened for writing because access is denied and its mode cannot
// be changed to owner read-write (0600); true in every other case. A link is not followed.
bool checkPermissions(const std::string& path);
// Whether the current user may remove the entry from its folder (write and search rights on the folder,
// and in a folder with the sticky bit, owning the entry or the folder).
bool isDeletableFileAtPath(const std::string& path);

}  // namespace mm
