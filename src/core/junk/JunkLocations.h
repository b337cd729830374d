#pragma once
// Where each junk category looks. A location is a folder whose entries become items; some sources
// instead name a folder whose entries are taken one by one (checked against the running applications),
// or a single file that is an item by itself.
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
    bool operator==(const JunkLocation&) const = default;
};

}  // namespace mm

namespace mm::CommUti {

// Appends the locations of category `index` (0 to 4); any other index leaves the list unchanged.
void folderPath(int index, std::vector<JunkLocation>& array);
// The trash folders: every volume's under "/Volumes", then the home trash, then the cloud drive's.
void trashPaths(std::vector<JunkLocation>& array);
void cleanerxCode(std::vector<JunkLocation>& array);
std::vector<std::string> getXcodeJunks();

}  // namespace mm::CommUti
