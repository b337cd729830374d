#pragma once
// The ten modules in index order: navigation title, icons and group of each.
#include <array>

namespace mm::app {

struct ModuleInfo {
    const char* title;
    const char* icon;          // shown when the row is not selected
    const char* selectedIcon;  // shown when it is
    int group;                 // 1 to 3, the navigation group it hangs under
};

inline constexpr int kModuleCount = 10;

inline constexpr std::array<ModuleInfo, kModuleCount> kModules = {{
    {"垃圾清理", "ic_junk@2x.png", "icon_junk_cleaner@2x.png", 1},
    {"进程管理", "ic_app@2x.png", "quit_apps@2x.png", 1},
    {"软件卸载", "ic_uninstall@2x.png", "uninstall@2x.png", 1},
    {"浏览器清理", "ic_internet@2x.png", "internet@2x.png", 1},
    {"重复文件清理", "ic_duplicates@2x.png", "duplicates@2x.png", 2},
    {"大文件清理", "ic_large_file@2x.png", "large_file@2x.png", 2},
    {"文件擦除", "ic_shredder@2x.png", "shredder@2x.png", 2},
    {"启动项", "ic_login@2x.png", "login_items@2x.png", 3},
    {"磁盘管理", "ic_disk_usage@2x.png", "disk_usage@2x.png", 3},
    {"快捷操作", "ic_swtich@2x.png", "ic_swtich@2x.png", 3},
}};

}  // namespace mm::app
