#pragma once
// What the quick-actions panel shows.
namespace mm::app::quickactionstexts {

inline constexpr const char* kTitle = "快捷操作";
inline constexpr const char* kSubtitle = "一键切换常用的系统设置";

// The switches' titles, in panel order.
inline constexpr const char* kSwitchTitles[] = {
    "隐藏桌面图标", "深色模式", "显示隐藏文件", "屏幕保护程序", "屏幕常亮", "勿扰模式", "夜览", "自动隐藏程序坞", "蓝牙",
};

}  // namespace mm::app::quickactionstexts
