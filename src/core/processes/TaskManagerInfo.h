#pragma once
// One row of the process manager: a running application.
#include <cstdint>
#include <memory>
#include <string>

#include "core/common/ImageRef.h"

namespace mm {

struct TaskManagerInfo {
    std::string name;
    int32_t pID = 0;
    ImageRef image;
    bool bIsSelected = true;
    float memSize = 0;  // resident bytes of the application's processes
    // When the process started (the kernel's clock), recorded with the row: a number that by the time of a
    // force quit belongs to another process is told apart by it.
    uint64_t startTime = 0;
};

using TaskManagerInfoRef = std::shared_ptr<TaskManagerInfo>;

}  // namespace mm
