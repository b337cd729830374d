/*
 * Answers controller commands from the key list given at construction. callStructMethod clears the
 * output record and branches on the command byte; named keys are looked up through find, while
 * "#KEY" is answered from the list's size. A missing key is told in the result byte and the call
 * still returns success, so callers must check both.
 */
#include "platform/SmcKeyTable.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace mm::platform {

const SmcKey* SmcKeyTableConnection::find(uint32_t key) const {
    // With duplicate keys the first entry in the list wins.
    const auto it = std::find_if(keys_.begin(), keys_.end(), [key](const SmcKey& k) { return k.key == key; });
    return it == keys_.end() ? nullptr : &*it;
}

int32_t SmcKeyTableConnection::callStructMethod(uint32_t selector, const SMCKeyData_t& input,
                                                SMCKeyData_t& output) {
    if (selector != kSMCHandleYPCEvent) return kIOReturnBadArgument;
    // Clears result and pads short values with zeros. Input and output must be separate records,
    // since the command is read after this.
    std::memset(&output, 0, sizeof output);
    const uint32_t count = static_cast<uint32_t>(keys_.size());
    switch (input.data8) {
        case kSMCGetKeyFromIndex:
            if (input.data32 >= count) {
                output.result = kSMCKeyNotFound;
            } else {
                output.key = keys_[input.data32].key;
            }
            return kIOReturnSuccess;
        case kSMCGetKeyInfo:
            if (input.key == kSmcKeyCount) {
                output.keyInfo = {4, kSmcTypeUi32, 0};
            } else if (const SmcKey* key = find(input.key)) {
                output.keyInfo = {key->dataSize, key->dataType, 0};
            } else {
                output.result = kSMCKeyNotFound;
            }
            return kIOReturnSuccess;
        case kSMCReadKey: {
            output.key = input.key;
            if (input.key == kSmcKeyCount) {
                // Most significant byte first: 300 keys give 00 00 01 2C.
                const uint8_t bytes[4] = {uint8_t(count >> 24), uint8_t(count >> 16), uint8_t(count >> 8),
                                          uint8_t(count)};
                std::memcpy(output.bytes, bytes, sizeof bytes);
                return kIOReturnSuccess;
            }
            const SmcKey* key = find(input.key);
            std::vector<uint8_t> value;
            if (!key || !key->read || !key->read(value)) {
                output.result = kSMCKeyNotFound;
                return kIOReturnSuccess;
            }
            // Bounded by the 32-byte field; the declared dataSize plays no part in the copy.
            std::memcpy(output.bytes, value.data(), std::min(value.size(), sizeof output.bytes));
            return kIOReturnSuccess;
        }
        default:
            output.result = kSMCKeyNotFound;
            return kIOReturnSuccess;
    }
}

std::vector<uint8_t> sp78Bytes(double celsius) {
    // Clamped before the cast because converting an out-of-range double is undefined. 25.5 becomes
    // 6528 (0x1980), sent as 19 80; 300 is capped at FF FF.
    const double fixed = std::clamp(std::round(celsius * 256.0), 0.0, 65535.0);
    const auto raw = static_cast<uint16_t>(fixed);
    return {uint8_t(raw >> 8), uint8_t(raw & 0xFF)};
}

}  // namespace mm::platform
