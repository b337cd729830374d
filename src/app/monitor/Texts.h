#pragma once
// Every text the status popover shows.

namespace mm::app::monitortexts {

// %1: the processor load ("12.5%").
inline constexpr const char* kLoad = "负载: %1";
// %1: the memory in use ("63.0%").
inline constexpr const char* kPressure = "压力: %1";
// %1: the free space of the start-up volume.
inline constexpr const char* kAvailable = "可用：%1";
inline constexpr const char* kSystemSettings = "系统设置";
inline constexpr const char* kQuit = "退出";
inline constexpr const char* kOpenMain = "打开VelmoraMac管家";
inline constexpr const char* kProductTitle = "VelmoraMac管家";
inline constexpr const char* kFreeUp = "释放内存";
inline constexpr const char* kSpeedUp = "一键加速";
inline constexpr const char* kVolume = "音量";
inline constexpr const char* kBrightness = "亮度";

}  // namespace mm::app::monitortexts
