#include "core/duplicates/Crc.h"

#include <isa-l/crc64.h>

namespace mm {

// ISA-L folds with carry-less multiplication; it inverts the register on entry and on exit, so both
// inversions are undone here to keep the plain running register that chains across chunks.
uint64_t crc64Buffer(const void* data, uint64_t size, bool isHead, uint64_t running) {
    if (data == nullptr) return 0;
    const uint64_t start = isHead ? kCrc64Start : running;
    return ~crc64_jones_refl(~start, static_cast<const uint8_t*>(data), size);
}

uint64_t crc64(const void* data, uint32_t size) {
    return crc64Buffer(data, size, true, 0);
}

uint64_t crc::crc64(const void* data, uint32_t size) {
    return mm::crc64(data, size);
}

uint64_t crc::crc64Buffer(const void* data, uint64_t size, bool isHead, uint64_t running) {
    return mm::crc64Buffer(data, size, isHead, running);
}

}  // namespace mm
