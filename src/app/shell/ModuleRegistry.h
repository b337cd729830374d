#pragma once
// The ten modules in index order: one row each with its navigation title, icons, group and the factory
// of its controller. The table lives in ModuleTable.cpp, beside the screens it makes.
#include <array>
#include <memory>

#include "app/toolkit/ViewDelegate.h"

namespace mm::app {

struct ModuleRow {
    int index;  // the module's number: its getViewID and its navigation "CellID"
    const char* title;
    const char* icon;          // shown when the row is not selected
    const char* selectedIcon;  // shown when it is
    int group;                 // 1 to 3, the navigation group it hangs under
    std::unique_ptr<ViewDelegate> (*create)();
};

inline constexpr int kModuleCount = 10;

const std::array<ModuleRow, kModuleCount>& moduleTable();

// The controller of one module (0 to 9), or nullptr for any other index.
std::unique_ptr<ViewDelegate> createModuleController(int index);

}  // namespace mm::app
