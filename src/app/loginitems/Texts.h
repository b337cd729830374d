#pragma once
// Every text the login-items screen shows.

namespace mm::app::loginitemstexts {

inline constexpr const char* kRemove = "移除";
inline constexpr const char* kAdd = "添加";
inline constexpr const char* kName = "名称";
inline constexpr const char* kKind = "种类";
inline constexpr const char* kTitle = "启动项";
inline constexpr const char* kEmpty = "没有登录时启动的项目";

}  // namespace mm::app::loginitemstexts
