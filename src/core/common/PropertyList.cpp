/*
 * Converts between libplist's node trees and the Value type, and moves the bytes to and from
 * files. Reading goes from readFile through parse, which screens the bytes before libplist sees
 * them, and then fromNode copies the tree recursively into Values. Writing goes the other way:
 * toNode builds a tree, serialise turns it into bytes, and one of two writers stores them. Failure
 * anywhere inside a tree fails the whole conversion, so callers get a complete value or none.
 */
#include "core/common/PropertyList.h"

#include <fcntl.h>
#include <plist/plist.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "core/common/PlistInputChecks.h"

namespace mm::plist {

namespace {

// Nesting deeper than this, or a binary list expanding into more nodes, is not a settings file but an
// attack or a corruption; refusing it keeps libplist's recursion, the conversion's and the memory bounded.
constexpr InputLimits kLimits{};
// The root is depth 0, so both conversions accept depth 256 and give up at 257.
constexpr int kMaxDepth = kLimits.maxDepth;

// Freeing a node frees its children too, so a Node may hold a root or a detached tree, but not an
// item borrowed from a container.
struct NodeDeleter {
    void operator()(plist_t node) const { plist_free(node); }
};
using Node = std::unique_ptr<void, NodeDeleter>;

// Takes ownership of a malloc'd string and frees it after copying; null becomes an empty string.
std::string takeMallocString(char* text) {
    std::string out = text ? text : "";
    std::free(text);
    return out;
}

std::optional<Value> fromNode(plist_t node, int depth);

// Items stay owned by the array node; one that cannot be converted fails the whole array instead
// of leaving a gap that would shift later indexes.
std::optional<Value> arrayFromNode(plist_t node, int depth) {
    Array out;
    const uint32_t count = plist_array_get_size(node);
    out.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        auto item = fromNode(plist_array_get_item(node, i), depth + 1);
        if (!item) return std::nullopt;
        out.push_back(std::move(*item));
    }
    return Value(std::move(out));
}

std::optional<Value> dictionaryFromNode(plist_t node, int depth) {
    Dictionary out;
    plist_dict_iter it = nullptr;
    plist_dict_new_iter(node, &it);
    if (!it) return Value(std::move(out));
    // Stays empty unless the loop reaches the end, so a failed item breaks out with nullopt and
    // still passes the free of the iterator below.
    std::optional<Value> result;
    for (;;) {
        char* key = nullptr;
        plist_t item = nullptr;
        plist_dict_next_item(node, it, &key, &item);
        // A null item marks the end of the dictionary.
        if (!item) {
            std::free(key);
            result = Value(std::move(out));
            break;
        }
        std::string name = takeMallocString(key);
        auto value = fromNode(item, depth + 1);
        if (!value) break;
        out.insert_or_assign(std::move(name), std::move(*value));
    }
    std::free(it);
    return result;
}

std::optional<Value> fromNode(plist_t node, int depth) {
    if (!node || depth > kMaxDepth) return std::nullopt;
    switch (plist_get_node_type(node)) {
        case PLIST_BOOLEAN: {
            uint8_t b = 0;
            plist_get_bool_val(node, &b);
            return Value(b != 0);
        }
        case PLIST_UINT: {
            // The binary format stores signed 64-bit integers; libplist hands them over as their bits.
            uint64_t u = 0;
            plist_get_uint_val(node, &u);
            // All 64 bits set, for example, comes out as -1.
            return Value(static_cast<int64_t>(u));
        }
        case PLIST_UID: {
            uint64_t u = 0;
            plist_get_uid_val(node, &u);
            return Value(static_cast<int64_t>(u));
        }
        case PLIST_REAL: {
            double d = 0;
            plist_get_real_val(node, &d);
            return Value(d);
        }
        case PLIST_STRING: {
            uint64_t length = 0;
            const char* text = plist_get_string_ptr(node, &length);
            // The explicit length keeps bytes after an embedded NUL, which a plain C string copy
            // would drop.
            return Value(text ? std::string(text, length) : std::string());
        }
        case PLIST_DATA: {
            uint64_t length = 0;
            const char* bytes = plist_get_data_ptr(node, &length);
            return Value(Data{bytes ? std::string(bytes, length) : std::string()});
        }
        case PLIST_DATE: {
            int32_t sec = 0;
            int32_t usec = 0;
            plist_get_date_val(node, &sec, &usec);
            // 5 seconds and 250000 microseconds become 5.25.
            return Value(Date{static_cast<double>(sec) + static_cast<double>(usec) / 1e6});
        }
        case PLIST_ARRAY:
            return arrayFromNode(node, depth);
        case PLIST_DICT:
            return dictionaryFromNode(node, depth);
        default:
            return std::nullopt;
    }
}

plist_t toNode(const Value& value, int depth);

plist_t dateNode(const Date& date) {
    // Rounding down keeps the fraction non-negative before 2001 as well: -1.25 splits into -2 and
    // 0.75, stored as -2 seconds and 750000 microseconds, which read back as -1.25.
    double whole = std::floor(date.secondsSince2001);
    double fraction = date.secondsSince2001 - whole;
    // Converting a double outside the int32_t range is undefined, so far dates are clamped to the
    // nearest end first.
    if (whole < INT32_MIN) whole = INT32_MIN;
    if (whole > INT32_MAX) whole = INT32_MAX;
    return plist_new_date(static_cast<int32_t>(whole), static_cast<int32_t>(std::lround(fraction * 1e6)));
}

plist_t toNode(const Value& value, int depth) {
    if (depth > kMaxDepth) return nullptr;
    const auto& v = value.storage();
    if (auto* b = std::get_if<bool>(&v)) return plist_new_bool(*b ? 1 : 0);
    if (auto* i = std::get_if<int64_t>(&v)) return plist_new_uint(static_cast<uint64_t>(*i));
    if (auto* d = std::get_if<double>(&v)) return plist_new_real(*d);
    if (auto* s = std::get_if<std::string>(&v)) return plist_new_string(s->c_str());
    if (auto* data = std::get_if<Data>(&v)) return plist_new_data(data->bytes.data(), data->bytes.size());
    if (auto* date = std::get_if<Date>(&v)) return dateNode(*date);
    if (auto* array = std::get_if<Array>(&v)) {
        // Holds the half-built array, so an early return frees it together with the children
        // already appended. Appending hands each child over to the array, and release at the end
        // passes the finished tree to the caller.
        Node node(plist_new_array());
        for (const auto& item : *array) {
            plist_t child = toNode(item, depth + 1);
            if (!child) return nullptr;
            plist_array_append_item(node.get(), child);
        }
        return node.release();
    }
    if (auto* dict = std::get_if<Dictionary>(&v)) {
        Node node(plist_new_dict());
        for (const auto& [key, item] : *dict) {
            plist_t child = toNode(item, depth + 1);
            if (!child) return nullptr;
            plist_dict_set_item(node.get(), key.c_str(), child);
        }
        return node.release();
    }
    return nullptr;  // a null value has no property-list form
}

// The serialised form of `value`; empty when it cannot be written (a null inside, or too deep).
std::string serialise(const Value& value, bool binary) {
    Node node(toNode(value, 0));
    if (!node) return {};
    char* bytes = nullptr;
    uint32_t length = 0;
    if (binary) {
        plist_to_bin(node.get(), &bytes, &length);
    } else {
        plist_to_xml(node.get(), &bytes, &length);
    }
    std::string out = bytes ? std::string(bytes, length) : std::string();
    // Each buffer goes back through the release function that matches the call that made it.
    if (binary) {
        plist_to_bin_free(bytes);
    } else {
        plist_to_xml_free(bytes);
    }
    return out;
}

// A single write may accept part of the data, so the loop resumes at the first unwritten byte: if
// 4096 of 10000 bytes go out, the next call offers the remaining 5904. An interrupted call is
// repeated.
bool writeAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// Opening truncates the target, so a reader can see it empty or partly written until this returns,
// and a failed write leaves it that way.
bool writeInPlace(const std::string& path, const std::string& bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    const bool ok = writeAll(fd, bytes);
    // Close comes first so that it runs even after a failed write, and its own error counts as
    // failure.
    return (::close(fd) == 0) && ok;
}

// A temporary file beside the target renamed over it: readers see the old or the new file, never half.
bool writeAtomically(const std::string& path, const std::string& bytes) {
    // Being in the same folder keeps the file on the target's file system, which rename requires;
    // mkstemp fills in the six X characters in place.
    std::string temp = path + ".XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) return false;
    struct stat old {};
    // mkstemp creates the file readable by its owner alone, so the old file's permissions are
    // carried over, or 0644 is used for a new one.
    const mode_t mode = (::stat(path.c_str(), &old) == 0) ? (old.st_mode & 07777) : 0644;
    // The data is flushed to disk before the rename, so a crash should not leave the target's name
    // on unwritten contents.
    bool ok = ::fchmod(fd, mode) == 0 && writeAll(fd, bytes) && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    ok = ok && ::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) ::unlink(temp.c_str());
    return ok;
}

}  // namespace

