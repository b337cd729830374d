/*
 * Turns a series of calls into JSON text written straight to a FILE*, holding no more of the
 * document than its open nesting levels. Keys and values first pass through beforeValue(), which
 * settles the comma from hasItems_ and afterKey_; begin calls push a level and end calls pop it.
 * Strings go through jsonQuoted(), which relies on utf8SequenceLength() to tell valid sequences
 * from stray bytes. Callers must balance begin and end and call key() before a value in an object,
 * since nothing here checks it.
 */
#include "cli/Json.h"

#include <cinttypes>
#include <cmath>

namespace mm::cli {

namespace {

// Length of the valid UTF-8 sequence starting at text[i], or 0 when the byte there does not start one.
size_t utf8SequenceLength(std::string_view text, size_t i) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    size_t length = 0;
    // Bounds for the second byte alone; some leads narrow them below, while later bytes take the
    // full 0x80 to 0xBF range.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;   // no overlong forms
        if (lead == 0xED) high = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;  // nothing above U+10FFFF
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text counts as invalid, and this test must precede the
    // reads below. E2 82 at the very end needs three bytes, so it gives 0 and both bytes are
    // escaped one by one.
    if (i + length > text.size()) return 0;
    if (byte(i + 1) < low || byte(i + 1) > high) return 0;
    for (size_t k = 2; k < length; ++k) {
        if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return 0;
    }
    return length;
}

}  // namespace

std::string jsonQuoted(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    out += '"';
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80) {
            const size_t length = utf8SequenceLength(text, i);
            if (length == 0) {
                // A byte no UTF-8 reading can take: the lone surrogate U+DC00 + byte, as Python's
                // surrogateescape writes it, so os.fsencode() gives the byte back.
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\udc%02x", c);
                out += escaped;
                ++i;
            } else {
                out.append(text.substr(i, length));
                i += length;
            }
            continue;
        }
        ++i;
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            default:
                if (c < 0x20) {
                    char escaped[8];
                    std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                    out += escaped;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    out += '"';
    return out;
}

void JsonWriter::write(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), out_);
}

// A value right after its key takes no comma, because key() already wrote one if it was needed.
// Otherwise the innermost level gets a comma from its second item on, and at top level there is no
// separator at all.
void JsonWriter::beforeValue() {
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    if (!hasItems_.empty()) {
        if (hasItems_.back()) write(",");
        hasItems_.back() = true;
    }
}

void JsonWriter::beginObject() {
    beforeValue();
    write("{");
    // The new level starts empty; the parent was already marked as having an item by
    // beforeValue().
    hasItems_.push_back(false);
}

void JsonWriter::endObject() {
    write("}");
    if (!hasItems_.empty()) hasItems_.pop_back();
}

void JsonWriter::beginArray() {
    beforeValue();
    write("[");
    hasItems_.push_back(false);
}

void JsonWriter::endArray() {
    write("]");
    if (!hasItems_.empty()) hasItems_.pop_back();
}

void JsonWriter::key(std::string_view name) {
    beforeValue();
    write(jsonQuoted(name));
    write(":");
    // Set after beforeValue() has run for the key itself, so that the next value consumes it.
    afterKey_ = true;
}

void JsonWriter::value(std::string_view text) {
    beforeValue();
    write(jsonQuoted(text));
}

void JsonWriter::value(int64_t number) {
    beforeValue();
    std::fprintf(out_, "%" PRId64, number);
}

void JsonWriter::value(uint64_t number) {
    beforeValue();
    std::fprintf(out_, "%" PRIu64, number);
}

void JsonWriter::value(double number) {
    beforeValue();
    if (!std::isfinite(number)) {
        write("null");  // JSON has no infinities or NaN
        return;
    }
    // Seventeen significant digits are enough to read the same double back; 0.1 comes out as
    // 0.10000000000000001.
    std::fprintf(out_, "%.17g", number);
}

void JsonWriter::value(bool flag) {
    beforeValue();
    write(flag ? "true" : "false");
}

void JsonWriter::null() {
    beforeValue();
    write("null");
}

void JsonWriter::finishLine() {
    write("\n");
    std::fflush(out_);
}

}  // namespace mm::cli
