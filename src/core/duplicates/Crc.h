#pragma once
// CRC-64 over the Jones polynomial, reflected, starting from all ones and without a final XOR: the value
// the duplicate finder stores as a file's head and whole-content checksum.
#include <cstdint>

namespace mm {

class crc {
  public:
    // One-shot checksum of `size` bytes; 0 when `data` is missing.
    static uint64_t crc64(const void* data, uint32_t size);
    // Starts afresh when `isHead` is set, otherwise continues from `running`; 0 when `data` is missing.
    static uint64_t crc64Buffer(const void* data, uint64_t size, bool isHead, uint64_t running);
};

uint64_t crc64(const void* data, uint32_t size);
uint64_t crc64Buffer(const void* data, uint64_t size, bool isHead, uint64_t running);

inline constexpr uint64_t kCrc64Start = 0xFFFFFFFFFFFFFFFFull;

}  // namespace mm
