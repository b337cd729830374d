#pragma once
// Where each junk category looks. A location is a folder whose entries become items; some sources
// instead name a folder whose entries are taken one by one (checked against the running applications),
// or a single file that is an item by itself. Each location knows the anchor it is reached from.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace mm {

struct JunkLocation {
    enum class Kind {
        Folder,     // every entry inside is an item
        EntriesOf,  // every entry inside is an item, unless it is hidden or a running application's id
        File,       // the file itself is one item
    };
    std::string path;
    Kind kind = Kind::Folder;
    // Where the location is reached from (the home folder, a volume's root, the system's root, written
    // as the path begins). The anchor is resolved as usual; below it nothing is entered through a
    // symbolic link, when listing and when removing.
    std::string anchor;
    // When set, the location counts only if it is a folder of this user's (a volume's trash of the user).
    std::optional<uint32_t> owner;
    bool operator==(const JunkLocation&) const = default;
};

}  // namespace mm

namespace mm::CommUti {

// Appends the locations of category `index` (0 to 4); any other index leaves the list unchanged.
void folderPath(int index, std::vector<JunkLocation>& array);
// The trash folders: every volume's under "/Volumes" (its ".Trashes/<uid>", which must be a real folder
// of the user's), then the home trash, then the cloud drive's.
void trashPaths(std::vector<JunkLocation>& array);
void cleanerxCode(std::vector<JunkLocation>& array);
std::vector<std::string> getXcodeJunks();

}  // namespace mm::CommUti
