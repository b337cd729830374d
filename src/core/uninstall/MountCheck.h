#pragma once
// Whether removing an item would reach into another file system.
#include <string>

namespace mm {

// True when something is mounted at `path` or at a folder anywhere below it. Links are not followed (a
// link is removed as a link), so a link is never a crossing; a missing item is none either.
bool crossesMountPoint(const std::string& path);

}  // namespace mm
