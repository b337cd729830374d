#pragma once
// The system's own top-level paths (resource "SystemFile"): entries that can never be marked.
#include <string>

namespace mm {

class SystemFolder {
  public:
    // Whether `path` equals one of the listed system paths (re-rooted under the root prefix).
    static bool isSystemFileWithFilePath(const std::string& path);
    // The most components ("/a/b" has 2) any listed path has, so deep entries need no lookup.
    static size_t maxComponents();
};

}  // namespace mm
