/*
 * Ties each module number to its navigation title, icons, group and factory, and creates
 * controllers from that table. A row stores a function pointer, not a controller, so building the
 * table constructs no screen; one is made when createModuleController calls the row's factory.
 * Lookup goes by position in the array, so the rows must stay in index order.
 */
#include "app/browser/InternetViewController.h"
#include "app/disks/DiskViewController.h"
#include "app/duplicates/DuplicateViewController.h"
#include "app/junk/FastCleanViewController.h"
#include "app/largefiles/LagFileViewController.h"
#include "app/loginitems/StartupItemsViewController.h"
#include "app/processes/TaskManagerViewController.h"
#include "app/quickactions/HightActionViewController.h"
#include "app/shell/ModuleRegistry.h"
#include "app/shell/PlaceholderViewController.h"
#include "app/shredder/FileShareController.h"
#include "app/uninstall/UninstallViewController.h"

namespace mm::app {

namespace {

// Turns a controller type into a plain function with the signature ModuleRow::create needs. Each
// call builds a new controller, which the caller owns.
template <class Controller>
std::unique_ptr<ViewDelegate> make() {
    return std::make_unique<Controller>();
}

// A module whose screen is not built yet.
template <int index>
std::unique_ptr<ViewDelegate> placeholder() {
    return std::make_unique<PlaceholderViewController>(index);
}

}  // namespace

// Built on the first call and shared by later ones. Position and index field must agree: index 4
// fetches the fifth row, whose own index is 4.
const std::array<ModuleRow, kModuleCount>& moduleTable() {
    // clang-format off
    static const std::array<ModuleRow, kModuleCount> table = {{
        {0, "垃圾清理", "ic_junk@2x.png", "icon_junk_cleaner@2x.png", 1, make<FastCleanViewController>},
        {1, "进程管理", "ic_app@2x.png", "quit_apps@2x.png", 1, make<TaskManagerViewController>},
        {2, "软件卸载", "ic_uninstall@2x.png", "uninstall@2x.png", 1, make<UninstallViewController>},
        {3, "浏览器清理", "ic_internet@2x.png", "internet@2x.png", 1, make<InternetViewController>},
        {4, "重复文件清理", "ic_duplicates@2x.png", "duplicates@2x.png", 2, make<DuplicateViewController>},
        {5, "大文件清理", "ic_large_file@2x.png", "large_file@2x.png", 2, make<LagFileViewController>},
        {6, "文件擦除", "ic_shredder@2x.png", "shredder@2x.png", 2, make<FileShareController>},
        {7, "启动项", "ic_login@2x.png", "login_items@2x.png", 3, make<StartupItemsViewController>},
        {8, "磁盘管理", "ic_disk_usage@2x.png", "disk_usage@2x.png", 3, make<DiskViewController>},
        {9, "快捷操作", "ic_swtich@2x.png", "ic_swtich@2x.png", 3, make<HightActionViewController>},
    }};
    // clang-format on
    return table;
}

std::unique_ptr<ViewDelegate> createModuleController(int index) {
    // Refused before the cast, because -1 as size_t would become a huge subscript and operator[]
    // does not check its range.
    if (index < 0 || index >= kModuleCount) return nullptr;
    return moduleTable()[static_cast<size_t>(index)].create();
}

}  // namespace mm::app
