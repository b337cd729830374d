#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/common/PropertyList.h"
#include "support/TempFolder.h"

namespace mm::plist {
namespace {

Value sample() {
    return Value(Dictionary{
        {"name", "VelmoraMac管家"},
        {"count", int64_t{-42}},
        {"big", int64_t{1} << 40},
        {"ratio", 2.5},
        {"flag", true},
        {"blob", Data{std::string("\x00\x01\xff", 3)}},
        {"when", Date{86400.0}},
        {"list", Array{1, "two", Array{}, Dictionary{}}},
        {"nested", Dictionary{{"en", Dictionary{{"AboutURL", "https://x.example/"}}}}},
    });
}

TEST(PropertyList, XmlAndBinaryRoundTripEveryType) {
    const Value value = sample();
    const std::string xml = toXml(value);
    const std::string binary = toBinary(value);
    ASSERT_NE(xml.find("<plist"), std::string::npos);
    ASSERT_EQ(binary.rfind("bplist00", 0), 0u);
    EXPECT_EQ(parse(xml), value);
    EXPECT_EQ(parse(binary), value);
}

TEST(PropertyList, MalformedInputGivesNothing) {
    const std::string truncated = toBinary(sample()).substr(0, 30);
    const std::string cases[] = {
        "",
        "not a plist at all",
        "<?xml version=\"1.0\"?><plist><dict><key>a</key>",
        "<plist version=\"1.0\"><dict><key>a</key><integer>1</string></dict></plist>",
        "<plist version=\"1.0\"><dict><key>a</key><integer>1</integer></array></plist>",
        "bplist00",
        truncated,
        std::string(200000, '<'),
    };
    for (const auto& bytes : cases) EXPECT_FALSE(parse(bytes).has_value()) << bytes.substr(0, 60);
}

// A binary property list: "bplist00", the objects, a one-byte offset table and the 32-byte trailer.
std::string binaryPlist(const std::vector<std::string>& objects) {
    std::string bytes = "bplist00";
    std::string table;
    for (const auto& object : objects) {
        table += static_cast<char>(bytes.size());
        bytes += object;
    }
    const uint64_t tableAt = bytes.size();
    bytes += table + std::string(6, '\0') + "\x01\x01";
    for (uint64_t field : {uint64_t(objects.size()), uint64_t(0), tableAt}) {
        for (int shift = 56; shift >= 0; shift -= 8) bytes += static_cast<char>((field >> shift) & 0xff);
    }
    return bytes;
}

TEST(PropertyList, Utf16TextHoldingNulIsRefusedNotFatal) {
    // libplist's getters abort the process on such strings, as a value or as a dictionary key.
    const std::string nulText("\x63\0a\0\0\0b", 7);
    EXPECT_EQ(parse(binaryPlist({nulText})), std::nullopt);
    EXPECT_EQ(parse(binaryPlist({std::string("\xD1\x01\x02", 3), nulText, std::string("\x10\x01", 2)})),
              std::nullopt);
    const std::string plainText("\x62\0a\0b", 5);
    EXPECT_EQ(parse(binaryPlist({std::string("\xD1\x01\x02", 3), plainText, std::string("\x10\x01", 2)})),
              Value(Dictionary{{"ab", 1}}));
}

TEST(PropertyList, DeepNestingIsRefusedWithoutCrashing) {
    std::string xml = "<plist version=\"1.0\">";
    for (int i = 0; i < 5000; ++i) xml += "<array>";
    for (int i = 0; i < 5000; ++i) xml += "</array>";
    xml += "</plist>";
    EXPECT_FALSE(parse(xml).has_value());
}

// The property-list library recurses into nested containers itself, so nesting a million deep must be
// refused before it gets there: in text and in the binary form (each array holding the next one).
TEST(PropertyList, MillionFoldNestingIsRefusedBeforeTheLibraryRecurses) {
    const int depth = 1'000'000;
    std::string xml = "<plist version=\"1.0\">";
    for (int i = 0; i < depth; ++i) xml += "<array>";
    for (int i = 0; i < depth; ++i) xml += "</array>";
    xml += "</plist>";
    EXPECT_FALSE(parse(xml).has_value());

    const auto append32 = [](std::string& out, uint64_t v) {
        for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xff);
    };
    std::string binary = "bplist00";
    std::string table;
    for (int i = 0; i < depth; ++i) {
        append32(table, binary.size());
        if (i + 1 < depth) {
            binary += '\xA1';
            append32(binary, i + 1);
        } else {
            binary += '\xA0';
        }
    }
    const uint64_t tableAt = binary.size();
    binary += table + std::string(6, '\0') + "\x04\x04";
    for (uint64_t field : {uint64_t(depth), uint64_t(0), tableAt}) {
        for (int shift = 56; shift >= 0; shift -= 8) binary += static_cast<char>((field >> shift) & 0xff);
    }
    EXPECT_FALSE(parse(binary).has_value());

