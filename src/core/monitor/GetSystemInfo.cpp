/*
 * Gathers the machine's figures in one pass and keeps them as texts. Both entry points go through
 * runPass, which takes the previous texts by value and returns an updated copy, so a figure that
 * can't be read this time keeps its last text. getInfo runs that on the job and stores the copy in
 * its completion step; getInfoNow does it in place.
 */
#include "core/monitor/GetSystemInfo.h"

#include <memory>

#include "core/common/Log.h"
#include "core/monitor/BatteryInfo.h"
#include "core/monitor/TemperatureReader.h"
#include "core/monitor/ToolProcess.h"

namespace mm {

GetSystemInfo& GetSystemInfo::shareInstall() {
    // Never destroyed: the application stops and joins its pass with every other job as it quits.
    static GetSystemInfo* shared = new GetSystemInfo;
    return *shared;
}

GetSystemInfo::GetSystemInfo() : cpuCount_(cpuMonitor_.getNumCPUs()) {}

GetSystemInfo::~GetSystemInfo() {
    // The pass's closures hold `this`, so the pass is stopped before the members go away.
    pass_.stop();
}

void GetSystemInfo::getInfo() {
    if (pass_.running()) return;
    // The job works on this copy and not on texts_, which readers may be using meanwhile.
    auto result = std::make_shared<SystemTexts>(texts_);
    pass_.start([this, result](std::stop_token) { *result = runPass(*result); }, receiver_,
                [this, result] { texts_ = *result; });
}

void GetSystemInfo::getInfoNow() {
    texts_ = runPass(texts_);
}

SystemTexts GetSystemInfo::runPass(SystemTexts texts) {
    // The samplers and memoryInfo_ are shared by passes, so a getInfoNow made while a job runs
    // waits here.
    std::lock_guard guard(passLock_);
    getCPUTemp(texts);
    updateSysStat(texts);
    getBatteryInfo(texts);
    return texts;
}

float GetSystemInfo::cpuProximityTemperature() {
    return TemperatureReader::temperatureOfSensorWithName(TemperatureReader::preferredSensor());
}

void GetSystemInfo::getCPUTemp(SystemTexts& texts) {
    texts.cpuTemp = format("%.1f°C", double(cpuProximityTemperature()));
}

void GetSystemInfo::updateSysStat(SystemTexts& texts) {
    // The first sample yields an empty list, which averageLoad refuses for its size, so cpuB stays
    // missing until a second sample.
    if (const auto load = averageLoad(cpuMonitor_.monitorCPU(), cpuCount_)) {
        const double percent = double(*load) * 100.0;
        logDebug(format("CPU Percentage: %.1f%%", percent));
        texts.cpuB = format("%.1f%%", percent);
    }
    memoryInfo_ = memoryMonitor_.usagePercent();
    const auto percent = static_cast<float>(memoryInfo_.usedPercent());
    logDebug(format("Memory Percentage: %.1f%%", double(percent)));
    texts.memoryB = format("%.1f%%", double(percent));
}

void GetSystemInfo::getBatteryInfo(SystemTexts& texts) {
    // The Mac's "/usr/bin/pmset"; on this host the stand-in among our resources.
    const auto tool = resourceTool("pmset");
    if (!tool) return;
    const auto output = runToolOutput(*tool, {"-g", "batt"}, false);
    if (!output || output->empty()) return;
    // Starts from the earlier texts, because the parser leaves alone what the output does not
    // tell.
    BatteryTexts battery{texts.batteryB, texts.batteryT};
    parseBatteryInfo(*output, battery);
    texts.batteryB = battery.batteryB;
    texts.batteryT = battery.batteryT;
}

}  // namespace mm
