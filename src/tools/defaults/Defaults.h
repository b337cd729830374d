#pragma once
// `defaults`: the preference files of the user's Library folder, read and written as the Mac's tool does.
//
//   defaults [-currentHost] read DOMAIN [KEY]
//   defaults [-currentHost] write DOMAIN KEY [-bool|-boolean|-int|-integer|-float|-string|-date] VALUE
//
// DOMAIN is a name ("com.apple.dock", "-g" / "NSGlobalDomain" for the global one) kept in
// ~/Library/Preferences/DOMAIN.plist (ByHost/DOMAIN.<host id>.plist with -currentHost), or a path ("~/x",
// "/x/y"), which names the file PATH.plist itself. A write whose key has a counterpart on the desktop is
// applied there as well (DesktopCounterparts.h).
#include <ostream>
#include <string>
#include <vector>

namespace mm::defaults {

// Answers the exit status: 0, or 1 with the reason on `err`.
int runDefaults(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// The file a domain is kept in.
std::string domainFile(const std::string& domain, bool currentHost);
// The host id that names ByHost files (the machine id, written as a UUID).
std::string hostIdentifier();

}  // namespace mm::defaults
