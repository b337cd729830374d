#pragma once
// Cleaning one privacy item: its tables are emptied or its files removed, and then it is measured again,
// so what the screen shows afterwards is what is really left ("0 项" or "0 byte" when everything went).
#include <optional>
#include <string>
#include <vector>

#include "core/browser/BrowerObj.h"

namespace mm {

// Each answers the item's text after the clean; nullopt when the text stays as it was (an item the
// browser's routine does not clean, or a database that could not be read again).
std::optional<std::string> deleteGoogleWithBrower(const BrowerObj& item);
std::optional<std::string> deleteFirefoxWithBrower(const BrowerObj& item);
std::optional<std::string> deleteOpearWithBrower(const BrowerObj& item);
std::optional<std::string> deleteSafariWithBrower(const BrowerObj& item);
// The routine chosen by the owning browser's name.
std::optional<std::string> cleanItem(const BrowerObj& item);

// Whether the program may write into the user's Safari folder (a clean of Safari needs it).
bool safariFolderWritable();

// A copy of the browsers and their items that a background clean can read while the screen keeps the
// originals.
std::vector<BrowerObjRef> snapshot(const std::vector<BrowerObjRef>& browsers);

}  // namespace mm
