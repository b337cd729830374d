#pragma once
// The machine's figures for the status popover and the command line: processor load, memory use,
// battery charge and time, processor temperature, each as the text shown. One shared instance.
//
// A pass samples everything on a thread of its own (the power tool may be slow, the popover must not
// freeze) and hands its texts to the main queue, so texts are read and written on the main thread only.
// What a refresh shows right after asking for a pass is therefore what the previous pass made.
#include <mutex>
#include <optional>
#include <string>

#include "core/common/Dispatch.h"
#include "core/common/Job.h"
#include "core/monitor/SSCpuMonitor.h"
#include "core/monitor/SSMemoryMonitor.h"

namespace mm {

// The texts of the last pass; a text no pass has made yet is missing.
struct SystemTexts {
    std::optional<std::string> cpuB;     // "12.5%", from the second processor sample on
    std::optional<std::string> cpuTemp;  // "42.5°C"
    std::optional<std::string> memoryB;  // "63.0%"
    std::optional<std::string> batteryB; // "85"
    std::optional<std::string> batteryT; // "剩余4小时32分", "charging", "Mac Mini", …
};

class GetSystemInfo {
  public:
    // The shared instance, made on first use (on the main thread) and kept for the life of the process.
    static GetSystemInfo& shareInstall();

    GetSystemInfo();  // initBase: the samplers and cpuCount
    ~GetSystemInfo();
    GetSystemInfo(const GetSystemInfo&) = delete;
    GetSystemInfo& operator=(const GetSystemInfo&) = delete;

    // Starts one pass off the calling (main) thread and returns at once; its texts reach texts() on the
    // main queue. While a pass still runs, asking for another does nothing.
    void getInfo();
    // One pass on the calling thread, its texts stored at once (the command line, which has no main queue).
    void getInfoNow();
    // Whether a pass started by getInfo() is still running.
    bool passRunning() const { return pass_.running(); }

    const SystemTexts& texts() const { return texts_; }
    uint32_t cpuCount() const { return cpuCount_; }

    // The parts of a pass, each on the calling thread, each changing only its own texts.
    void getCPUTemp(SystemTexts& texts);
    void updateSysStat(SystemTexts& texts);
    void getBatteryInfo(SystemTexts& texts);
    float cpuProximityTemperature();

  private:
    SystemTexts runPass(SystemTexts texts);

    SSCpuMonitor cpuMonitor_;
    SSMemoryMonitor memoryMonitor_;
    SSMemoryInfo memoryInfo_;
    uint32_t cpuCount_ = 0;
    std::mutex passLock_;  // one pass at a time, whoever asks
    SystemTexts texts_;
    dispatch::Receiver receiver_;
    Job pass_;
};

}  // namespace mm
