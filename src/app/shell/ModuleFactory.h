#pragma once
#include <memory>

#include "app/toolkit/ViewDelegate.h"

namespace mm::app {

// The controller of one module (0 to 9), or nullptr for any other index.
std::unique_ptr<ViewDelegate> createModuleController(int index);

}  // namespace mm::app