    // Shallow nesting in both forms still reads.
    const Value nested(Array{Array{Array{int64_t{7}}}});
    EXPECT_EQ(parse(toXml(nested)), nested);
    EXPECT_EQ(parse(toBinary(nested)), nested);
}

std::string repeated(const std::string& text, int times) {
    std::string out;
    out.reserve(text.size() * static_cast<size_t>(times));
    for (int i = 0; i < times; ++i) out += text;
    return out;
}

// Markup that holds no elements is read as such, so tags inside it neither hide nesting nor count as
// nesting; each hostile document nests 200,000 arrays, which libplist would not survive.
TEST(PropertyList, XmlMarkupWithoutElementsCannotHideNesting) {
    const int n = 200'000;
    const std::string deep = repeated("<array>", n) + repeated("</array>", n);
    const std::string closers = repeated("</array>", n);
    struct Case {
        const char* name;
        std::string xml;
    };
    const Case hostile[] = {
        {"closing tags in a comment", "<!--" + closers + "-->" + deep},
        {"closing tags in a CDATA section", "<array><string><![CDATA[" + closers + "]]></string>" + deep},
        {"closing tags in a processing instruction", "<?x " + closers + "?>" + deep},
        {"closing tags in a document type", "<!DOCTYPE plist [" + closers + "]>" + deep},
        {"closing tags in a quoted attribute", "<dict a=\"" + closers + "\">" + deep},
        {"a comment opened in a quoted attribute", "<array a=\"<!--\">" + deep + "-->"},
        {"a quoted '>' before a comment", "<array a=\"> <!-- \">" + deep + " -->"},
        {"closing tags with nothing open", closers + deep},
        {"a blank after '<'", repeated("< array>", n)},
    };
    for (const auto& c : hostile) {
        EXPECT_FALSE(parse("<plist version=\"1.0\">" + c.xml + "</plist>").has_value()) << c.name;
    }

    const std::string header =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
        "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n<plist version=\"1.0\">";
    struct Readable {
        std::string body;
        Value value;
    };
    const Readable readable[] = {
        {"<!-- <array> </dict> --><array><integer>1</integer></array>", Value(Array{1})},
        {"<array><string><![CDATA[</array><dict>]]></string></array>", Value(Array{"</array><dict>"})},
        {"<dict><key>a</key><array/><key>b</key><dict/></dict>",
         Value(Dictionary{{"a", Array{}}, {"b", Dictionary{}}})},
        {repeated("<array>", 200) + repeated("</array>", 200),
         [] {
             Value v(Array{});
             for (int i = 1; i < 200; ++i) v = Value(Array{v});
             return v;
         }()},
    };
    for (const auto& c : readable) EXPECT_EQ(parse(header + c.body + "</plist>"), c.value) << c.body;
}

// Runs parse() in a child process that may use only so much memory (not under the sanitizers, which
// reserve far more address space themselves); answers whether the bytes were read.
bool parsesWithinMemory(const std::string& bytes) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    return parse(bytes).has_value();
#else
    const pid_t pid = ::fork();
    if (pid == 0) {
        const rlimit memory{512u << 20, 512u << 20};
        ::setrlimit(RLIMIT_AS, &memory);
        ::_exit(parse(bytes).has_value() ? 1 : 0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status)) << "the reading process was killed or crashed";
    return !WIFEXITED(status) || WEXITSTATUS(status) != 0;
#endif
}

// Each array holds the next one twice: a few hundred bytes that libplist would expand into 2^levels
// copies. Such a list is refused before it is read; a moderately shared one still reads in full.
TEST(PropertyList, BinaryListsSharingTheirChildrenAreRefusedOverTheNodeBound) {
    const auto sharedArrays = [](int levels) {
        std::vector<std::string> objects;
        for (int i = 0; i < levels; ++i) objects.push_back(std::string("\xA2") + char(i + 1) + char(i + 1));
        objects.push_back("\xA0");
        return binaryPlist(objects);
    };
    const std::string attack = sharedArrays(24);
    EXPECT_LT(attack.size(), 200u);
    EXPECT_FALSE(parsesWithinMemory(attack));
    EXPECT_FALSE(parsesWithinMemory(sharedArrays(26)));
    EXPECT_FALSE(parsesWithinMemory(sharedArrays(40)));

    Value expanded(Array{});
    for (int i = 0; i < 10; ++i) expanded = Value(Array{expanded, expanded});
    EXPECT_EQ(parse(sharedArrays(10)), expanded);

    // An array that holds itself, or a list whose top object is beyond its table.
    EXPECT_FALSE(parse(binaryPlist({std::string("\xA1\x00", 2)})).has_value());
    std::string badTop = binaryPlist({"\xA0"});
    badTop[badTop.size() - 9] = 5;
    EXPECT_FALSE(parse(badTop).has_value());
}

TEST(PropertyList, WriteFileReplacesAtomicallyOrInPlaceAndReadsBack) {
    testing::TempFolder dir;
    for (bool atomically : {true, false}) {
        const std::string file = dir / (atomically ? "a.plist" : "b.plist");
        ASSERT_TRUE(writeFile(file, Value(Dictionary{{"k", "old"}}), atomically));
        ASSERT_TRUE(writeFile(file, sample(), atomically));
        EXPECT_EQ(readFile(file), sample());
    }
    // No temporary file is left behind beside the target.
    int entries = 0;
    for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(dir.path())) ++entries;
    EXPECT_EQ(entries, 2);
}

TEST(PropertyList, WriteFailuresAreReported) {
    testing::TempFolder dir;
    EXPECT_FALSE(writeFile(dir / "missing-folder/x.plist", sample()));
    EXPECT_FALSE(writeFile(dir / "null.plist", Value()));  // a null has no property-list form
    EXPECT_FALSE(readFile(dir / "absent.plist").has_value());
}

TEST(PropertyList, IntegerValueReadsNumbersBooleansAndText) {
    struct Case {
        Value value;
        std::optional<int64_t> expected;
    };
    const Case cases[] = {
        {Value(int64_t{120}), 120}, {Value(121.9), 121}, {Value(true), 1},
        {Value(" 122abc"), 122},    {Value("abc"), 0},   {Value(Array{}), std::nullopt},
        {Value(), std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(c.value.integerValue(), c.expected);
}

}  // namespace
}  // namespace mm::plist
