#include "core/common/PlistInputChecks.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace mm::plist {

namespace {

uint64_t bigEndian(const unsigned char* p, size_t size) {
    uint64_t v = 0;
    for (size_t i = 0; i < size; ++i) v = (v << 8) | p[i];
    return v;
}

// The parts of a binary property list ("bplist00", objects, offset table, 32-byte trailer).
struct BinaryLayout {
    const unsigned char* b = nullptr;
    size_t size = 0;
    size_t offsetSize = 0;
    size_t refSize = 0;
    uint64_t objects = 0;
    uint64_t top = 0;
    uint64_t table = 0;

    // Where object `i` starts (at or beyond `size` when the table points outside the file).
    uint64_t objectAt(uint64_t i) const { return bigEndian(b + table + i * offsetSize, offsetSize); }

    // Reads the marker at `at`: its type (high nibble) and its count, which for 0xF follows as an
    // integer object; `at` moves to the object's contents. False when the count cannot be read.
    bool header(uint64_t& at, unsigned& type, uint64_t& count) const {
        if (at >= size) return false;
        type = b[at] >> 4;
        count = b[at] & 0x0F;
        ++at;
        if (count != 0x0F) return true;
        if (at >= size || (b[at] >> 4) != 0x1) return false;
        const size_t width = size_t{1} << (b[at] & 0x0F);
        if (width > 8 || at + 1 + width > size) return false;
        count = bigEndian(b + at + 1, width);
        at += 1 + width;
        return true;
    }
};

bool readLayout(const std::string& text, BinaryLayout& out) {
    out.b = reinterpret_cast<const unsigned char*>(text.data());
    out.size = text.size();
    if (out.size < 8 + 32 || text.compare(0, 8, "bplist00") != 0) return false;
    const unsigned char* trailer = out.b + out.size - 32;
    out.offsetSize = trailer[6];
    out.refSize = trailer[7];
    out.objects = bigEndian(trailer + 8, 8);
    out.top = bigEndian(trailer + 16, 8);
    out.table = bigEndian(trailer + 24, 8);
    return out.offsetSize >= 1 && out.offsetSize <= 8 && out.refSize >= 1 && out.refSize <= 8 &&
           out.table < out.size && out.objects <= (out.size - out.table) / out.offsetSize;
}

// libplist keeps such a string at its full length but with a NUL inside; its getters then abort.
bool hasUtf16StringWithNul(const BinaryLayout& l) {
    for (uint64_t i = 0; i < l.objects; ++i) {
        uint64_t at = l.objectAt(i);
        unsigned type = 0;
        uint64_t units = 0;
        if (!l.header(at, type, units) || type != 0x6) continue;
        for (uint64_t u = 0; u < units && at + 2 * u + 1 < l.size; ++u) {
            if (l.b[at + 2 * u] == 0 && l.b[at + 2 * u + 1] == 0) return true;
        }
    }
    return false;
}

bool xmlNestsTooDeep(const std::string& text, int maxDepth) {
    int depth = 0;
    for (size_t at = text.find('<'); at != std::string::npos; at = text.find('<', at + 1)) {
        const bool closing = at + 1 < text.size() && text[at + 1] == '/';
        const size_t name = at + (closing ? 2 : 1);
        if (text.compare(name, 5, "array") != 0 && text.compare(name, 4, "dict") != 0) continue;
        const size_t end = text.find('>', name);
        if (end == std::string::npos) return false;  // malformed: libplist refuses it
        if (closing) {
            --depth;
        } else if (text[end - 1] != '/' && ++depth > maxDepth) {
            return true;
        }
    }
    return false;
}

// Containers (arrays 0xA, sets 0xC, dictionaries 0xD) hold references to other objects by number.
// Walked depth-first with an explicit stack; each object's height is worked out once.
bool binaryNestsTooDeep(const BinaryLayout& l, int maxDepth) {
    const size_t limit = static_cast<size_t>(maxDepth);
    struct Step {
        uint64_t object, first, count, next;
    };
    const auto enter = [&](uint64_t object) {
        Step step{object, 0, 0, 0};
        uint64_t at = l.objectAt(object);
        unsigned type = 0;
        uint64_t n = 0;
        if (l.header(at, type, n) && (type == 0xA || type == 0xC || type == 0xD)) {
            if (type == 0xD) n *= 2;  // keys, then values
            if (n <= (l.size - at) / l.refSize) step = {object, at, n, 0};
        }
        return step;
    };
    const auto child = [&](const Step& step, uint64_t i) {
        return bigEndian(l.b + step.first + i * l.refSize, l.refSize);
    };
    constexpr uint16_t kUnseen = 0;
    constexpr uint16_t kOpen = 0xFFFF;
    std::vector<uint16_t> height(l.objects, kUnseen);  // 1 + the height of the deepest child, once known
    if (l.top >= l.objects) return false;
    std::vector<Step> stack{enter(l.top)};
    height[l.top] = kOpen;
    while (!stack.empty()) {
        if (stack.size() > limit) return true;
        Step& step = stack.back();
        if (step.next == step.count) {
            uint16_t deepest = 0;
            for (uint64_t i = 0; i < step.count; ++i) {
                const uint64_t c = child(step, i);
                if (c < l.objects) deepest = std::max(deepest, height[c]);
            }
            height[step.object] = static_cast<uint16_t>(deepest + 1);
            stack.pop_back();
            continue;
        }
        const uint64_t c = child(step, step.next++);
        if (c >= l.objects) continue;
        if (height[c] == kOpen) return false;  // a cycle: libplist refuses it
        if (height[c] == kUnseen) {
            height[c] = kOpen;
            stack.push_back(enter(c));
        } else if (height[c] + stack.size() > limit) {
            return true;
        }
    }
    return false;
}

}  // namespace

bool isRefusedBeforeParsing(const std::string& bytes, int maxDepth) {
    BinaryLayout layout;
    if (readLayout(bytes, layout))
        return hasUtf16StringWithNul(layout) || binaryNestsTooDeep(layout, maxDepth);
    return xmlNestsTooDeep(bytes, maxDepth);
}

}  // namespace mm::plist
