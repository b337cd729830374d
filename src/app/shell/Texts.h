#pragma once
// Every text the shell shows.
namespace mm::app::texts {

inline constexpr const char* kProductTitle = "VelmoraMac管家";

// Captions of the three navigation groups.
inline constexpr const char* kCleanupCaption = "系统清理";
inline constexpr const char* kToolCaption = "实用工具";
inline constexpr const char* kPrivacyCaption = "系统管理";

// Application menu (on this host: the title bar's menu button and the status icon's menu).
inline constexpr const char* kMenuCheckUpdate = "检查更新";
inline constexpr const char* kMenuAbout = "关于";
inline constexpr const char* kMenuSupportCenter = "支持中心";
inline constexpr const char* kMenuOnlineHelp = "在线帮助";
inline constexpr const char* kMenuNtfs = "NTFS for Mac";
inline constexpr const char* kMenuRecovery = "数据恢复";
inline constexpr const char* kMenuEraser = "文件擦除工具";
inline constexpr const char* kMenuShowWindow = "打开主窗口";
inline constexpr const char* kMenuQuit = "退出";

}  // namespace mm::app::texts
