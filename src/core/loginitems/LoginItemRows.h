#pragma once
// Reading the session's login-items list into rows, and taking a row's entries out of it.
#include <string>
#include <vector>

#include "core/loginitems/ASLoginStartItem.h"
#include "platform/LoginItems.h"

namespace mm {

// The path of an entry's URL: percent escapes decoded, every "file://" removed, and a bundle's own path
// (without a trailing "/") when the path opens as one.
std::string pathOfLoginURL(const std::string& url);
// The row for a path: its name (a bundle's without its extension, as the file manager shows it), kind
// and icon; not ticked.
ASLoginStartItemRef makeLoginRow(const std::string& path);
// One row per path the list resolves to, in list order; entries that do not resolve are left out. No
// rows when the list cannot be read.
std::vector<ASLoginStartItemRef> collectLoginItems(platform::LoginItems& list);
// Removes from the list every entry that resolves to `path` (from a fresh snapshot); answers how many.
int removeEntriesWithPath(platform::LoginItems& list, const std::string& path);

}  // namespace mm
