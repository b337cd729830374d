/*
 * Compares names with patterns regardless of case, and judges whether a match ends at a word
 * boundary. Both texts are put in small letters character by character, through decode, towlower_l
 * and encode, so accented letters compare equal too. matchName tries the pattern as given and then
 * without its spaces; matchPrefix looks at the character after the prefix to tell Belongs from
 * Loose.
 */
#include "core/uninstall/NameMatch.h"

#include <locale.h>
#include <wctype.h>

#include <cstdint>
#include <optional>

namespace mm {

namespace {

// The character classes of Unicode, whatever locale the process runs in.
locale_t unicodeLocale() {
    // Created once and kept for the whole run; without C.UTF-8 the plain C classes have to do.
    static const locale_t locale = [] {
        locale_t l = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
        return l ? l : ::newlocale(LC_CTYPE_MASK, "C", static_cast<locale_t>(0));
    }();
    return locale;
}

// Decodes the UTF-8 character at `at`; nullopt (and one byte) for a byte that does not start one.
std::optional<char32_t> decode(std::string_view text, size_t at, size_t& length) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char first = byte(at);
    length = 1;
    if (first < 0x80) return first;
    size_t count = first >= 0xF0 && first < 0xF5   ? 4
                   : first >= 0xE0                 ? 3
                   : first >= 0xC2 && first < 0xE0 ? 2
                                                   : 0;
    if (count == 0 || at + count > text.size()) return std::nullopt;
    // The mask drops the length marker from the first byte. For C3 89, count is 2 and 0x7F >> 2 is
    // 0x1F, so c starts as 3; the next byte adds 9, giving (3 << 6) | 9 = 0xC9, "É".
    char32_t c = first & (0x7F >> count);
    for (size_t i = 1; i < count; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) return std::nullopt;
        c = (c << 6) | (byte(at + i) & 0x3F);
    }
    const char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    // Refuses a value written in more bytes than it needs, one past the end of Unicode, and the
    // surrogate halves.
    if (c < smallest[count] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
    // Set only on success, so after a refusal the caller steps over a single byte.
    length = count;
    return c;
}

void encode(char32_t c, std::string& out) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// `at` must lie inside the text. A byte that does not decode counts as neither letter nor digit,
// so it ends a word.
bool isLetterOrDigit(std::string_view text, size_t at) {
    size_t length = 0;
    const auto c = decode(text, at, length);
    return c && ::iswalnum_l(static_cast<wint_t>(*c), unicodeLocale());
}

NameMatch matchPrefix(const std::string& name, const std::string& prefix) {
    // An empty prefix would match every name.
    if (prefix.empty() || name.compare(0, prefix.size(), prefix) != 0) return NameMatch::None;
    // The length test comes first, so the character after the prefix is read only when there is
    // one. For "foobar", "foobar.plist" belongs, while "foobar2" is loose.
    if (name.size() == prefix.size() || !isLetterOrDigit(name, prefix.size())) return NameMatch::Belongs;
    return NameMatch::Loose;
}

}  // namespace

std::string lowerCased(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t at = 0; at < text.size();) {
        size_t length = 0;
        const auto c = decode(text, at, length);
        if (c) {
            encode(static_cast<char32_t>(::towlower_l(static_cast<wint_t>(*c), unicodeLocale())), out);
        } else {
            out += text[at];
        }
        at += length;
    }
    return out;
}

std::string compactPattern(std::string_view pattern) {
    std::string out;
    for (char c : pattern) {
        if (c != ' ') out += c;
    }
    return out;
}

NameMatch matchName(std::string_view name, std::string_view pattern) {
    const std::string lowerName = lowerCased(name);
    const std::string lowerPattern = lowerCased(pattern);
    if (compactPattern(lowerPattern).empty()) return NameMatch::None;
    // With the pattern "Foo Bar", "foo bar.plist" matches here; "foobar.plist" fails here and
    // matches below as "foobar".
    const NameMatch whole = matchPrefix(lowerName, lowerPattern);
    if (whole != NameMatch::None) return whole;
    return matchPrefix(lowerName, compactPattern(lowerPattern));
}

}  // namespace mm
