#pragma once
// The junk cleaner's door to the shared remover.
#include <string>

namespace mm {

class FastCleanFileNode {
  public:
    static FastCleanFileNode& shareInstall();
    // Ordinary removal with the administrator's removal as fallback; yes when the path is gone.
    bool removeFile(const std::string& path);
};

}  // namespace mm
