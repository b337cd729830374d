#pragma once
// The junk cleaner's door to the shared remover.
#include <string>

namespace mm {

class FastCleanFileNode {
  public:
    static FastCleanFileNode& shareInstall();
    // Ordinary removal with the administrator's removal as fallback; yes when the path is gone. With
    // `beneath` (the folder the item was listed from) the ordinary removal follows no link below it.
    bool removeFile(const std::string& path, const std::string& beneath = {});
};

}  // namespace mm
