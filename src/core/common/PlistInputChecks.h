#pragma once
// Checks made on property-list bytes before they reach libplist, for input it would not survive:
// its getters abort the process on a binary UTF-16 string holding U+0000; its reader and its free
// recurse into nested containers, so deep enough nesting overflows the stack; and its binary reader
// copies an object once for every reference to it, so a few hundred bytes of arrays sharing their
// children expand into billions of nodes. None of the checks recurses, and each reads the input once.
#include <cstdint>
#include <string>

namespace mm::plist {

struct InputLimits {
    int maxDepth = 256;  // containers nested deeper than this
    // Nodes of the tree a binary list expands into (each reference to an object builds its own copy).
    uint64_t maxNodes = uint64_t{1} << 21;
};

// Whether `bytes` must be refused. XML is read as the parser reads it (comments, CDATA sections,
// processing instructions and the document type hold no elements); anything it could read differently
// from the parser, a closing tag with nothing open, and unterminated markup are refused. A binary list
// is refused for such a string, for nesting or expansion over the limits, a reference cycle, or a layout
// that cannot be read.
bool isRefusedBeforeParsing(const std::string& bytes, const InputLimits& limits = {});

}  // namespace mm::plist
