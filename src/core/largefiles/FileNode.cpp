/*
 * Builds nodes with their name bytes stored directly behind the object, and derives text from
 * them: a display name repaired to valid UTF-8, and a path assembled by following father links up
 * to the top node. The system-file test uses the same links to rule out deep entries cheaply.
 * Child chains are edited in place, without allocating or freeing nodes.
 */
#include "core/largefiles/FileNode.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/largefiles/SystemFolder.h"

namespace mm {

namespace {

// Length of the valid UTF-8 sequence at `s` (0 when the bytes there are not one).
size_t utf8SequenceLength(const unsigned char* s, size_t left) {
    const unsigned char c = s[0];
    size_t length = 0;
    uint32_t minimum = 0;
    uint32_t code = 0;
    if (c < 0x80) return 1;
    if ((c & 0xE0) == 0xC0)
        length = 2, minimum = 0x80, code = c & 0x1F;
    else if ((c & 0xF0) == 0xE0)
        length = 3, minimum = 0x800, code = c & 0x0F;
    else if ((c & 0xF8) == 0xF0)
        length = 4, minimum = 0x10000, code = c & 0x07;
    else
        return 0;
    // Checked before the continuation bytes are read, so a sequence cut off at the end of the name
    // is not read past.
    if (length > left) return 0;
    for (size_t i = 1; i < length; ++i) {
        if ((s[i] & 0xC0) != 0x80) return 0;
        code = (code << 6) | (s[i] & 0x3F);
    }
    // Rejects overlong forms, surrogates and values beyond Unicode. C3 A9 yields 0xE9 and passes;
    // C0 AF yields 0x2F, below the two-byte minimum of 0x80, and fails.
    if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return length;
}

}  // namespace

// Must be constructed in memory of at least allocationSize(name length) bytes, since the name and
// its terminator are written past the object. Names over 65535 bytes are cut to fit the length
// field.
FileNode::FileNode(FileNode* father, uint32_t readIndex, bool isDirectory, bool isTop, std::string_view name)
    : father_(father),
      readIndex_(readIndex),
      nameLength_(static_cast<uint16_t>(std::min<size_t>(name.size(), UINT16_MAX))),
      kind_(static_cast<uint8_t>((isDirectory ? kDirectory : 0) | (isTop ? kTop : 0))) {
    char* bytes = reinterpret_cast<char*>(this + 1);
    std::memcpy(bytes, name.data(), nameLength_);
    bytes[nameLength_] = '\0';
    if (!isDirectory) setDone();
}

std::string FileNode::displayName() const {
    std::string shown;
    const auto* s = reinterpret_cast<const unsigned char*>(nameBytes());
    for (size_t i = 0; i < nameLength_;) {
        const size_t length = utf8SequenceLength(s + i, nameLength_ - i);
        if (length == 0) {
            shown += "\xEF\xBF\xBD";
            // Skips one byte only, so valid text right after a bad byte survives; a cut-off E2 82
            // shows as two replacement characters.
            ++i;
        } else {
            shown.append(nameBytes() + i, length);
            i += length;
        }
    }
    return shown;
}

std::string FileNode::path() const {
    std::vector<const FileNode*> chain;
    for (const FileNode* node = this; node; node = node->father_) chain.push_back(node);
    std::string result;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        // A top named "/" already ends in a slash, so its child "a" becomes "/a" rather than
        // "//a".
        if (!result.empty() && result.back() != '/') result += '/';
        result += (*it)->name();
    }
    return result;
}

bool FileNode::isSystemFile() const {
    // Only entries near the root can be listed system paths; count levels before building the path.
    const size_t limit = SystemFolder::maxComponents();
    size_t depth = 0;
    const FileNode* node = this;
    for (; !node->isTop(); node = node->father_) {
        if (++depth > limit) return false;
    }
    const std::string_view top = node->name();
    // The top's name is a whole path, so its components count too: a node two levels below
    // "/Users/me" has depth 4. Repeated slashes add nothing.
    for (size_t i = 0; i < top.size(); ++i) {
        if (top[i] != '/' && (i == 0 || top[i - 1] == '/') && ++depth > limit) return false;
    }
    return SystemFolder::isSystemFileWithFilePath(path());
}

// Takes constant time however long the chain is; `tail` must be its last node, as its sibling link
// is overwritten.
void FileNode::adoptChain(FileNode* head, FileNode* tail) {
    if (!head) return;
    tail->nextSibling_ = firstChild_;
    firstChild_ = head;
}

void FileNode::compactChildren() {
    FileNode** link = &firstChild_;
    while (*link) {
        // After unlinking, `link` stays put so the successor is tested too; neighbouring detached
        // nodes, or one at the head, need no special case.
        if ((*link)->isDetached()) {
            *link = (*link)->nextSibling_;
        } else {
            link = &(*link)->nextSibling_;
        }
    }
}

}  // namespace mm
