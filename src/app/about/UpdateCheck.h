#pragma once
// What the update window shows for a published version description: whether it is newer than this
// copy, and the lines of its change list with their layout.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/common/PropertyList.h"

namespace mm::app {

// A published version description is a few kilobytes; a longer answer is not one.
inline constexpr size_t kMaxDescriptionBytes = 64 * 1024;
// The change list shows at most this many lines (the first ones, in number order).
inline constexpr size_t kMaxChangeLines = 50;

struct VersionDiff {
    bool isNewer = false;
    std::string version;               // the published "Version" text
    std::vector<std::string> changes;  // "1", "2", ... in order; a missing one is ""
};

// `remote` is the published description (nullopt when it could not be downloaded or read); missing
// build numbers count as 0. Without a description (or with one that is not a dictionary) this copy is
// up to date, whatever its own build number.
VersionDiff whatIsNewVersionDiff(const std::optional<plist::Value>& remote, int64_t localBuild);

// The build number of this copy ("VersionCheck" of the product information file, 0 when missing).
int64_t localVersionCheck();

std::string versionLabelText(const std::string& version);         // "新版本%@:"
std::string titleLableText(const std::string& version);           // "%@已经发布。"
std::string changeLineText(int number, const std::string& text);  // "%d.%@"

struct ChangeListLayout {
    int listHeight = 0;             // at least 30 a line, at least 150 in all
    std::vector<int> labelHeights;  // each at least 25
};
inline constexpr int kChangeListWidth = 368;

// From each change text's laid-out height (10 point system font, 200 wide).
ChangeListLayout changeListLayout(const std::vector<int>& textHeights);

}  // namespace mm::app
