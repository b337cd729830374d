#pragma once
// Every text the process manager shows.

namespace mm::app::processestexts {

inline constexpr const char* kQuit = "加速";
inline constexpr const char* kRefresh = "刷新";
inline constexpr const char* kTitle = "正在运行的应用程序";
inline constexpr const char* kCpu = "CPU";
inline constexpr const char* kMemory = "内存";
inline constexpr const char* kTemperature = "磁盘温度";
inline constexpr const char* kNoFigure = "--";
inline constexpr const char* kName = "名称";
inline constexpr const char* kSize = "内存占用";
// %1: the applications that are still running after the force quit.
inline constexpr const char* kNotEnded = "无法结束：%1";

}  // namespace mm::app::processestexts
