#pragma once
// Checks made on property-list bytes before they reach libplist, for input it would not survive:
// its getters abort the process on a binary UTF-16 string holding U+0000, and its readers recurse into
// nested containers, so deep enough nesting overflows the stack. Neither check recurses.
#include <string>

namespace mm::plist {

// Whether `bytes` must be refused: such a string, or containers nested more than `maxDepth` deep.
// Input these checks cannot make sense of is left to libplist, which rejects it.
bool isRefusedBeforeParsing(const std::string& bytes, int maxDepth);

}  // namespace mm::plist
