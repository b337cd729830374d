/*
 * Fixed texts for the log, some of them printf patterns: the arguments passed to format must match
 * the placeholders in number, order and type.
 */
#pragma once
// The disk engine's log lines.
namespace mm::diskstexts {

inline constexpr const char* kListError = "diskutil list error";
// The order is hours, cycles, temperature; the two 64-bit counts are cast to long long to fit
// %lld.
inline constexpr const char* kSmartPrinted = "Uptime = %lld, Powercyclecount = %lld, iTemperature = %d";
inline constexpr const char* kSmartPathname = "pathname = %s";
inline constexpr const char* kSmartNoParent = "Find this device's parent and try again";
inline constexpr const char* kSmartDisabled = "Please enable smart!";
inline constexpr const char* kSmartEnableFailed = "SMARTEnableDisableOperations failed with %d!";
inline constexpr const char* kSmartReadFailed = "SMARTReadData failed with %d!";
inline constexpr const char* kSmartThresholdsFailed = "SMARTReadDataThresholds failed with %d!";

}  // namespace mm::diskstexts
