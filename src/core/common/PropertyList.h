#pragma once
// A property-list value (XML or binary on disk) over libplist.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace mm::plist {

class Value;
using Array = std::vector<Value>;
using Dictionary = std::map<std::string, Value>;
struct Data {
    std::string bytes;
    bool operator==(const Data&) const = default;
};
struct Date {
    double secondsSince2001 = 0;  // the property-list epoch
    bool operator==(const Date&) const = default;
};

class Value {
  public:
    using Storage =
        std::variant<std::monostate, bool, int64_t, double, std::string, Data, Date, Array, Dictionary>;
    Value() = default;
    Value(bool b) : v_(b) {}
    Value(int i) : v_(int64_t{i}) {}
    Value(int64_t i) : v_(i) {}
    Value(uint64_t i) : v_(static_cast<int64_t>(i)) {}
    Value(double d) : v_(d) {}
    Value(const char* s) : v_(std::string(s)) {}
    Value(std::string s) : v_(std::move(s)) {}
    Value(Data d) : v_(std::move(d)) {}
    Value(Date d) : v_(d) {}
    Value(Array a) : v_(std::move(a)) {}
    Value(Dictionary d) : v_(std::move(d)) {}

    bool isNull() const { return std::holds_alternative<std::monostate>(v_); }
    const bool* asBool() const { return std::get_if<bool>(&v_); }
    const int64_t* asInteger() const { return std::get_if<int64_t>(&v_); }
    const double* asReal() const { return std::get_if<double>(&v_); }
    const std::string* asString() const { return std::get_if<std::string>(&v_); }
    const Data* asData() const { return std::get_if<Data>(&v_); }
    const Date* asDate() const { return std::get_if<Date>(&v_); }
    const Array* asArray() const { return std::get_if<Array>(&v_); }
    Array* asArray() { return std::get_if<Array>(&v_); }
    const Dictionary* asDictionary() const { return std::get_if<Dictionary>(&v_); }
    Dictionary* asDictionary() { return std::get_if<Dictionary>(&v_); }

    // Dictionary lookup; nullptr when this is not a dictionary or the key is missing.
    const Value* find(const std::string& key) const;
    // Numbers, booleans and numeric strings as an integer, as Foundation's integerValue reads them.
    std::optional<int64_t> integerValue() const;

    const Storage& storage() const { return v_; }
    bool operator==(const Value&) const = default;

  private:
    Storage v_;
};

// Parses XML or binary property-list bytes; nullopt when they are not a property list.
std::optional<Value> parse(const std::string& bytes);
std::optional<Value> readFile(const std::string& path);
std::string toXml(const Value& value);
std::string toBinary(const Value& value);
// Writes XML; atomically (a temporary file renamed over the target) when asked.
bool writeFile(const std::string& path, const Value& value, bool atomically = true);

}  // namespace mm::plist
