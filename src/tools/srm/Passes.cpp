/*
 * Turns an erase method into the ordered list of passes that the overwriter later writes one after
 * another. Small helpers append the groups of passes, so a longer method can reuse a shorter one,
 * and the optional zero pass is added last whatever the method.
 */
#include "tools/srm/Passes.h"

#include <cstdio>

namespace mm::srm {

Pass Pass::pattern(std::initializer_list<uint8_t> bytes) {
    Pass pass;
    pass.kind = Kind::Pattern;
    // `length` is both the write position and the final count; the array holds three bytes, so a
    // pattern must have one to three.
    for (uint8_t b : bytes) pass.bytes[pass.length++] = b;
    return pass;
}

std::string Pass::describe() const {
    if (isRandom()) return "random";
    std::string text = "0x";
    for (uint8_t i = 0; i < length; ++i) {
        // Two hex digits and the terminating null.
        char hex[3];
        std::snprintf(hex, sizeof hex, "%02x", bytes[i]);
        text += hex;
    }
    return text;
}

namespace {

void appendGutmann(std::vector<Pass>& passes) {
    for (int i = 0; i < 4; ++i) passes.push_back(Pass::random());
    // The 27 patterns aimed at the encodings of older drives (MFM and RLL), in the published order.
    passes.push_back(Pass::pattern({0x55}));
    passes.push_back(Pass::pattern({0xAA}));
    // The same repeating bits 100 in three rotations, so that each bit position gets a different
    // phase.
    passes.push_back(Pass::pattern({0x92, 0x49, 0x24}));
    passes.push_back(Pass::pattern({0x49, 0x24, 0x92}));
    passes.push_back(Pass::pattern({0x24, 0x92, 0x49}));
    for (int nibble = 0; nibble < 16; ++nibble) {
        // Multiplying by 0x11 puts the nibble in both halves of the byte: 10 gives 0xAA, 15 gives
        // 0xFF.
        passes.push_back(Pass::pattern({static_cast<uint8_t>(nibble * 0x11)}));
    }
    passes.push_back(Pass::pattern({0x92, 0x49, 0x24}));
    passes.push_back(Pass::pattern({0x49, 0x24, 0x92}));
    passes.push_back(Pass::pattern({0x24, 0x92, 0x49}));
    passes.push_back(Pass::pattern({0x6D, 0xB6, 0xDB}));
    passes.push_back(Pass::pattern({0xB6, 0xDB, 0x6D}));
    passes.push_back(Pass::pattern({0xDB, 0x6D, 0xB6}));
    for (int i = 0; i < 4; ++i) passes.push_back(Pass::random());
}

void appendDod3(std::vector<Pass>& passes) {
    passes.push_back(Pass::pattern({0x00}));
    passes.push_back(Pass::pattern({0xFF}));
    passes.push_back(Pass::random());
}

}  // namespace

std::vector<Pass> passesFor(Method method, bool zeroLast) {
    std::vector<Pass> passes;
    switch (method) {
        case Method::OnePass:
            passes.push_back(Pass::random());
            break;
        case Method::Dod3:
            appendDod3(passes);
            break;
        case Method::DodEce7:
            // Three passes, one of 0x96 and three again make the seven.
            appendDod3(passes);
            passes.push_back(Pass::pattern({0x96}));
            appendDod3(passes);
            break;
        case Method::Gutmann35:
            appendGutmann(passes);
            break;
    }
    // With this the count grows by one, for example from 35 to 36.
    if (zeroLast) passes.push_back(Pass::pattern({0x00}));
    return passes;
}

}  // namespace mm::srm
