#include "tools/diskutil/Json.h"

#include <cstdlib>

namespace mm::diskutil {

namespace {

constexpr int kMaxDepth = 64;

class Parser {
  public:
    explicit Parser(const std::string& text) : s_(text) {}

    std::optional<JsonValue> document() {
        auto value = parse(0);
        skipBlanks();
        if (!value || pos_ != s_.size()) return std::nullopt;
        return value;
    }

  private:
    void skipBlanks() {
        while (pos_ < s_.size() && (s_[pos_] == ' ' || s_[pos_] == '\n' || s_[pos_] == '\r' || s_[pos_] == '\t'))
            ++pos_;
    }
    bool literal(const char* word) {
        const std::string w(word);
        if (s_.compare(pos_, w.size(), w) != 0) return false;
        pos_ += w.size();
        return true;
    }

    std::optional<JsonValue> parse(int depth) {
        if (depth > kMaxDepth) return std::nullopt;
        skipBlanks();
        if (pos_ >= s_.size()) return std::nullopt;
        const char c = s_[pos_];
        if (c == '{') return object(depth);
        if (c == '[') return array(depth);
        if (c == '"') {
            auto text = string();
            if (!text) return std::nullopt;
            return JsonValue{*text};
        }
        if (literal("true")) return JsonValue{true};
        if (literal("false")) return JsonValue{false};
        if (literal("null")) return JsonValue{};
        return number();
    }

    std::optional<JsonValue> number() {
        const char* begin = s_.c_str() + pos_;
        char* end = nullptr;
        const double d = std::strtod(begin, &end);
        if (end == begin) return std::nullopt;
        pos_ += static_cast<size_t>(end - begin);
        return JsonValue{d};
    }

    static void appendUtf8(std::string& out, unsigned code) {
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (code >> 18));
            out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }

    std::optional<unsigned> hex4() {
        if (pos_ + 4 > s_.size()) return std::nullopt;
        unsigned code = 0;
        for (int i = 0; i < 4; ++i) {
            const char h = s_[pos_++];
            code <<= 4;
            if (h >= '0' && h <= '9') code |= static_cast<unsigned>(h - '0');
            else if (h >= 'a' && h <= 'f') code |= static_cast<unsigned>(h - 'a' + 10);
            else if (h >= 'A' && h <= 'F') code |= static_cast<unsigned>(h - 'A' + 10);
            else return std::nullopt;
        }
        return code;
    }

    std::optional<std::string> string() {
        ++pos_;  // the opening quote
        std::string out;
        while (pos_ < s_.size()) {
            const char c = s_[pos_++];
            if (c == '"') return out;
            if (c != '\\') {
                out += c;
                continue;
            }
            if (pos_ >= s_.size()) return std::nullopt;
            const char e = s_[pos_++];
            switch (e) {
                case 'n': out += '\n'; break;
                case 't': out += '\t'; break;
                case 'r': out += '\r'; break;
                case 'b': out += '\b'; break;
                case 'f': out += '\f'; break;
                case 'u': {
                    auto code = hex4();
                    if (!code) return std::nullopt;
                    if (*code >= 0xD800 && *code < 0xDC00 && s_.compare(pos_, 2, "\\u") == 0) {
                        pos_ += 2;
                        auto low = hex4();
                        if (!low) return std::nullopt;
                        *code = 0x10000 + ((*code - 0xD800) << 10) + (*low - 0xDC00);
                    }
                    appendUtf8(out, *code);
                    break;
                }
                default: out += e;
            }
        }
        return std::nullopt;
    }

    std::optional<JsonValue> array(int depth) {
        ++pos_;
        JsonArray items;
        skipBlanks();
        if (pos_ < s_.size() && s_[pos_] == ']') {
            ++pos_;
            return JsonValue{items};
        }
        while (true) {
            auto item = parse(depth + 1);
            if (!item) return std::nullopt;
            items.push_back(std::move(*item));
            skipBlanks();
            if (pos_ >= s_.size()) return std::nullopt;
            if (s_[pos_] == ',') {
                ++pos_;
                continue;
            }
            if (s_[pos_] != ']') return std::nullopt;
            ++pos_;
            return JsonValue{items};
        }
    }

    std::optional<JsonValue> object(int depth) {
        ++pos_;
        JsonObject members;
        skipBlanks();
        if (pos_ < s_.size() && s_[pos_] == '}') {
            ++pos_;
            return JsonValue{members};
        }
        while (true) {
            skipBlanks();
            if (pos_ >= s_.size() || s_[pos_] != '"') return std::nullopt;
            auto key = string();
            skipBlanks();
            if (!key || pos_ >= s_.size() || s_[pos_] != ':') return std::nullopt;
            ++pos_;
            auto value = parse(depth + 1);
            if (!value) return std::nullopt;
            members[*key] = std::move(*value);
            skipBlanks();
            if (pos_ >= s_.size()) return std::nullopt;
            if (s_[pos_] == ',') {
                ++pos_;
                continue;
            }
            if (s_[pos_] != '}') return std::nullopt;
            ++pos_;
            return JsonValue{members};
        }
    }

    const std::string& s_;
    size_t pos_ = 0;
};

}  // namespace

const JsonValue* JsonValue::find(const std::string& key) const {
    const auto* members = std::get_if<JsonObject>(&v);
    if (!members) return nullptr;
    auto it = members->find(key);
    return it == members->end() ? nullptr : &it->second;
}

std::string JsonValue::text(const std::string& key) const {
    const JsonValue* member = find(key);
    if (!member) return {};
    if (const auto* s = std::get_if<std::string>(&member->v)) return *s;
    if (const auto* d = std::get_if<double>(&member->v)) return std::to_string(static_cast<int64_t>(*d));
    return {};
}

int64_t JsonValue::number(const std::string& key) const {
    const JsonValue* member = find(key);
    if (!member) return 0;
    if (const auto* d = std::get_if<double>(&member->v)) return static_cast<int64_t>(*d);
    if (const auto* s = std::get_if<std::string>(&member->v)) return std::strtoll(s->c_str(), nullptr, 10);
    return 0;
}

bool JsonValue::truth(const std::string& key) const {
    const JsonValue* member = find(key);
    if (!member) return false;
    if (const auto* b = std::get_if<bool>(&member->v)) return *b;
    if (const auto* s = std::get_if<std::string>(&member->v)) return *s == "1";
    if (const auto* d = std::get_if<double>(&member->v)) return *d != 0;
    return false;
}

const JsonArray* JsonValue::array(const std::string& key) const {
    const JsonValue* member = find(key);
    return member ? std::get_if<JsonArray>(&member->v) : nullptr;
}

std::optional<JsonValue> parseJson(const std::string& text) {
    return Parser(text).document();
}

}  // namespace mm::diskutil
