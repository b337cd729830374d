#pragma once
// The system management controller: a user client that answers 80-byte command records (read a key,
// the key at an index, a key's size and type). On this host the controller is a service of ours over
// the kernel's hardware sensors (linux/LinuxSmcController.cpp); tests install a table of keys.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

namespace mm::platform {

// The controller's command record, exchanged in both directions; laid out byte for byte as the
// controller expects it (integers in machine order, value bytes most significant first).
struct SMCKeyData_vers_t {
    uint8_t major;
    uint8_t minor;
    uint8_t build;
    uint8_t reserved;
    uint16_t release;
};

struct SMCKeyData_pLimitData_t {
    uint16_t version;
    uint16_t length;
    uint32_t cpuPLimit;
    uint32_t gpuPLimit;
    uint32_t memPLimit;
};

struct SMCKeyData_keyInfo_t {
    uint32_t dataSize;
    uint32_t dataType;
    uint8_t dataAttributes;
};

using SMCBytes_t = uint8_t[32];

struct SMCKeyData_t {
    uint32_t key;
    SMCKeyData_vers_t vers;
    SMCKeyData_pLimitData_t pLimitData;
    SMCKeyData_keyInfo_t keyInfo;
    uint8_t result;
    uint8_t status;
    uint8_t data8;  // the command
    uint32_t data32;
    SMCBytes_t bytes;
};

static_assert(sizeof(SMCKeyData_vers_t) == 6);
static_assert(sizeof(SMCKeyData_pLimitData_t) == 16);
static_assert(sizeof(SMCKeyData_keyInfo_t) == 12);
static_assert(sizeof(SMCKeyData_t) == 80);
static_assert(offsetof(SMCKeyData_t, vers) == 4);
static_assert(offsetof(SMCKeyData_t, pLimitData) == 12);
static_assert(offsetof(SMCKeyData_t, keyInfo) == 28);
static_assert(offsetof(SMCKeyData_t, keyInfo) + offsetof(SMCKeyData_keyInfo_t, dataType) == 32);
static_assert(offsetof(SMCKeyData_t, keyInfo) + offsetof(SMCKeyData_keyInfo_t, dataAttributes) == 36);
static_assert(offsetof(SMCKeyData_t, result) == 40);
static_assert(offsetof(SMCKeyData_t, status) == 41);
static_assert(offsetof(SMCKeyData_t, data8) == 42);
static_assert(offsetof(SMCKeyData_t, data32) == 44);
static_assert(offsetof(SMCKeyData_t, bytes) == 48);

enum SmcCommand : uint8_t {
    kSMCReadKey = 5,
    kSMCGetKeyFromIndex = 8,
    kSMCGetKeyInfo = 9,
};
// The one method of the user client: a struct in, a struct out.
constexpr uint32_t kSMCHandleYPCEvent = 2;
// The controller's own answer for a key it does not have (in the result byte).
constexpr uint8_t kSMCKeyNotFound = 0x84;

// I/O-kit result codes the interface answers.
constexpr int32_t kIOReturnSuccess = 0;
constexpr int32_t kIOReturnError = static_cast<int32_t>(0xE00002BC);
constexpr int32_t kIOReturnNotFound = static_cast<int32_t>(0xE00002C0);
constexpr int32_t kIOReturnBadArgument = static_cast<int32_t>(0xE00002C2);
constexpr int32_t kIOReturnNotOpen = static_cast<int32_t>(0xE00002CD);

// Four characters packed into 32 bits, the first in the most significant byte ("#KEY" is 0x234B4559).
constexpr uint32_t smcFourCharCode(const char (&text)[5]) {
    return uint32_t(uint8_t(text[0])) << 24 | uint32_t(uint8_t(text[1])) << 16 | uint32_t(uint8_t(text[2])) << 8 |
           uint32_t(uint8_t(text[3]));
}
// The same for a name of four characters (a shorter name is padded with blanks).
constexpr uint32_t smcKeyFromName(std::string_view name) {
    uint32_t key = 0;
    for (size_t i = 0; i < 4; ++i) key = key << 8 | uint8_t(i < name.size() ? name[i] : ' ');
    return key;
}
constexpr uint32_t kSmcTypeSp78 = smcFourCharCode("sp78");
constexpr uint32_t kSmcTypeUi32 = smcFourCharCode("ui32");
constexpr uint32_t kSmcKeyCount = smcFourCharCode("#KEY");

class SmcConnection {
  public:
    virtual ~SmcConnection() = default;
    // The struct-method call: answers an I/O-kit result; `output` is filled on success.
    virtual int32_t callStructMethod(uint32_t selector, const SMCKeyData_t& input, SMCKeyData_t& output) = 0;
};

class SmcController {
  public:
    virtual ~SmcController() = default;
    // A connection to the controller; nullptr with `result` set (kIOReturnNotFound when there is none).
    virtual std::unique_ptr<SmcConnection> open(int32_t& result) = 0;
};

// The process-wide controller: the host's unless a test installs another (nullptr restores the host's).
SmcController& smcController();
void setSmcController(std::shared_ptr<SmcController> controller);
void installHost(std::shared_ptr<SmcController> (*makeHost)());

}  // namespace mm::platform
