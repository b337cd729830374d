#pragma once
// One regular file met by the duplicate search. The two checksum fields hold CRC-64 values (the names are
// historical); 0 means "not computed yet".
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/common/PathNames.h"

namespace mm {

class fileAttrbItem {
  public:
    fileAttrbItem() = default;
    fileAttrbItem(std::string path, uint64_t size, std::chrono::system_clock::time_point modified);

    std::string filePathName;
    uint64_t fileSize = 0;
    uint64_t md5 = 0;
    uint64_t md5_1k = 0;
    std::chrono::system_clock::time_point ModificationDate{};
    // Reached through a link directly inside the searched folder: removing it must follow that link.
    bool throughLink = false;

    // Last path component of filePathName. Kept as a view so a listed file costs no second string.
    std::string_view fileName() const;

    // True only when both records exist and carry the same non-zero whole-content checksum.
    static bool isEqual(const fileAttrbItem* one, const fileAttrbItem* other);
};

}  // namespace mm
