#include "core/common/PlistInputChecks.h"

#include <algorithm>
#include <string_view>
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

constexpr std::string_view kBinaryMagic = "bplist00";

bool readLayout(const std::string& text, BinaryLayout& out) {
    out.b = reinterpret_cast<const unsigned char*>(text.data());
    out.size = text.size();
    if (out.size < kBinaryMagic.size() + 32) return false;
    const unsigned char* trailer = out.b + out.size - 32;
    out.offsetSize = trailer[6];
    out.refSize = trailer[7];
    out.objects = bigEndian(trailer + 8, 8);
    out.top = bigEndian(trailer + 16, 8);
    out.table = bigEndian(trailer + 24, 8);
    return out.offsetSize >= 1 && out.offsetSize <= 8 && out.refSize >= 1 && out.refSize <= 8 &&
           out.table < out.size && out.objects <= (out.size - out.table) / out.offsetSize &&
           out.top < out.objects;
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

// Containers (arrays 0xA, sets 0xC, dictionaries 0xD) hold references to other objects by number, and
// the reader builds a copy of an object for every reference to it. Walked depth-first with an explicit
// stack; each object's height and expanded size (its own node and those of its copied children) is
// worked out once, from its children's, so shared children cost nothing more to count.
bool binaryIsRefused(const BinaryLayout& l, const InputLimits& limits) {
    const size_t maxDepth = static_cast<size_t>(std::max(limits.maxDepth, 0));
    struct Step {
        uint64_t object, first, count, next;
    };
    const auto enter = [&](uint64_t object) {
        Step step{object, 0, 0, 0};
        uint64_t at = l.objectAt(object);
        unsigned type = 0;
        uint64_t n = 0;
        if (l.header(at, type, n) && (type == 0xA || type == 0xC || type == 0xD)) {
            if (type == 0xD && n <= UINT64_MAX / 2) n *= 2;  // keys, then values
            if (n <= (l.size - at) / l.refSize) step = {object, at, n, 0};
        }
        return step;
    };
    const auto child = [&](const Step& step, uint64_t i) {
        return bigEndian(l.b + step.first + i * l.refSize, l.refSize);
    };
    struct Known {
        uint16_t height = 0;  // 0: not reached yet; 1 + the height of the deepest child once done
        bool open = false;    // on the current path: a reference back to it is a cycle
        uint64_t nodes = 0;
    };
    std::vector<Known> known(l.objects);
    std::vector<Step> stack{enter(l.top)};
    known[l.top].open = true;
    while (!stack.empty()) {
        if (stack.size() > maxDepth) return true;
        Step& step = stack.back();
        if (step.next < step.count) {
            const uint64_t c = child(step, step.next++);
            if (c >= l.objects) continue;  // libplist refuses the reference itself
            if (known[c].open) return true;
            if (known[c].height == 0) {
                known[c].open = true;
                stack.push_back(enter(c));
            } else if (known[c].height + stack.size() > maxDepth) {
                return true;
            }
            continue;
        }
        uint16_t deepest = 0;
        uint64_t nodes = 1;
        for (uint64_t i = 0; i < step.count; ++i) {
            const uint64_t c = child(step, i);
            if (c >= l.objects) continue;
            deepest = std::max(deepest, known[c].height);
            nodes += known[c].nodes;
            if (nodes > limits.maxNodes) return true;
        }
        known[step.object] = {static_cast<uint16_t>(deepest + 1), false, nodes};
        stack.pop_back();
    }
    return false;
}

// XML, read as libplist reads it. Markup that holds no elements is stepped over as a whole: comments,
// CDATA sections, processing instructions and the document type. Wherever this reading and the parser's
// could part ways the input is refused, so that nothing skipped here is read as tags there: an element
// tag with a '<' or an unpaired quote before its first '>' (the parser steps over quoted text), a '<'
// followed by a blank, a document type with an internal subset, unterminated markup. A closing tag with
// nothing open is refused too: the document is malformed, and counting it would hide nesting after it.
class XmlNesting {
  public:
    XmlNesting(std::string_view text, int maxDepth) : text_(text), maxDepth_(maxDepth) {}

    bool refused() {
        for (at_ = text_.find('<'); at_ != std::string_view::npos; at_ = text_.find('<', at_)) {
            if (!step()) return true;
        }
        return false;
    }

  private:
    static bool pairedQuotes(std::string_view markup, bool singleToo) {
        const auto count = [&](char quote) { return std::count(markup.begin(), markup.end(), quote); };
        return count('"') % 2 == 0 && (!singleToo || count('\'') % 2 == 0);
    }

    // Steps over markup from `open` to the first `close`; its text (without the two) passes `accept`.
    template <class Accept>
    bool skip(std::string_view open, std::string_view close, Accept accept) {
        const size_t start = at_ + open.size();
        const size_t end = text_.find(close, start);
        if (end == std::string_view::npos || !accept(text_.substr(start, end - start))) return false;
        at_ = end + close.size();
        return true;
    }

    // Reads the markup at at_; false when the input is to be refused.
    bool step() {
        const std::string_view rest = text_.substr(at_);
        if (rest.starts_with("<!--"))
            return skip("<!--", "-->", [](std::string_view m) { return pairedQuotes(m, false); });
        if (rest.starts_with("<![CDATA["))
            return skip("<![CDATA[", "]]>", [](std::string_view) { return true; });
        if (rest.starts_with("<?"))
            return skip("<?", "?>", [](std::string_view m) { return pairedQuotes(m, true); });
        if (rest.starts_with("<!")) {
            return skip("<!", ">", [](std::string_view m) {
                return m.find_first_of("<[") == std::string_view::npos && pairedQuotes(m, true);
            });
        }
        const bool closing = rest.starts_with("</");
        const size_t name = at_ + (closing ? 2 : 1);
        const size_t end = text_.find('>', name);
        if (end == std::string_view::npos || end == name) return false;
        const std::string_view tag = text_.substr(name, end - name);
        if (tag.find_first_of(" \t\r\n") == 0 || tag.find('<') != std::string_view::npos ||
            !pairedQuotes(tag, true))
            return false;
        at_ = end + 1;
        if (!tag.starts_with("array") && !tag.starts_with("dict")) return true;
        if (closing) return depth_-- > 0;
        return tag.back() == '/' || ++depth_ <= maxDepth_;
    }

    std::string_view text_;
    int maxDepth_;
    size_t at_ = 0;
    int depth_ = 0;
};

}  // namespace

bool isRefusedBeforeParsing(const std::string& bytes, const InputLimits& limits) {
    if (std::string_view(bytes).starts_with(kBinaryMagic)) {
        BinaryLayout layout;
        return !readLayout(bytes, layout) || hasUtf16StringWithNul(layout) || binaryIsRefused(layout, limits);
    }
    return XmlNesting(bytes, limits.maxDepth).refused();
}

}  // namespace mm::plist
