#include "tools/nightshift-helper/NightShiftHelper.h"

#include <cctype>
#include <cstdlib>
#include <string>

namespace mm::nightshift {

namespace {

size_t skipDigits(std::string_view text, size_t i) {
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
    return i;
}

}  // namespace

float readDecimal(std::string_view text) {
    // Only plain decimal notation counts: strtof alone would also take "inf", "nan" and hex numbers.
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    const size_t start = i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    const size_t intStart = i;
    i = skipDigits(text, i);
    bool digits = i > intStart;
    if (i < text.size() && text[i] == '.') {
        const size_t fracStart = i + 1;
        const size_t fracEnd = skipDigits(text, fracStart);
        if (fracEnd > fracStart || digits) i = fracEnd;
        digits = digits || fracEnd > fracStart;
    }
    if (!digits) return 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        size_t e = i + 1;
        if (e < text.size() && (text[e] == '+' || text[e] == '-')) ++e;
        const size_t expEnd = skipDigits(text, e);
        if (expEnd > e) i = expEnd;
    }
    const std::string number(text.substr(start, i - start));
    return std::strtof(number.c_str(), nullptr);
}

int runNightShiftHelper(int argc, const char* const* argv, const ClientFactory& makeClient) {
    if (argc < 2 || argv[1] == nullptr) return 0;
    const float value = readDecimal(argv[1]) / 100.0f;
    const auto client = makeClient();
    if (!client) return 0;
    // The strength goes first so that the light comes on at the asked warmth, not at the previous one.
    if (value != 0.0f) client->setStrength(value, true);
    client->setEnabled(value != 0.0f);
    return 0;
}

}  // namespace mm::nightshift
