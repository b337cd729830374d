/*
 * Checks how a published description is compared with a local build number, which change lines
 * come out of it, and how the texts and heights for showing them are worked out. The descriptions
 * are built in memory, so no server is involved. Tables of cases carry most of the checks, with
 * the local build fixed at 120 in the main one.
 */
#include "app/about/UpdateCheck.h"

#include <gtest/gtest.h>

namespace mm::app {
namespace {

// Builds a description with the given build number. Entries in `more` are written last, so they
// add numbered changes and could also replace the two default keys.
plist::Value published(int64_t build, std::vector<std::pair<std::string, plist::Value>> more = {}) {
    plist::Dictionary d{{"VersionCheck", plist::Value(build)}, {"Version", plist::Value("2.1.0")}};
    for (auto& [key, value] : more) d[key] = value;
    return plist::Value(d);
}

TEST(UpdateCheck, ComparesBuildsAndListsTheChangesInNumberOrder) {
    struct Case {
        const char* name;
        std::optional<plist::Value> remote;
        bool newer;
        std::vector<std::string> changes;
    };
    // Sorted as text, "10" would come before "2", which the ten-change case rules out. With keys 1
    // and 3 the expected list has two lines, one per change: "a" for 1 and an empty one for the
    // absent 2, while "c" under 3 does not appear.
    const std::vector<Case> cases = {
        {"same build", published(120, {{"1", "a"}}), false, {}},
        {"older build", published(119), false, {}},
        {"newer build", published(121, {{"2", "second"}, {"1", "first"}}), true, {"first", "second"}},
        {"ten changes sort by number",
         published(121, {{"1", "a"},
                         {"2", "b"},
                         {"3", "c"},
                         {"4", "d"},
                         {"5", "e"},
                         {"6", "f"},
                         {"7", "g"},
                         {"8", "h"},
                         {"9", "i"},
                         {"10", "j"}}),
         true,
         {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"}},
        {"missing key shows empty", published(121, {{"1", "a"}, {"3", "c"}}), true, {"a", ""}},
        {"build as text", plist::Value(plist::Dictionary{{"VersionCheck", "130"}}), true, {}},
        {"no description", std::nullopt, false, {}},
        {"not a dictionary", plist::Value("121"), false, {}},
        {"no build number", plist::Value(plist::Dictionary{{"1", "a"}}), false, {}},
    };
    for (const Case& c : cases) {
        const VersionDiff diff = whatIsNewVersionDiff(c.remote, 120);
        EXPECT_EQ(diff.isNewer, c.newer) << c.name;
        EXPECT_EQ(diff.changes, c.changes) << c.name;
    }
}

// This copy's own build number may be anything, even negative: without a description it is up to date.
TEST(UpdateCheck, NoDescriptionIsUpToDateWhateverTheLocalBuild) {
    // INT64_MIN is the sharpest case: any number put in place of an absent build, such as 0 or -1,
    // would count as newer than it.
    for (int64_t local : {int64_t{-1}, int64_t{0}, INT64_MIN}) {
        EXPECT_FALSE(whatIsNewVersionDiff(std::nullopt, local).isNewer) << local;
        EXPECT_FALSE(whatIsNewVersionDiff(plist::Value("121"), local).isNewer) << local;
    }
}

TEST(UpdateCheck, TheChangeListIsCapped) {
    std::vector<std::pair<std::string, plist::Value>> changes;
    // Three times the limit, under consecutive number keys, so the cap alone decides the size.
    for (size_t i = 1; i <= 3 * kMaxChangeLines; ++i) changes.emplace_back(std::to_string(i), "line");
    const VersionDiff diff = whatIsNewVersionDiff(published(121, changes), 120);
    EXPECT_EQ(diff.changes.size(), kMaxChangeLines);
}

TEST(UpdateCheck, LabelTexts) {
    EXPECT_EQ(versionLabelText("2.1.0"), "新版本2.1.0:");
    EXPECT_EQ(titleLableText("2.1.0"), "2.1.0已经发布。");
    // The %d has to come through unchanged, which shows that the change text is not used as a
    // format string.
    EXPECT_EQ(changeLineText(3, "修复 %d 问题"), "3.修复 %d 问题");
}

TEST(UpdateCheck, ChangeListHeights) {
    struct Case {
        std::vector<int> heights;
        int list;
        std::vector<int> labels;
    };
    // A label is at least 25 high, but its row in the list counts for at least 30. Two labels of
    // 12 add up to 60, and the list still gets its minimum of 150.
    const std::vector<Case> cases = {
        {{}, 150, {}},
        {{12, 12}, 150, {25, 25}},
        {{12, 28, 40, 60, 90}, 250, {25, 28, 40, 60, 90}},  // 30 + 30 + 40 + 60 + 90
    };
    for (const Case& c : cases) {
        // Both results come from one call, so the list height and the label heights are checked
        // against the same input.
        const ChangeListLayout layout = changeListLayout(c.heights);
        EXPECT_EQ(layout.listHeight, c.list);
        EXPECT_EQ(layout.labelHeights, c.labels);
    }
}

}  // namespace
}  // namespace mm::app
