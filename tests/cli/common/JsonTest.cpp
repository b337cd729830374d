/*
 * Checks JSON text byte for byte, from single strings to nested documents. The first test calls
 * jsonQuoted directly; the second drives JsonWriter through an in-memory stream and compares the
 * finished line.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "cli/Json.h"

namespace mm::cli {
namespace {

TEST(Json, StringsAreEscapedAndBytesOutsideUtf8KeepTheirValue) {
    struct Case {
        std::string text;
        std::string quoted;
    };
    // After a broken sequence, decoding picks up at the next lead byte: in E6 96 E6 96 87 the
    // first two bytes are escaped singly and the last three stay one character.
    const Case cases[] = {
        {"plain", "\"plain\""},
        {"a\"b\\c/d", "\"a\\\"b\\\\c/d\""},
        {"\n\r\t\b\f", "\"\\n\\r\\t\\b\\f\""},
        {std::string("\x01\x1f\x00", 3), "\"\\u0001\\u001f\\u0000\""},
        {"管家 é", "\"管家 é\""},
        {"\xff", "\"\\udcff\""},
        {"a\xC3", "\"a\\udcc3\""},                      // cut short
        {"\xC0\xAF", "\"\\udcc0\\udcaf\""},             // overlong
        {"\xED\xA0\x80", "\"\\udced\\udca0\\udc80\""},  // a surrogate's own encoding
        {"\xE6\x96\xE6\x96\x87", "\"\\udce6\\udc96\xE6\x96\x87\""},
        {"\xF0\x9F\x98\x80", "\"\xF0\x9F\x98\x80\""},
    };
    for (const auto& c : cases) EXPECT_EQ(jsonQuoted(c.text), c.quoted) << c.text;
}

TEST(Json, WriterPlacesCommasInNestedObjectsAndArrays) {
    char* buffer = nullptr;
    size_t size = 0;
    std::FILE* out = open_memstream(&buffer, &size);
    {
        JsonWriter json(out);
        json.beginObject();
        json.field("name", "x");
        json.key("items");
        json.beginArray();
        json.value(1);
        json.beginObject();
        json.field("ok", true);
        json.key("none");
        json.null();
        json.endObject();
        json.beginArray();
        json.endArray();
        // The largest 64-bit value must keep all its digits, which a detour through a double would
        // lose.
        json.value(uint64_t{18446744073709551615ULL});
        json.value(0.5);
        json.endArray();
        json.key("empty");
        json.beginObject();
        json.endObject();
        json.endObject();
        json.finishLine();
    }
    // Closing flushes the stream and settles buffer and size, so it comes before they are read;
    // the buffer is then the test's to free.
    std::fclose(out);
    EXPECT_EQ(std::string(buffer, size),
              "{\"name\":\"x\",\"items\":[1,{\"ok\":true,\"none\":null},[],18446744073709551615,0.5],"
              "\"empty\":{}}\n");
    std::free(buffer);
}

}  // namespace
}  // namespace mm::cli
