#pragma once
// The overwrite methods of the erase tool and the passes each one writes, in order.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace mm::srm {

struct Pass {
    enum class Kind { Random, Pattern };
    Kind kind = Kind::Random;
    // A pattern pass repeats `length` bytes (1 to 3) from the start of the file on.
    std::array<uint8_t, 3> bytes{};
    uint8_t length = 0;

    static Pass random() { return {}; }
    static Pass pattern(std::initializer_list<uint8_t> bytes);
    bool isRandom() const { return kind == Kind::Random; }
    // The byte at offset `at` of the file once this pattern pass is written.
    uint8_t byteAt(uint64_t at) const { return bytes[at % length]; }
    // "random" or the pattern in hex ("0x00", "0x924924").
    std::string describe() const;
};

enum class Method {
    OnePass,    // one random pass
    Dod3,       // DoD 5220.22-M: a byte, its complement, random
    DodEce7,    // DoD 5220.22-M ECE: the three above, one more byte, the three above again
    Gutmann35,  // Peter Gutmann's 35 passes: 4 random, 27 fixed patterns, 4 random
};

// The passes of `method`, with one pass of zeros at the end when `zeroLast`.
std::vector<Pass> passesFor(Method method, bool zeroLast);

}  // namespace mm::srm
