#pragma once
// A streaming JSON writer for the commands' --json output. Commas and nesting are tracked for the
// caller; strings are escaped, and each byte that is not part of valid UTF-8 (file names may hold any
// bytes) is written as the escape \udcXY of its value 0xXY, the convention Python's surrogateescape
// reverses: json.loads() and os.fsencode() give the exact bytes back, and the output is valid JSON.
//
//   JsonWriter json(stdout);
//   json.beginObject();
//   json.key("sizes");
//   json.beginArray();
//   json.beginObject(); json.field("path", p); json.field("bytes", n); json.endObject();
//   json.endArray();
//   json.endObject();
//   json.finishLine();
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace mm::cli {

// `text` as a quoted JSON string.
std::string jsonQuoted(std::string_view text);

class JsonWriter {
  public:
    explicit JsonWriter(std::FILE* out) : out_(out) {}

    void beginObject();
    void endObject();
    void beginArray();
    void endArray();
    // The key of the next value inside an object.
    void key(std::string_view name);

    void value(std::string_view text);
    void value(const char* text) { value(std::string_view(text)); }
    void value(const std::string& text) { value(std::string_view(text)); }
    void value(int64_t number);
    void value(uint64_t number);
    void value(int number) { value(static_cast<int64_t>(number)); }
    void value(double number);
    void value(bool flag);
    void null();

    // key(name) followed by value(v).
    template <class T>
    void field(std::string_view name, const T& v) {
        key(name);
        value(v);
    }

    // Ends the document with a newline and flushes.
    void finishLine();

  private:
    void beforeValue();
    void write(std::string_view text);

    std::FILE* out_;
    // One entry per open object/array: whether something has been written in it yet.
    std::vector<bool> hasItems_;
    bool afterKey_ = false;
};

}  // namespace mm::cli
