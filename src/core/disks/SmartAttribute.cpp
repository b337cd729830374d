/*
 * Reads a disk's SMART data in a background job and keeps its temperature, power-on hours and
 * power-cycle count. GetSmartAttribute chooses the disk and starts the first read; takeReading
 * stores each result and sets a one-shot timer, whose tick starts the next read through
 * GetThreaholds. The worker gets a copy of the disk name and writes to a shared reading, so the
 * object's figures change only when the result is taken in.
 */
#include "core/disks/SmartAttribute.h"

#include <chrono>
#include <cstring>
#include <memory>

#include "core/common/Log.h"
#include "core/disks/Texts.h"

namespace mm {

namespace {

constexpr int kEntries = 30;
constexpr int kEntrySize = 12;
// The entries start at byte 2, so the last of the 30 ends at 2 + 30 * 12 = 362, and a data block
// must be at least that long.
constexpr int kFirstEntry = 2;
constexpr auto kRefreshInterval = std::chrono::seconds(60);

}  // namespace

uint64_t ata_get_attr_raw_value(const uint8_t* entry) {
    const uint8_t* raw = entry + 5;
    uint64_t value = 0;
    // Starts at the most significant byte, raw[5]. Raw bytes 10 27 00 00 00 00 give 0x2710, which
    // is 10000.
    for (int i = 5; i >= 0; --i) value = (value << 8) | raw[i];  // byte order "543210"
    return value;
}

// The result only selects a width in ata_format_attr_raw_value: 9 and 10 take 16 bits, 11 and 12
// take 24, 18 takes one signed byte, and the rest take 32.
int get_default_raw_format(uint8_t attributeNumber) {
    switch (attributeNumber) {
        case 3: return 10;
        case 5:
        case 196: return 9;
        case 9:
        case 240: return 11;
        case 190:
        case 194: return 18;
        default: return 3;
    }
}

int32_t ata_format_attr_raw_value(const uint8_t* entry) {
    const uint64_t raw = ata_get_attr_raw_value(entry);
    switch (get_default_raw_format(entry[0])) {
        case 9:
        case 10: return static_cast<int32_t>(raw & 0xFFFF);
        case 11:
        case 12: return static_cast<int32_t>(raw & 0xFFFFFF);
        // Drives may pack other figures into the upper bytes, so only the lowest counts. It is
        // signed: 0x23 is 35 degrees and 0xFB is -5.
        case 18: return static_cast<int8_t>(raw & 0xFF);
        default: return static_cast<int32_t>(static_cast<uint32_t>(raw & 0xFFFFFFFF));
    }
}

std::string smartDiskName(const char* name) {
    std::string path = name ? std::string("/dev/") + name : "/dev/disk0";
    if (name && std::strncmp(name, "/dev/", 5) == 0) path = name;
    logDebug(format(diskstexts::kSmartPathname, path.c_str()));
    // Dropping six characters removes "/dev/r", so "/dev/rdisk1" becomes "disk1". This test must
    // precede the "/dev/" one, which would leave "rdisk1".
    if (path.rfind("/dev/rdisk", 0) == 0) return path.substr(6);
    if (path.rfind("/dev/", 0) == 0) path = path.substr(5);
    if (path.rfind("rdisk", 0) == 0) return path.substr(1);
    return path;
}

CSMARTAttribute::CSMARTAttribute() = default;

CSMARTAttribute::~CSMARTAttribute() {
    reader_.stop();
}

// Attributes are found by number, not by position, so all 30 entries are searched. A figure whose
// attribute is absent keeps its earlier value. The counts pass through uint32_t so that a set top
// bit is not sign-extended into the 64-bit field.
void CSMARTAttribute::PrintSMART(const platform::SmartDataBlock& data) {
    for (int i = 0; i < kEntries; ++i) {
        const uint8_t* entry = data.data() + kFirstEntry + i * kEntrySize;
        const uint8_t number = entry[0];
        if (number == 194) iTemperature_ = ata_format_attr_raw_value(entry);
        else if (number == 12) u64PowerCycleCount_ = static_cast<uint32_t>(ata_format_attr_raw_value(entry));
        else if (number == 9) u64PowerOnHour_ = static_cast<uint32_t>(ata_format_attr_raw_value(entry));
    }
    logDebug(format(diskstexts::kSmartPrinted, static_cast<long long>(u64PowerOnHour_),
                    static_cast<long long>(u64PowerCycleCount_), iTemperature_));
}

void CSMARTAttribute::GetSmartAttribute(const char* bsdName) {
    disk_ = smartDiskName(bsdName);
    readInBackground(true);
}

void CSMARTAttribute::GetThreaholds() {
    readInBackground(false);
}

void CSMARTAttribute::readInBackground(bool first) {
    // One read runs at a time. A disk chosen meanwhile is already in disk_, so a later tick reads
    // it.
    if (reader_.running()) {
        if (!timerRunning_) scheduleRefresh();  // the next tick tries again
        return;
    }
    auto reading = std::make_shared<platform::SmartReading>();
    reader_.start([disk = disk_, reading](std::stop_token) { *reading = platform::smartSource()->read(disk); },
                  receiver_, [this, reading, first] { takeReading(*reading, first); });
}

void CSMARTAttribute::takeReading(const platform::SmartReading& reading, bool first) {
    using platform::SmartStep;
    // Only the first read gives up on a missing disk; a refresh carries on and sets the timer
    // again.
    if (first && !reading.found) {
        logLine(diskstexts::kSmartNoParent);
        if (readingTaken) readingTaken();
        return;  // no such disk: no figures and no timer
    }
    if (reading.failed == SmartStep::Open) logLine(diskstexts::kSmartDisabled);
    if (reading.failed == SmartStep::Enable)
        logLine(format(diskstexts::kSmartEnableFailed, reading.errorNumber));
    if (reading.failed == SmartStep::ReadData)
        logLine(format(diskstexts::kSmartReadFailed, reading.errorNumber));
    if (reading.failed == SmartStep::ReadThresholds)
        logLine(format(diskstexts::kSmartThresholdsFailed, reading.errorNumber));
    if (reading.data && reading.thresholdsRead) {
        PrintSMART(*reading.data);
    } else if (!first && reading.data) {
        // Zero fails the `>= 1` test below, so the old temperature is not announced as if it were
        // new.
        iTemperature_ = 0;  // a failed threshold read on a refresh
    }
    // Drives without ATA SMART: the kernel's drive temperature, when it has one.
    if (!reading.data && reading.driveTemperature) iTemperature_ = *reading.driveTemperature;
    if (!first && iTemperature_ >= 1 && updateTemperature) updateTemperature(format("%d", iTemperature_));
    if (!timerRunning_) scheduleRefresh();
    if (readingTaken) readingTaken();
}

void CSMARTAttribute::scheduleRefresh() {
    timerRunning_ = true;
    dispatch::mainAfter(receiver_, kRefreshInterval, [this] {
        // Cleared before the refresh: if a read is still running, readInBackground sets a new
        // timer only when this flag is false, and otherwise the ticks would end there.
        timerRunning_ = false;
        GetThreaholds();
    });
}

}  // namespace mm
