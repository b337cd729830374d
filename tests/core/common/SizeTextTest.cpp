/*
 * Checks the texts that CommUti and convertSize2String make from byte counts, and the parser that
 * turns such texts back into bytes. Rows of a table name a formatter, which one helper calls, so
 * all the formatters share a single comparison loop. The parser has its own table, and a last test
 * repeats a few conversions in both directions under a German locale. That test changes
 * process-wide state and has to restore it before it ends.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>

#include "core/common/CommUti.h"
#include "support/TempFolder.h"

namespace mm {
namespace {

struct SizeCase {
    const char* formatter;
    int64_t bytes;
    const char* text;
};

// Any name not matched here falls through to convertSize2String, so a new formatter needs a branch
// of its own before rows can name it.
std::string formatted(const SizeCase& c) {
    const std::string_view f = c.formatter;
    if (f == "convertVolSpace") return CommUti::convertVolSpace(static_cast<uint64_t>(c.bytes));
    if (f == "longlongDiskSize") return CommUti::longlongDiskSize(c.bytes);
    if (f == "longlongConvertVolSpace") return CommUti::longlongConvertVolSpace(c.bytes);
    return convertSize2String(static_cast<uint64_t>(c.bytes));
}

TEST(SizeText, FormattersFollowTheirThresholds) {
    // The unit is chosen from the exact count and only then rounded: 999,999 bytes is below the MB
    // threshold, so 999.999 KB prints as 1000.00 KB. convertVolSpace has no byte unit and stops at
    // GB, while longlongDiskSize goes on to TB and leaves a negative count in bytes.
    const SizeCase cases[] = {
        {"convertVolSpace", 0, "0.00 KB"},
        {"convertVolSpace", 1, "0.00 KB"},
        {"convertVolSpace", 999, "1.00 KB"},
        {"convertVolSpace", 999'999, "1000.00 KB"},
        {"convertVolSpace", 1'000'000, "1.00 MB"},
        {"convertVolSpace", 999'999'999, "1000.00 MB"},
        {"convertVolSpace", 1'000'000'000, "1.00 GB"},
        {"convertVolSpace", 2'500'000'000'000, "2500.00 GB"},
        {"convertVolSpace", 5'000'000'000'000, "5000.00 GB"},
        {"longlongDiskSize", 999, "999 byte"},
        {"longlongDiskSize", 1000, "1.00 KB"},
        {"longlongDiskSize", -5, "-5 byte"},
        {"longlongDiskSize", 999'999'999'999, "1000.00 GB"},
        {"longlongDiskSize", 1'000'000'000'000, "1.00 TB"},
        {"longlongConvertVolSpace", 1'000'000'000'000, "1.00 TB"},
        {"longlongConvertVolSpace", 0, "0 byte"},
        {"convertSize2String", 0, "0 byte"},
        {"convertSize2String", 999, "999 byte"},
        {"convertSize2String", 1'500, "1.50 KB"},
        {"convertSize2String", 5'000'000'000'000, "5000.00 GB"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(formatted(c), c.text) << c.formatter << "(" << c.bytes << ")";
    }
}

TEST(SizeText, ParserReadsTextsBackWithTheirLoss) {
    // Only the two printed decimals can come back, so 1.23 MB gives exactly 1,230,000. Byte texts,
    // negative numbers, nan, inf and unknown units give 0, while 1e30 TB is too large for 64 bits
    // and saturates at UINT64_MAX.
    const std::pair<const char*, uint64_t> cases[] = {
        {"2.50 GB", 2'500'000'000ULL},
        {"1.00 TB", 1'000'000'000'000ULL},
        {"1.23 MB", 1'230'000ULL},
        {"12.00 KB", 12'000ULL},
        {"500 byte", 0},
        {"0.00 KB", 0},
        {"", 0},
        {"KB", 0},
        {"abc XB", 0},
        {"-1.00 KB", 0},
        {"nan KB", 0},
        {"inf GB", 0},
        {"1e30 TB", UINT64_MAX},
        {" 1.50 KB", 1'500ULL},
    };
    for (const auto& [text, bytes] : cases) EXPECT_EQ(CommUti::volSpaceFromString(text), bytes) << text;
}

// The GUI library sets the process locale from the user's environment; the texts must not follow it.
TEST(SizeText, TextsKeepTheDecimalPointInACommaLocale) {
    testing::TempFolder locales;
    const std::string build =
        "localedef -i de_DE -f UTF-8 '" + locales.path() + "/de_DE.UTF-8' >/dev/null 2>&1";
    if (std::system(build.c_str()) != 0) GTEST_SKIP() << "cannot build a German locale here";
    ::setenv("LOCPATH", locales.path().c_str(), 1);
    // The result is kept in a flag rather than skipping at once, because a skip returns from the
    // test and would leave LOCPATH set for later tests.
    const bool german = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
    if (german) {
        EXPECT_EQ(CommUti::convertVolSpace(1'500), "1.50 KB");
        EXPECT_EQ(CommUti::longlongDiskSize(2'500'000'000'000), "2.50 TB");
        EXPECT_EQ(convertSize2String(1'230'000), "1.23 MB");
        EXPECT_EQ(CommUti::volSpaceFromString("1.50 KB"), 1'500u);
    }
    std::setlocale(LC_ALL, "C");
    ::unsetenv("LOCPATH");
    if (!german) GTEST_SKIP() << "the German locale does not load";
}

}  // namespace
}  // namespace mm
