#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/common/CommUti.h"

namespace mm {

namespace {

std::string printed(const char* fmt, double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, fmt, value);
    return buffer;
}

// The KB/MB/GB steps shared by convertVolSpace and convertSize2String.
std::string decimalUnits(uint64_t n) {
    const float value = static_cast<float>(n);
    if (n <= 999'999ULL) return printed("%0.2f KB", value / 1000.0f);
    if (n <= 999'999'999ULL) return printed("%0.2f MB", value / 1000000.0f);
    return printed("%0.2f GB", value / 1000000000.0f);
}

}  // namespace

std::string CommUti::convertVolSpace(uint64_t bytes) {
    if (bytes == 0) return "0.00 KB";
    return decimalUnits(bytes);
}

std::string CommUti::longlongDiskSize(int64_t n) {
    if (n <= 999) return printed("%.0f byte", static_cast<double>(n));
    const double value = static_cast<double>(n);
    if (n <= 999'999LL) return printed("%0.2f KB", static_cast<float>(value / 1000.0));
    if (n <= 999'999'999LL) return printed("%0.2f MB", static_cast<float>(value / 1000000.0));
    if (n <= 999'999'999'999LL) return printed("%0.2f GB", static_cast<float>(value / 1000000000.0));
    return printed("%0.2f TB", static_cast<float>(value / 1000000000000.0));
}

std::string CommUti::longlongConvertVolSpace(int64_t bytes) { return longlongDiskSize(bytes); }

uint64_t CommUti::volSpaceFromString(std::string_view text) {
    if (text.size() <= 3) return 0;
    const std::string number(text.substr(0, text.size() - 3));
    const float value = std::strtof(number.c_str(), nullptr);
    if (value == 0.0f) return 0;
    const std::string_view unit = text.substr(text.size() - 2);
    double scale = 0;
    if (unit == "KB") scale = 1e3;
    else if (unit == "MB") scale = 1e6;
    else if (unit == "GB") scale = 1e9;
    else if (unit == "TB") scale = 1e12;
    const double product = static_cast<double>(value) * scale;
    if (product <= 0) return 0;
    return static_cast<uint64_t>(product);
}

std::string convertSize2String(uint64_t bytes) {
    if (bytes <= 999) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%llu byte", static_cast<unsigned long long>(bytes));
        return buffer;
    }
    return decimalUnits(bytes);
}

}  // namespace mm
