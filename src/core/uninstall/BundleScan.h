#pragma once
// The inventory's walks: the bundles of one group (applications, widgets, plug-ins) below one of the
// group's folders. Plain folders are searched at every depth; a bundle is never descended into, no
// symbolic link is followed and no other file system is entered.
#include <functional>
#include <stop_token>
#include <string>
#include <vector>

#include "core/uninstall/AMAppItem.h"

namespace mm {

enum BundleGroup { kApplications = 0, kWidgets = 1, kPlugins = 2 };
inline constexpr int kGroupCount = 3;

// The folders searched for a group, in order (the common folder lists).
std::vector<std::string> searchPaths(int group);

// Walks `folder` for the bundles of `group` and hands each record (size not measured) to `found`, on the
// calling thread: a folder's bundles sorted by name, before those of its sub-folders. Applications whose
// identifier begins with "com.apple." are left out; widgets and plug-ins are not filtered. A missing or
// unreadable folder yields nothing.
void scanFolder(int group, const std::string& folder, const std::function<void(AMAppItemRef)>& found,
                std::stop_token stop = {});

// Every folder of the group, in order.
void scanGroup(int group, const std::function<void(AMAppItemRef)>& found, std::stop_token stop = {});

}  // namespace mm
