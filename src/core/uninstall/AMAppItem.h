#pragma once
// One bundle of the uninstaller's lists, or one related file or folder of a bundle. Records are shared
// by pointer: lists and ticks hold the same record, and a tick belongs to a record, not to a name.
#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "core/common/ImageRef.h"

namespace mm {

struct AMAppItem {
    ImageRef image;
    std::string name;
    std::string path;
    std::optional<std::string> bundleID;
    bool isSystemApp = false;
    std::string isSystemAppStr;
    std::optional<std::string> bundleVersion;
    std::chrono::system_clock::time_point date = std::chrono::system_clock::now();
    std::string size;
    // The size computation for this record has been started.
    bool bIsGetSize = false;
    bool bIsSelected = false;
    // A related entry whose name only begins like the bundle's ("Google Chrome" found for "Go"): it is
    // listed but not ticked at first, since it most likely belongs to another program.
    bool isLooseMatch = false;

    // A new record with the same picture, texts, date and size; its flags start cleared.
    std::shared_ptr<AMAppItem> copyItem() const;
};

using AMAppItemRef = std::shared_ptr<AMAppItem>;

}  // namespace mm
