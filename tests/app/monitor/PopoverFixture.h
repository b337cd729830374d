#pragma once
// The popover on the offscreen platform with the test clock: the kernel's figures, the controller and
// the sound output are fakes; the power tool is the built one over an empty fixture root.
#include <gtest/gtest.h>

#include <cstdlib>

#include "core/common/Dispatch.h"
#include "core/common/Job.h"
#include "core/monitor/GetSystemInfo.h"
#include "core/monitor/TemperatureReader.h"
#include "platform/fake/FakeAudioOutput.h"
#include "platform/fake/FakeHostStatistics.h"
#include "platform/fake/FakeSmcController.h"
#include "platform/fake/FakeUserDefaults.h"
#include "support/TempFolder.h"

namespace mm::app::testing {

struct PopoverFixture : ::testing::Test {
    PopoverFixture() {
        dispatch::installMainQueue(queue);
        SSCpuMonitor::resetPreviousSample();
        TemperatureReader::resetCaches();
        ::setenv("MM_ROOT", root.path().c_str(), 1);
        host->count = 2;
        host->ticks = std::vector<platform::ProcessorTicks>(2, {0, 0, 0, 0});
        platform::VmStatistics memory;
        memory.totalMemory = 100 * 4096;
        memory.pages[platform::kVmFree] = 40;
        host->memory = memory;
        smc->keys = {{"TC0P", platform::kSmcTypeSp78, std::vector<uint8_t>{0x2A, 0x80}}};
    }
    ~PopoverFixture() override {
        settle();
        ::unsetenv("MM_ROOT");
        dispatch::installMainQueue(nullptr);
    }
    // Lets the sampler's pass (and anything else running) end and deliver.
    void settle() {
        for (;;) {
            queue->drain();
            if (runningJobCount() == 0 && queue->drain() == 0) return;
            queue->waitForTask(std::chrono::milliseconds(20));
        }
    }
    void after(dispatch::Duration delay) {
        queue->advance(delay);
        settle();
    }

    std::shared_ptr<dispatch::ManualQueue> queue = std::make_shared<dispatch::ManualQueue>();
    mm::testing::TempFolder root;
    platform::ScopedFakeHostStatistics host;
    platform::ScopedFakeSmcController smc;
    platform::ScopedFakeAudioOutput audio;
    platform::ScopedFakeUserDefaults defaults;
};

}  // namespace mm::app::testing
