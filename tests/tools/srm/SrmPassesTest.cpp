// Each method writes its passes with their patterns over the whole file, then the file goes.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <random>

#include "support/TempFolder.h"
#include "tools/srm/SrmRun.h"

namespace mm::srm {
namespace {

using mm::testing::TempFolder;
using testing::runSrm;
using testing::slurp;

// Default-constructed and so empty; checkPass takes an empty pattern as random data, so a fixed
// pattern needs at least one byte.
const std::string kRandom;  // a random pass in the tables below

// Gives 35 passes in the order they must be written: 4 random, 5 fixed, 16 single bytes, 6
// three-byte patterns and 4 random again. Moving an entry changes the pass number it is checked
// against.
std::vector<std::string> gutmann() {
    std::vector<std::string> passes(4, kRandom);
    for (const char* p : {"\x55", "\xAA", "\x92\x49\x24", "\x49\x24\x92", "\x24\x92\x49"}) passes.push_back(p);
    // n = 0 gives 0x00, n = 5 gives 0x55 and n = 15 gives 0xFF. The count-and-char constructor
    // keeps the zero byte, where a literal would turn into an empty string and so mean a random
    // pass.
    for (int n = 0; n < 16; ++n) passes.push_back(std::string(1, static_cast<char>(n * 0x11)));
    for (const char* p : {"\x92\x49\x24", "\x49\x24\x92", "\x24\x92\x49", "\x6D\xB6\xDB", "\xB6\xDB\x6D",
                          "\xDB\x6D\xB6"}) {
        passes.push_back(p);
    }
    passes.insert(passes.end(), 4, kRandom);
    return passes;
}

std::vector<std::string> plus(std::vector<std::string> passes, const std::string& last) {
    passes.push_back(last);
    return passes;
}

std::string someContent(size_t size) {
    std::mt19937_64 generator(42);
    std::string bytes(size, '\0');
    for (auto& b : bytes) b = static_cast<char>(generator());
    return bytes;
}

// What is wrong with `copy` as the pass `expected` over `before`; "" when nothing.
std::string checkPass(const std::string& copy, const std::string& expected, const std::string& before) {
    if (copy.size() != before.size()) return "the pass did not cover the file (" + std::to_string(copy.size()) + " bytes)";
    if (!expected.empty()) {
        for (size_t i = 0; i < copy.size(); ++i) {
            // The pattern counts from the start of the file: with three bytes, byte 10006 must
            // equal expected[1], as 10006 % 3 is 1. A writer that restarted it at a block length
            // not divisible by three would fail here.
            if (copy[i] != expected[i % expected.size()]) return "wrong byte at " + std::to_string(i);
        }
        return "";
    }
    // Random data: nearly every 8-byte word differs from what was there, and it is no repeated byte.
    size_t same = 0;
    for (size_t i = 0; i + 8 <= copy.size(); i += 8) same += copy.compare(i, 8, before, i, 8) == 0;
    // Integer division sets the allowance: 10007 bytes hold 1250 whole words, so up to 12 may
    // match. The last 7 bytes fill no word and are not compared.
    if (same > copy.size() / 8 / 100) return "random pass left " + std::to_string(same) + " words as they were";
    if (copy.find_first_not_of(copy[0]) == std::string::npos) return "random pass is one repeated byte";
    return "";
}

struct MethodCase {
    const char* word;
    size_t size;
    std::vector<std::string> passes;
};

TEST(SrmPasses, EachMethodWritesItsPassesOverTheWholeFileThenRemovesIt) {
    const std::string zero(1, '\0');
    const std::vector<std::string> dod = {zero, "\xFF", kRandom};
    std::vector<std::string> ece = dod;
    ece.push_back("\x96");
    ece.insert(ece.end(), dod.begin(), dod.end());
    // In these words s, E and m select the pass list, none of them means the 35 passes, and z adds
    // one last zero pass.
    const std::vector<MethodCase> cases = {
        {"-fsvrz", 10007, {kRandom, zero}},
        {"-fsv", 10007, {kRandom}},
        // Larger than one write block, and not a multiple of the 3-byte patterns or of 8.
        {"-fEvrz", 3 * 1024 * 1024 + 1001, plus(dod, zero)},
        {"-fmvrz", 10007, plus(ece, zero)},
        {"-fvrz", 10007, plus(gutmann(), zero)},
        {"-fv", 4099, gutmann()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        TempFolder temp;
        const std::string copies = temp.folder("copies");
        const std::string original = someContent(c.size);
        const std::string file = temp.write("data/secret.bin", original);
        // A second name of the same file survives the removal and shows what became of its content.
        const std::string other = temp / "other-name";
        ASSERT_EQ(::link(file.c_str(), other.c_str()), 0);

        const auto result = runSrm({c.word, file}, temp.path(), {"MM_SRM_PASS_COPIES=" + copies});
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.err, "");
        EXPECT_FALSE(testing::exists(file));
        // Looking at the whole folder catches a file left under a new name, which the check of the
        // old name would miss. other-name lies outside data and does not count.
        EXPECT_TRUE(std::filesystem::is_empty(temp / "data")) << "the renamed file stayed";
        EXPECT_EQ(slurp(other), "") << "the old content is still in the file";

        std::string before = original;
        uint64_t written = 0;
        for (size_t k = 0; k < c.passes.size(); ++k) {
            const std::string copy = slurp(copies + "/pass-" + std::to_string(k + 1));
            EXPECT_EQ(checkPass(copy, c.passes[k], before), "") << "pass " << k + 1;
            written += copy.size();
            // A random pass is measured against the pass before it, not the original: in -fEvrz,
            // pass 3 must differ from the 0xFF bytes of pass 2.
            before = copy;
        }
        EXPECT_FALSE(testing::exists(copies + "/pass-" + std::to_string(c.passes.size() + 1))) << "extra pass";
        EXPECT_EQ(written, c.passes.size() * c.size);

        const std::string lastPass = "pass " + std::to_string(c.passes.size()) + "/" + std::to_string(c.passes.size());
        EXPECT_NE(result.out.find(file + ": " + lastPass), std::string::npos) << result.out;
        EXPECT_NE(result.out.find(file + ": removed\n"), std::string::npos) << result.out;
    }
}

TEST(SrmPasses, QuietWithoutVAndRefusesWhatItDoesNotUnderstand) {
    TempFolder temp;
    const std::string file = temp.write("a", "content");
    auto quiet = runSrm({"-fsz", file}, temp.path());
    EXPECT_EQ(quiet.status, 0);
    EXPECT_EQ(quiet.out, "");
    EXPECT_FALSE(testing::exists(file));

    // temp.write creates b before srm starts, so finding it afterwards shows that the refused call
    // erased nothing.
    EXPECT_EQ(runSrm({"-fq", temp.write("b", "x")}, temp.path()).status, 64);
    EXPECT_TRUE(testing::exists(temp / "b"));
    EXPECT_EQ(runSrm({"-fs"}, temp.path()).status, 64);
}

}  // namespace
}  // namespace mm::srm
