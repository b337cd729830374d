/*
 * Checks the 64-bit checksum used to compare files, from single buffers up to a file of more than
 * a gigabyte. Two implementations, crc64 and crc::crc64, are held against a slow bitwise reference
 * and against fixed values. The file tests then compare what the algorithm class computes in
 * chunks with the checksum of the same bytes in memory. Despite their names, getMD5 and getMD5_1K
 * produce this checksum, for the whole file and for its first kilobyte.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <random>
#include <string>
#include <vector>

#include "core/duplicates/Algorithm.h"
#include "core/duplicates/Crc.h"
#include "core/duplicates/Fixture.h"

namespace mm {
namespace {

// Bit-at-a-time reference of the same checksum, independent of the folding library.
uint64_t referenceCrc(const std::string& data) {
    // The register starts with all bits set and is not inverted at the end, so empty input returns
    // this very value.
    uint64_t crc = 0xFFFFFFFFFFFFFFFFull;
    // The unsigned type matters: a negative char would be sign-extended and flip the upper 56 bits
    // in the XOR.
    for (unsigned char byte : data) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ ((crc & 1) ? 0x95AC9329AC4BC9B5ull : 0);
    }
    return crc;
}

// A fixed seed gives the same bytes on each run, so a failure can be repeated.
std::string randomBytes(size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::string out(size, '\0');
    for (char& c : out) c = static_cast<char>(random());
    return out;
}

TEST(Crc64, CheckValues) {
    struct Case {
        std::string input;
        uint64_t expected;
    } cases[] = {
        {"123456789", 0xCAA717168609F281ull},
        {"abc", 0xF10896EFC03E0514ull},
        {"", 0xFFFFFFFFFFFFFFFFull},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(crc64(c.input.data(), static_cast<uint32_t>(c.input.size())), c.expected) << c.input;
        EXPECT_EQ(crc::crc64(c.input.data(), static_cast<uint32_t>(c.input.size())), c.expected) << c.input;
        EXPECT_EQ(referenceCrc(c.input), c.expected) << c.input;
    }
    // A null buffer gives 0, which differs from the all-ones result of an empty one.
    EXPECT_EQ(crc64(nullptr, 4), 0u);
    EXPECT_EQ(crc64Buffer(nullptr, 4, true, 0), 0u);
}

TEST(Crc64, ChainedEqualsOneShotAndReference) {
    for (size_t size : {1u, 7u, 64u, 1000u, 4097u, 100000u}) {
        const std::string data = randomBytes(size, static_cast<unsigned>(size));
        // The last argument is a previous checksum; with the flag set to true it must be ignored,
        // so 12345 has no effect.
        const uint64_t oneShot = crc64Buffer(data.data(), data.size(), true, 12345);
        EXPECT_EQ(oneShot, referenceCrc(data)) << size;
        // A cut at 0 makes the first part empty, and its result must still be a valid start for
        // the rest. For size 1 all three cuts are 0.
        for (size_t cut : {size_t{0}, size / 3, size - 1}) {
            uint64_t running = crc64Buffer(data.data(), cut, true, 0);
            // The second part goes through the other implementation, which shows that running
            // values can be passed between the two.
            running = crc::crc64Buffer(data.data() + cut, size - cut, false, running);
            EXPECT_EQ(running, oneShot) << size << " cut " << cut;
        }
    }
}

// Returns the checksum of a whole file, or 0 if reading fails. With headFirst the first kilobyte
// is read beforehand, and getMD5 must reach the same result when it continues from there. The item
// is created with size 0, so the real size is filled in first.
uint64_t wholeOf(const std::string& path, bool headFirst) {
    fileAttrbItem item(path, 0, {});
    struct stat info;
    stat(path.c_str(), &info);
    item.fileSize = static_cast<uint64_t>(info.st_size);
    algorithm engine;
    if (headFirst && !engine.getMD5_1K(item)) return 0;
    return engine.getMD5(item) ? item.md5 : 0;
}

TEST(Crc64, WholeFileChecksumAcrossChunkBoundaries) {
    test::TempTree tree;
    const size_t chunk = algorithm::kBufferSize;
    // The sizes sit on either side of the two limits: 1024 bytes end exactly with the head, 1025
    // leave one byte after it, and the others end just before, at or after a chunk.
    for (size_t size : {size_t{1}, size_t{1024}, size_t{1025}, chunk - 1, chunk, chunk + 1, 2 * chunk + 5}) {
        const std::string data = randomBytes(size, static_cast<unsigned>(size % 1000));
        const std::string path = tree.write("f" + std::to_string(size), data);
        const uint64_t expected = crc64Buffer(data.data(), data.size(), true, 0);
        EXPECT_EQ(wholeOf(path, false), expected) << size;
        EXPECT_EQ(wholeOf(path, true), expected) << size << " continued from the head";
    }
}

TEST(Crc64, HeadChecksumCoversFirstKilobyte) {
    test::TempTree tree;
    const std::string data = randomBytes(3000, 3);
    fileAttrbItem item(tree.write("f", data), 3000, {});
    algorithm engine;
    ASSERT_TRUE(engine.getMD5_1K(item));
    EXPECT_EQ(item.md5_1k, crc64(data.data(), 1024));
    // The item claims 10 bytes for a file that doesn't exist. Both reads must fail, and the
    // checksum must stay 0.
    fileAttrbItem missing(tree.path("none"), 10, {});
    EXPECT_FALSE(engine.getMD5_1K(missing));
    EXPECT_FALSE(engine.getMD5(missing));
    EXPECT_EQ(missing.md5, 0u);
}

TEST(Crc64, FileBeyondOneGigabyteMatchesChainedComputation) {
    // Sparse: mostly holes, with marks around the chunk and the descriptor-renewal boundaries.
    test::TempTree tree;
    const uint64_t size = (1ull << 30) + algorithm::kBufferSize + 3;
    const std::string path = tree.path("big");
    const int fd = open(path.c_str(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    // Extending the file this way writes no data; the gaps read back as zeros, which the expected
    // value below relies on.
    ASSERT_EQ(ftruncate(fd, static_cast<off_t>(size)), 0);
    // The marks are the first byte, the last byte of the first chunk, one byte on each side of 1
    // GiB, and the final byte. A chunk skipped, repeated or cut short there would change the
    // checksum.
    const std::vector<uint64_t> marks = {0, algorithm::kBufferSize - 1, (1ull << 30) - 2, (1ull << 30) + 7,
                                         size - 1};
    for (uint64_t at : marks) ASSERT_EQ(pwrite(fd, "Z", 1, static_cast<off_t>(at)), 1);
    close(fd);

    std::string block(1 << 20, '\0');
    uint64_t expected = 0;
    // The expected value is built from 1 MiB blocks in memory, so the file's full content is never
    // held at once. The last block is shorter.
    for (uint64_t offset = 0; offset < size; offset += block.size()) {
        const uint64_t length = std::min<uint64_t>(block.size(), size - offset);
        // Clears the marks left by the previous block before the ones for this range are set.
        std::fill(block.begin(), block.end(), '\0');
        for (uint64_t at : marks) {
            if (at >= offset && at < offset + length) block[at - offset] = 'Z';
        }
        // The first block starts a new checksum, and each later one continues from the value so
        // far.
        expected = crc64Buffer(block.data(), length, offset == 0, expected);
    }
    EXPECT_EQ(wholeOf(path, false), expected);
}

}  // namespace
}  // namespace mm
