#pragma once
// A controller connection that answers the three commands from a list of keys: the host's sensors and
// the tests' tables both use it. "#KEY" (the count) is answered by the table itself.
#include <functional>
#include <string>
#include <vector>

#include "platform/SmcController.h"

namespace mm::platform {

struct SmcKey {
    uint32_t key = 0;
    uint32_t dataType = 0;
    uint32_t dataSize = 0;
    // The value bytes at the time of the read (at most 32 are used); false when the value cannot be read.
    std::function<bool(std::vector<uint8_t>&)> read;
};

class SmcKeyTableConnection final : public SmcConnection {
  public:
    explicit SmcKeyTableConnection(std::vector<SmcKey> keys) : keys_(std::move(keys)) {}
    int32_t callStructMethod(uint32_t selector, const SMCKeyData_t& input, SMCKeyData_t& output) override;

  private:
    const SmcKey* find(uint32_t key) const;
    std::vector<SmcKey> keys_;
};

// An "sp78" reading: degrees Celsius in 8.8 fixed point, most significant byte first (below 0 reads 0).
std::vector<uint8_t> sp78Bytes(double celsius);

}  // namespace mm::platform
