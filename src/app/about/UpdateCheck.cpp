/*
 * Decides from a parsed property list whether a published build is newer than the local one, and
 * prepares the version text, change lines and row heights for display. It works on plain values
 * without widgets, and entries that are absent or of the wrong type become 0 or empty text instead
 * of an error.
 */
#include "app/about/UpdateCheck.h"

#include <algorithm>

#include "app/about/Texts.h"
#include "core/common/ProductInfo.h"

namespace mm::app {

namespace {

constexpr const char* kVersionCheckKey = "VersionCheck";
constexpr const char* kVersionKey = "Version";
constexpr int kMinLineHeight = 30;
constexpr int kMinListHeight = 150;
constexpr int kMinLabelHeight = 25;

int64_t buildOf(const plist::Value* value) {
    if (!value) return 0;
    return value->integerValue().value_or(0);
}

// The formats carry Foundation's "%@" for a text; numbers come in as "%d".
std::string fillFormat(std::string format, const std::string& placeholder, const std::string& text) {
    const auto at = format.find(placeholder);
    if (at != std::string::npos) format.replace(at, placeholder.size(), text);
    return format;
}

}  // namespace

VersionDiff whatIsNewVersionDiff(const std::optional<plist::Value>& remote, int64_t localBuild) {
    VersionDiff diff;
    const plist::Dictionary* published = remote ? remote->asDictionary() : nullptr;
    // Equal builds count as up to date: local 120 against published 120 returns here with isNewer
    // still false.
    if (!published || localBuild >= buildOf(remote->find(kVersionCheckKey))) return diff;
    diff.isNewer = true;
    if (const plist::Value* version = remote->find(kVersionKey); version && version->asString()) {
        diff.version = *version->asString();
    }
    size_t count = published->size();
    // What remains after the two named keys is the number of change lines: 5 entries with both
    // keys present leave 3, read below as "1" to "3".
    count -= published->count(kVersionCheckKey) + published->count(kVersionKey);
    count = std::min(count, kMaxChangeLines);
    for (size_t i = 1; i <= count; ++i) {
        const plist::Value* text = remote->find(std::to_string(i));
        diff.changes.push_back(text && text->asString() ? *text->asString() : std::string());
    }
    return diff;
}

int64_t localVersionCheck() {
    const auto value = ProductInfo::value(ProductInfo::kVersionCheck);
    return value ? value->integerValue().value_or(0) : 0;
}

std::string versionLabelText(const std::string& version) {
    return fillFormat(texts::kNewVersionFormat, "%@", version);
}

std::string titleLableText(const std::string& version) {
    return fillFormat(texts::kReleasedFormat, "%@", version);
}

std::string changeLineText(int number, const std::string& text) {
    // For 3 and "abc" the text goes from "%d.%@" to "3.%@" to "3.abc".
    return fillFormat(fillFormat(texts::kChangeLineFormat, "%d", std::to_string(number)), "%@", text);
}

ChangeListLayout changeListLayout(const std::vector<int>& textHeights) {
    ChangeListLayout layout;
    for (int height : textHeights) {
        // Heights 20 and 60 add 30 and 60 to the list, 90 in all, which is raised to 150 below;
        // the labels get 25 and 60. A line's share of the list is never less than its label's
        // height, so the stacked labels fit.
        layout.listHeight += std::max(kMinLineHeight, height);
        layout.labelHeights.push_back(std::max(kMinLabelHeight, height));
    }
    layout.listHeight = std::max(kMinListHeight, layout.listHeight);
    return layout;
}

}  // namespace mm::app
