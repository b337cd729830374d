/*
 * Turns preference values into printable text and command-line text into typed values. printed
 * recurses through arrays and dictionaries, passing a depth that sets the indentation and decides
 * whether strings and dates are quoted. parsedValue works the other way: the type flag picks one
 * strict parser, and text that does not fit gives nullopt rather than a partial value. Dates share
 * one constant in both directions, since plist::Date counts from 2001 and the C library from 1970.
 */
#include "tools/defaults/DefaultsText.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <sstream>

namespace mm::defaults {

namespace {

// 11323 days of 86400 seconds lie between the two epochs, both taken at midnight UTC.
constexpr double kUnixSecondsAt2001 = 978307200.0;

std::string lowered(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Inside a collection a string that is not one plain word is quoted, as the Mac's tool does.
std::string word(const std::string& text) {
    // Starts false for empty text, so an empty string prints as "" instead of vanishing from the
    // collection.
    bool plain = !text.empty();
    for (unsigned char c : text) plain = plain && (std::isalnum(c) || c == '_' || c == '.' || c == '/');
    if (plain) return text;
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') quoted += '\\';
        quoted += c;
    }
    return quoted + "\"";
}

std::string indent(int depth) {
    return std::string(static_cast<size_t>(depth) * 4, ' ');
}

std::string printedDate(const plist::Date& date) {
    // floor keeps fractions before 1970 in the right second: -0.5 becomes -1 (23:59:59), where a
    // plain cast would give 0.
    const auto seconds = static_cast<time_t>(std::floor(date.secondsSince2001 + kUnixSecondsAt2001));
    std::tm utc{};
    ::gmtime_r(&seconds, &utc);
    char text[40];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S +0000", &utc);
    return text;
}

// Bytes 0a and ff print as {length = 2, bytes = 0x0aff}; the unsigned loop variable keeps ff from
// being sign-extended.
std::string printedData(const plist::Data& data) {
    std::string hex;
    char two[3];
    for (unsigned char c : data.bytes) {
        std::snprintf(two, sizeof two, "%02x", c);
        hex += two;
    }
    return "{length = " + std::to_string(data.bytes.size()) + ", bytes = 0x" + hex + "}";
}

std::string printedNumber(double value) {
    std::ostringstream out;
    // 15 significant digits hide binary rounding noise: 0.1 prints as 0.1, and 2.0 as 2.
    out.precision(15);
    out << value;
    return out.str();
}

std::optional<bool> parsedBool(const std::string& text) {
    const std::string t = lowered(text);
    if (t == "true" || t == "yes" || t == "1") return true;
    if (t == "false" || t == "no" || t == "0") return false;
    return std::nullopt;
}

}  // namespace

std::string printed(const plist::Value& value, int depth) {
    if (const bool* b = value.asBool()) return *b ? "1" : "0";
    if (const int64_t* i = value.asInteger()) return std::to_string(*i);
    if (const double* d = value.asReal()) return printedNumber(*d);
    // A string on its own prints raw; inside a collection it needs quoting to stay one token.
    // Dates follow the same rule, and their blanks and colons get them quoted there.
    if (const std::string* s = value.asString()) return depth == 0 ? *s : word(*s);
    if (const plist::Date* date = value.asDate()) return depth == 0 ? printedDate(*date) : word(printedDate(*date));
    if (const plist::Data* data = value.asData()) return printedData(*data);
    if (const plist::Array* array = value.asArray()) {
        std::string text = "(\n";
        for (size_t i = 0; i < array->size(); ++i) {
            text += indent(depth + 1) + printed((*array)[i], depth + 1);
            // Commas separate array items, so the last has none; dictionary entries below each end
            // in a semicolon.
            text += i + 1 < array->size() ? ",\n" : "\n";
        }
        return text + indent(depth) + ")";
    }
    if (const plist::Dictionary* dictionary = value.asDictionary()) {
        std::string text = "{\n";
        for (const auto& [key, item] : *dictionary)
            text += indent(depth + 1) + word(key) + " = " + printed(item, depth + 1) + ";\n";
        return text + indent(depth) + "}";
    }
    return "";
}

std::optional<plist::Date> parsedDate(const std::string& text) {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, consumed = 0;
    // All six numbers are required, so a date without a time is refused. The separator is matched
    // but not counted, and %n records where the zone text starts.
    if (std::sscanf(text.c_str(), "%4d-%2d-%2d%*1[ T]%2d:%2d:%2d%n", &year, &month, &day, &hour, &minute,
                    &second, &consumed) < 6)
        return std::nullopt;
    std::string zone = text.substr(static_cast<size_t>(consumed));
    while (!zone.empty() && zone.front() == ' ') zone.erase(0, 1);
    long offsetSeconds = 0;
    if (!zone.empty() && zone != "Z") {
        if (zone.size() < 4 || (zone[0] != '+' && zone[0] != '-')) return std::nullopt;
        std::string digits = zone.substr(1);
        for (char c : digits)
            if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
        // Padding to four digits lets the hour and minute split below serve both forms.
        if (digits.size() == 3) digits = "0" + digits;  // "+000", as the shell's date writes it here
        if (digits.size() != 4) return std::nullopt;
        // "+0130" gives (1 * 60 + 30) * 60 = 5400 seconds.
        offsetSeconds = (std::stol(digits.substr(0, 2)) * 60 + std::stol(digits.substr(2))) * 60;
        if (zone[0] == '-') offsetSeconds = -offsetSeconds;
    }
    // A second of 60 is let through for leap seconds; timegm carries it into the next minute.
    if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 60)
        return std::nullopt;
    std::tm utc{};
    utc.tm_year = year - 1900;
    utc.tm_mon = month - 1;
    utc.tm_mday = day;
    utc.tm_hour = hour;
    utc.tm_min = minute;
    utc.tm_sec = second;
    // Local time minus its offset is UTC: 03:00 at +0100 is 02:00. timegm ignores the machine's
    // own time zone, which mktime would apply.
    const double unixSeconds = static_cast<double>(::timegm(&utc)) - static_cast<double>(offsetSeconds);
    return plist::Date{unixSeconds - kUnixSecondsAt2001};
}

std::optional<plist::Value> parsedValue(const std::string& typeFlag, const std::string& text) {
    if (typeFlag.empty() || typeFlag == "-string") return plist::Value(text);
    if (typeFlag == "-bool" || typeFlag == "-boolean") {
        if (auto b = parsedBool(text)) return plist::Value(*b);
        return std::nullopt;
    }
    if (typeFlag == "-int" || typeFlag == "-integer") {
        char* end = nullptr;
        errno = 0;
        const long long i = std::strtoll(text.c_str(), &end, 10);
        // Empty text needs its own test because strtoll leaves end on the terminator and answers
        // 0. Trailing characters ("12px", "0x10") and values beyond 64 bits are refused.
        if (text.empty() || *end != '\0' || errno == ERANGE) return std::nullopt;
        return plist::Value(static_cast<int64_t>(i));
    }
    if (typeFlag == "-float") {
        char* end = nullptr;
        const double d = std::strtod(text.c_str(), &end);
        // isfinite refuses "inf" and "nan", which strtod accepts, and overflow, which it reports
        // as infinity.
        if (text.empty() || *end != '\0' || !std::isfinite(d)) return std::nullopt;
        return plist::Value(d);
    }
    if (typeFlag == "-date") {
        if (auto date = parsedDate(text)) return plist::Value(*date);
        return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace mm::defaults
