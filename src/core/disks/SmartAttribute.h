#pragma once
// Three health figures of a disk from its SMART data: the drive temperature (attribute 194), the
// power-on hours (9) and the power-cycle count (12). The data is read off the main thread as a job of
// the object's own; the figures are refreshed every 60 seconds and a valid temperature is announced.
#include <cstdint>
#include <functional>
#include <string>

#include "core/common/Dispatch.h"
#include "core/common/Job.h"
#include "platform/SmartSource.h"

namespace mm {

// The decoding of one 12-byte attribute entry of the data block (number, flags, current, worst,
// six raw bytes least significant first, reserved).
uint64_t ata_get_attr_raw_value(const uint8_t* entry);
int get_default_raw_format(uint8_t attributeNumber);
int32_t ata_format_attr_raw_value(const uint8_t* entry);
// "rdisk1", "/dev/rdisk1", "/dev/disk1" and "disk1" all name the disk "disk1"; nullptr names disk0.
std::string smartDiskName(const char* name);

class CSMARTAttribute {
  public:
    CSMARTAttribute();
    ~CSMARTAttribute();

    // Reads the disk's data once and starts the 60-second refresh; returns at once.
    void GetSmartAttribute(const char* bsdName);
    // One refresh (the timer's); returns at once.
    void GetThreaholds();
    // Decodes a data block.
    void PrintSMART(const platform::SmartDataBlock& data);

    int32_t GetTemperature() const { return iTemperature_; }
    uint64_t GetPowerOnHour() const { return u64PowerOnHour_; }
    uint64_t GetPowerCycleCount() const { return u64PowerCycleCount_; }

    // "updateTemperature": called on the main queue after each refresh whose temperature is at least 1.
    std::function<void(const std::string& temperature)> updateTemperature;
    // Called on the main queue whenever a reading was taken in (tests, the command line).
    std::function<void()> readingTaken;

  private:
    void readInBackground(bool first);
    void takeReading(const platform::SmartReading& reading, bool first);
    void scheduleRefresh();

    std::string disk_;
    int32_t iTemperature_ = 0;
    uint64_t u64PowerOnHour_ = 0;
    uint64_t u64PowerCycleCount_ = 0;
    bool timerRunning_ = false;
    Job reader_;
    dispatch::Receiver receiver_;
};

}  // namespace mm
