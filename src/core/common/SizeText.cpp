#include <charconv>
#include <cmath>
#include <string>

#include "core/common/CommUti.h"

namespace mm {

namespace {

// The texts always use a decimal point. printf and strtof follow the process locale, which the GUI
// library sets from the user's environment, so in a locale with a decimal comma they would write
// "1,50 KB" and read "1.50 KB" back as 1. to_chars/from_chars never look at the locale.
// A float quotient widens to double exactly, so it prints as printf("%0.2f") would print it.
std::string printed(double value, int decimals, const char* unit) {
    char buffer[64];
    const auto end =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals).ptr;
    return std::string(buffer, end) + unit;
}

// Reads a leading number as a float the way the texts were written; 0 when there is none.
float leadingFloat(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    float value = 0;
    if (std::from_chars(text.data(), text.data() + text.size(), value).ec != std::errc()) return 0;
    return value;
}

// The KB/MB/GB steps shared by convertVolSpace and convertSize2String.
std::string decimalUnits(uint64_t n) {
    const float value = static_cast<float>(n);
    if (n <= 999'999ULL) return printed(value / 1000.0f, 2, " KB");
    if (n <= 999'999'999ULL) return printed(value / 1000000.0f, 2, " MB");
    return printed(value / 1000000000.0f, 2, " GB");
}

}  // namespace

std::string CommUti::convertVolSpace(uint64_t bytes) {
    if (bytes == 0) return "0.00 KB";
    return decimalUnits(bytes);
}

std::string CommUti::longlongDiskSize(int64_t n) {
    if (n <= 999) return printed(static_cast<double>(n), 0, " byte");
    const double value = static_cast<double>(n);
    if (n <= 999'999LL) return printed(static_cast<float>(value / 1000.0), 2, " KB");
    if (n <= 999'999'999LL) return printed(static_cast<float>(value / 1000000.0), 2, " MB");
    if (n <= 999'999'999'999LL) return printed(static_cast<float>(value / 1000000000.0), 2, " GB");
    return printed(static_cast<float>(value / 1000000000000.0), 2, " TB");
}

std::string CommUti::longlongConvertVolSpace(int64_t bytes) {
    return longlongDiskSize(bytes);
}

uint64_t CommUti::volSpaceFromString(std::string_view text) {
    if (text.size() <= 3) return 0;
    const float value = leadingFloat(text.substr(0, text.size() - 3));
    if (value == 0.0f || !std::isfinite(value)) return 0;
    const std::string_view unit = text.substr(text.size() - 2);
    double scale = 0;
    if (unit == "KB")
        scale = 1e3;
    else if (unit == "MB")
        scale = 1e6;
    else if (unit == "GB")
        scale = 1e9;
    else if (unit == "TB")
        scale = 1e12;
    const double product = static_cast<double>(value) * scale;
    if (!(product > 0)) return 0;
    // Beyond the range of the result the conversion would be undefined; such a text means "very large".
    if (product >= 18446744073709551616.0) return UINT64_MAX;
    return static_cast<uint64_t>(product);
}

std::string convertSize2String(uint64_t bytes) {
    if (bytes <= 999) return std::to_string(bytes) + " byte";
    return decimalUnits(bytes);
}

}  // namespace mm
