/*
 * Talks to the controller through fixed-size command records sent over one shared connection.
 * SMCOpen must succeed before a read, otherwise call answers kIOReturnNotOpen. Reading a value
 * takes two exchanges, first for the key's size and type and then for its bytes; SMCReadKeyAtIndex
 * puts a third in front to learn which key sits at an index. Nothing here locks, so callers must
 * take turns.
 */
#include "core/monitor/Smc.h"

#include <cstring>
#include <memory>

#include "core/common/Log.h"

namespace mm {

namespace {

std::unique_ptr<platform::SmcConnection>& connection() {
    static std::unique_ptr<platform::SmcConnection> open;
    return open;
}

int32_t call(const platform::SMCKeyData_t& input, platform::SMCKeyData_t& output) {
    auto& conn = connection();
    if (!conn) return platform::kIOReturnNotOpen;
    return conn->callStructMethod(platform::kSMCHandleYPCEvent, input, output);
}

platform::SMCKeyData_t command(uint32_t key, uint8_t which) {
    platform::SMCKeyData_t record;
    // Clears the whole record, padding included, so that no leftover stack bytes are sent.
    std::memset(&record, 0, sizeof record);
    record.key = key;
    record.data8 = which;
    return record;
}

}  // namespace

int32_t SMCOpen() {
    int32_t result = platform::kIOReturnSuccess;
    auto opened = platform::smcController().open(result);
    if (!opened) {
        if (result == platform::kIOReturnNotFound) {
            logDebug("Error: no SMC found");
        } else {
            logDebug(format("Error: IOServiceOpen() = %08x", static_cast<unsigned>(result)));
        }
        // No connection was made, so a success code left in `result` is turned into an error.
        return result == platform::kIOReturnSuccess ? platform::kIOReturnError : result;
    }
    // Assigning over a connection that is still open destroys the old one.
    connection() = std::move(opened);
    return platform::kIOReturnSuccess;
}

void SMCClose() {
    connection().reset();
}

int32_t SMCReadKey(uint32_t key, SMCVal_t* val) {
    platform::SMCKeyData_t input = command(key, platform::kSMCGetKeyInfo);
    platform::SMCKeyData_t output;
    std::memset(&output, 0, sizeof output);
    int32_t rc = call(input, output);
    if (rc != platform::kIOReturnSuccess) return rc;
    // There are two levels of failure: rc tells whether the call went through, output.result
    // whether the controller accepted the command.
    if (output.result != 0) return platform::kIOReturnError;
    val->dataSize = output.keyInfo.dataSize;
    val->dataType = output.keyInfo.dataType;
    val->dataAttributes = output.keyInfo.dataAttributes;

    input = command(key, platform::kSMCReadKey);
    // The read has to state the value's size, which is why the key info is fetched first.
    input.keyInfo.dataSize = val->dataSize;
    std::memset(&output, 0, sizeof output);
    rc = call(input, output);
    if (rc != platform::kIOReturnSuccess) return rc;
    if (output.result != 0) return platform::kIOReturnError;
    val->key = key;
    // Copies the full 32-byte buffer whatever the size; dataSize tells how many of the bytes
    // belong to the value.
    std::memcpy(val->bytes, output.bytes, sizeof val->bytes);
    return platform::kIOReturnSuccess;
}

void SMCReadKeysCount(uint32_t* count) {
    SMCVal_t val;
    // SMCReadKey can return early without filling the record, so it starts out as zeros.
    std::memset(&val, 0, sizeof val);
    if (SMCReadKey(platform::kSmcKeyCount, &val) != platform::kIOReturnSuccess) return;
    if (val.dataType != platform::kSmcTypeUi32) return;
    *count = uint32_t(val.bytes[0]) << 24 | uint32_t(val.bytes[1]) << 16 | uint32_t(val.bytes[2]) << 8 |
             uint32_t(val.bytes[3]);
}

int32_t SMCReadKeyAtIndex(uint32_t index, SMCVal_t* val) {
    platform::SMCKeyData_t input = command(0, platform::kSMCGetKeyFromIndex);
    input.data32 = index;
    platform::SMCKeyData_t output;
    std::memset(&output, 0, sizeof output);
    const int32_t rc = call(input, output);
    if (rc != platform::kIOReturnSuccess) return rc;
    if (output.result != 0) return platform::kIOReturnError;
    // The index command answers with the key alone; its type and value come from this ordinary
    // read.
    return SMCReadKey(output.key, val);
}

void smcKeyText(uint32_t key, UInt32Char_t out) {
    // Takes the highest byte first: 0x54433050 gives 'T', 'C', '0', 'P'.
    for (int i = 0; i < 4; ++i) out[i] = static_cast<char>(key >> (24 - 8 * i));
    out[4] = '\0';
}

}  // namespace mm