// The pointer refers into this value's own dictionary and is valid while that entry exists.
const Value* Value::find(const std::string& key) const {
    const Dictionary* dict = asDictionary();
    if (!dict) return nullptr;
    auto it = dict->find(key);
    return it == dict->end() ? nullptr : &it->second;
}

std::optional<int64_t> Value::integerValue() const {
    if (auto* i = asInteger()) return *i;
    if (auto* b = asBool()) return *b ? 1 : 0;
    if (auto* d = asReal()) {
        // Casting NaN or an out-of-range double to an integer is undefined, so these are settled
        // first. The bounds lie just inside the limit of about 9.223e18; between them the fraction
        // is dropped, so -2.7 gives -2.
        if (std::isnan(*d)) return 0;
        if (*d >= 9.2e18) return INT64_MAX;
        if (*d <= -9.2e18) return INT64_MIN;
        return static_cast<int64_t>(*d);
    }
    if (auto* s = asString()) {
        // Leading blanks, an optional sign and digits; anything else reads as 0, as in Foundation.
        errno = 0;
        // Reading stops at the first character that is not a digit, so "12abc" gives 12 and "abc"
        // gives 0; values beyond the range are clamped to its ends.
        const long long n = std::strtoll(s->c_str(), nullptr, 10);
        return static_cast<int64_t>(n);
    }
    return std::nullopt;
}

std::optional<Value> parse(const std::string& bytes) {
    // libplist takes a 32-bit length, so larger input is turned away before the cast below could
    // shorten it.
    if (bytes.empty() || bytes.size() > UINT32_MAX || isRefusedBeforeParsing(bytes, kLimits))
        return std::nullopt;
    plist_t raw = nullptr;
    plist_from_memory(bytes.data(), static_cast<uint32_t>(bytes.size()), &raw);
    Node node(raw);
    if (!node) return std::nullopt;
    // The result is a full copy, so the libplist tree can be freed on return.
    return fromNode(node.get(), 0);
}

std::optional<Value> readFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::string bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        // A signal may interrupt a read before any data arrives; it is simply tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        bytes.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return parse(bytes);
}

std::string toXml(const Value& value) {
    return serialise(value, false);
}

std::string toBinary(const Value& value) {
    return serialise(value, true);
}

bool writeFile(const std::string& path, const Value& value, bool atomically) {
    const std::string bytes = toXml(value);
    // Checked before any file is opened, so a value that cannot be serialised leaves the existing
    // target untouched.
    if (bytes.empty()) return false;
    return atomically ? writeAtomically(path, bytes) : writeInPlace(path, bytes);
}

}  // namespace mm::plist
