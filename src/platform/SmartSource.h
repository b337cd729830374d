#pragma once
// A drive's health data: the 512-byte ATA SMART data block, and the kernel's drive temperature for
// drives that have no ATA SMART.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace mm::platform {

using SmartDataBlock = std::array<uint8_t, 512>;

// The step of a reading that failed.
enum class SmartStep { None, Open, Enable, ReadData, ReadThresholds };

struct SmartReading {
    bool found = false;                  // the disk exists
    std::optional<SmartDataBlock> data;  // the SMART data, when it could be read
    bool thresholdsRead = false;         // the thresholds could be read as well
    SmartStep failed = SmartStep::None;
    int errorNumber = 0;                 // why that step failed
    std::optional<int> driveTemperature;  // °C from the kernel's sensors
};

class SmartSource {
  public:
    virtual ~SmartSource() = default;
    // `bsdName` is a disk's name ("disk0" for the disk of the running system, or this host's name).
    virtual SmartReading read(const std::string& bsdName) = 0;
};

std::shared_ptr<SmartSource> smartSource();
void setSmartSource(std::shared_ptr<SmartSource> source);
void installHost(std::shared_ptr<SmartSource> (*makeHost)());

}  // namespace mm::platform
