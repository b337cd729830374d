#pragma once
// The controller interface: one process-wide connection, opened and closed around each operation,
// and reads of a key, the key count and the key at an index.
#include <cstddef>
#include <cstdint>

#include "platform/SmcController.h"

namespace mm {

using UInt32Char_t = char[5];

// What a read answers: the key, its size and type, and its value bytes (most significant first).
struct SMCVal_t {
    uint32_t key;
    uint32_t dataSize;
    uint32_t dataType;
    uint32_t dataAttributes;
    platform::SMCBytes_t bytes;
};
static_assert(sizeof(SMCVal_t) == 48);
static_assert(offsetof(SMCVal_t, dataSize) == 4);
static_assert(offsetof(SMCVal_t, dataType) == 8);
static_assert(offsetof(SMCVal_t, dataAttributes) == 12);
static_assert(offsetof(SMCVal_t, bytes) == 16);

// 0, or an I/O-kit result (0xE00002C0 when there is no controller). The connection is one for the
// process; its caller holds TemperatureReader's lock so opens and closes never overlap.
int32_t SMCOpen();
void SMCClose();
// Key info (command 9), then the read (command 5); 0 or a result code (0xE00002BC for a result byte
// that is not 0). The record is left as it was after a failed step.
int32_t SMCReadKey(uint32_t key, SMCVal_t* val);
// "#KEY" read as a big-endian 32-bit number when its type is "ui32"; otherwise `count` is left as it was.
void SMCReadKeysCount(uint32_t* count);
// The key at `index` (command 8), then SMCReadKey of it.
int32_t SMCReadKeyAtIndex(uint32_t index, SMCVal_t* val);

// The four characters of a packed key or type (for names and log lines).
void smcKeyText(uint32_t key, UInt32Char_t out);

}  // namespace mm
