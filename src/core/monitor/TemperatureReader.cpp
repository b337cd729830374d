/*
 * Chooses a temperature sensor and reads it from the controller. preferredSensor takes the user's
 * setting or falls back to defaultSensor, which picks from the list of sensor names; that list is
 * read once by walking the controller's whole key table and then cached. Two locks are involved,
 * one for the caches and one for the connection. Where both are held, the cache lock is taken
 * first, and that order must be kept to avoid a deadlock.
 */
#include "core/monitor/TemperatureReader.h"

#include <cstring>
#include <mutex>

#include "core/monitor/Smc.h"
#include "platform/UserDefaults.h"

namespace mm {

namespace {

constexpr const char* kSensorKey = "CPUTemperatureSensor";
constexpr const char* kDefaultSensorValue = "CPUTemperatureSensorDefault";

// The connection is one for the process: every open … close holds this lock, so callers on different
// threads (the popover's pass, the command line) never overlap.
std::mutex& connectionLock() {
    static std::mutex lock;
    return lock;
}

// namesMade is separate from `names` because a failed read also leaves `names` empty; the failure
// is cached too, until resetCaches.
struct Caches {
    std::mutex lock;
    bool namesMade = false;
    std::optional<std::vector<std::string>> names;
    std::optional<std::string> defaultName;
};

Caches& caches() {
    static Caches c;
    return c;
}

std::optional<std::vector<std::string>> readSensorNames() {
    std::lock_guard guard(connectionLock());
    if (SMCOpen() != platform::kIOReturnSuccess) return std::nullopt;
    std::vector<std::string> names;
    // Stays 0 when the key count cannot be read, so the loop does not run and the list is empty.
    uint32_t count = 0;
    SMCReadKeysCount(&count);
    for (uint32_t index = 0; index < count; ++index) {
        SMCVal_t val;
        std::memset(&val, 0, sizeof val);
        // One unreadable key is skipped and does not end the walk.
        if (SMCReadKeyAtIndex(index, &val) != platform::kIOReturnSuccess) continue;
        UInt32Char_t name;
        smcKeyText(val.key, name);
        // Keeps keys that begin with 'T' and hold an sp78 value, the one format
        // temperatureOfSensorWithName decodes.
        if (name[0] == 'T' && val.dataType == platform::kSmcTypeSp78) names.emplace_back(name);
    }
    SMCClose();
    return names;
}

}  // namespace

std::optional<std::vector<std::string>> TemperatureReader::sensorNames() {
    Caches& c = caches();
    std::lock_guard guard(c.lock);
    if (!c.namesMade) {
        c.names = readSensorNames();
        c.namesMade = true;
    }
    return c.names;
}

std::string TemperatureReader::defaultSensorRealWork(const std::optional<std::vector<std::string>>& names) {
    // The order of choice is "TC0P", then the first name beginning with "TC", then the first of
    // the list. Without a list "TC0P" is tried unseen.
    if (!names || names->empty()) return "TC0P";
    for (const auto& name : *names)
        if (name == "TC0P") return name;
    for (const auto& name : *names)
        if (name.rfind("TC", 0) == 0) return name;
    return names->front();
}

std::string TemperatureReader::defaultSensor() {
    // Must come before the lock below: sensorNames takes the same mutex, which is not recursive.
    const auto names = sensorNames();
    Caches& c = caches();
    std::lock_guard guard(c.lock);
    if (!c.defaultName) c.defaultName = defaultSensorRealWork(names);
    return *c.defaultName;
}

float TemperatureReader::temperatureOfSensorWithName(const std::string& name) {
    std::lock_guard guard(connectionLock());
    if (SMCOpen() != platform::kIOReturnSuccess) return kNoTemperature;
    SMCVal_t val;
    std::memset(&val, 0, sizeof val);
    const int32_t rc = SMCReadKey(platform::smcKeyFromName(name), &val);
    // Closes before rc is looked at, so a failed read does not leave the connection open.
    SMCClose();
    if (rc != platform::kIOReturnSuccess) return kNoTemperature;
    // "sp78": 8.8 fixed point, most significant byte first (read as unsigned).
    const unsigned raw = unsigned(val.bytes[0]) << 8 | unsigned(val.bytes[1]);
    // Bytes 0x2A 0x80 make 10880, and 10880 / 256 is 42.5 degrees.
    return float(raw) / 256.0f;
}

std::string TemperatureReader::preferredSensor() {
    const auto chosen = platform::userDefaults().stringForKey(kSensorKey);
    // A missing setting and the stored default marker both mean the automatic choice; other text
    // is used as the sensor name without checking it against the list.
    if (!chosen || *chosen == kDefaultSensorValue) return defaultSensor();
    return *chosen;
}

void TemperatureReader::resetCaches() {
    Caches& c = caches();
    std::lock_guard guard(c.lock);
    c.namesMade = false;
    c.names.reset();
    c.defaultName.reset();
}

}  // namespace mm
