#pragma once
// Temperatures from the controller: the list of its temperature sensors (made once), the default
// sensor, and one sensor's reading in degrees Celsius.
#include <optional>
#include <string>
#include <vector>

namespace mm {

class TemperatureReader {
  public:
    // The keys starting with "T" of type "sp78", in index order; nullopt when the controller cannot be
    // opened. Made once per process.
    static std::optional<std::vector<std::string>> sensorNames();
    // The default sensor of sensorNames(), made once per process.
    static std::string defaultSensor();
    // "TC0P" when the list is missing or empty or has it; else the first name starting with "TC"; else
    // the first name.
    static std::string defaultSensorRealWork(const std::optional<std::vector<std::string>>& names);
    // The reading of a four-character sensor; -273.15 when the controller or the key cannot be read.
    static float temperatureOfSensorWithName(const std::string& name);

    // The sensor the monitor reads: the "CPUTemperatureSensor" preference, or the default sensor when it
    // is missing or holds "CPUTemperatureSensorDefault".
    static std::string preferredSensor();

    // Forgets the list and the default (tests that change the controller).
    static void resetCaches();
};

constexpr float kNoTemperature = -273.15f;

}  // namespace mm
