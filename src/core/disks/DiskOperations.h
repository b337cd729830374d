#pragma once
// What the disk screen may do with a volume, and doing it through the disk tool. Names and device
// names always reach the tool as single arguments: no character of them is seen by a shell. Every
// operation answers whether the tool said it was done (its exit status).
#include <optional>
#include <string>

#include "core/disks/VolumeObj.h"

namespace mm {

// Whether the volume counts as mounted: one with free space that is not APFS does; otherwise one
// with a mount point.
bool isVolumeMounted(const VolumeObj& volume);

// The six buttons of the selected row: enabled or not, and the mount button's title.
struct RowButtons {
    bool rename = false, format = false, eject = false, open = false, mount = false, firstAid = false;
    bool mountShowsUnmount = false;  // "卸载" rather than "装载"
};
RowButtons rowButtons(const VolumeObj& row, const VolumeObj& selected);

// The name a rename gives `volume` for the typed text, or nullopt when nothing is to be renamed (an
// empty name or a single blank). A FAT32 volume gets the upper-case form cut to 11 characters.
std::optional<std::string> renameName(const VolumeObj& volume, const std::string& typed);
// The upper-case form of `name` cut to at most `count` characters (whole characters of UTF-8).
std::string upperCut(const std::string& name, size_t count);

// The format menu: its texts by index, and the file-system name the tool is given for a type text.
inline constexpr const char* kFormatTypes[] = {"ExFAT", "MS-DOS FAT32", "Mac OS扩展", "APFS"};
std::string fileSystemForType(const std::string& typeText);

struct FormatPlan {
    bool apfs = false;       // renamed, then re-created as APFS; the type plays no part
    std::string name;        // what the volume is erased to
    std::string fileSystem;  // for eraseVolume
};
FormatPlan planFormat(const VolumeObj& volume, const std::string& typedName, const std::string& typeText);

// The operations; each blocks until the tool ends (run them off the main thread).
bool mountVolume(const VolumeObj& volume);
bool unmountVolume(const VolumeObj& volume);
bool ejectVolume(const VolumeObj& volume);
bool renameVolume(const VolumeObj& volume, const std::string& name);
bool formatVolume(const VolumeObj& volume, const FormatPlan& plan);

}  // namespace mm
