/*
 * Checks that a FileNode builds its path from its chain of fathers byte for byte, while its
 * display name replaces bytes that are not valid UTF-8.
 */
#include <gtest/gtest.h>

#include "core/largefiles/NodeArena.h"

namespace mm {
namespace {

TEST(FileNode, PathsComeFromFatherLinksAndNamesShowValidText) {
    NodeArena arena;
    FileNode* rootSlash = arena.make(nullptr, 0, true, "/", true);
    FileNode* top = arena.make(nullptr, 0, true, "/data/scan", true);
    struct Case {
        FileNode* father;
        std::string name;
        std::string path;
        std::string shown;
    };
    // The path keeps the raw bytes, as it has to match the name on disk. Only the shown name gets
    // U+FFFD, one for each bad byte, so a character cut after two bytes gives two. Below "/" no
    // second slash is added.
    const Case cases[] = {
        {top, "plain", "/data/scan/plain", "plain"},
        {rootSlash, "usr", "/usr", "usr"},
        {top, "\xE6\x96\x87\xE4\xBB\xB6", "/data/scan/\xE6\x96\x87\xE4\xBB\xB6", "\xE6\x96\x87\xE4\xBB\xB6"},
        {top,
         "bad\xFF"
         "name",
         "/data/scan/bad\xFF"
         "name",
         "bad\xEF\xBF\xBD"
         "name"},
        {top, "cut\xE6\x96", "/data/scan/cut\xE6\x96", "cut\xEF\xBF\xBD\xEF\xBF\xBD"},
    };
    for (const auto& c : cases) {
        FileNode* node = arena.make(c.father, 0, false, c.name);
        EXPECT_EQ(node->path(), c.path);
        EXPECT_EQ(node->displayName(), c.shown);
        EXPECT_EQ(node->father(), nullptr);  // first level
    }
    FileNode* folder = arena.make(top, 0, true, "f");
    EXPECT_EQ(arena.make(folder, 0, false, "g")->father(), folder);
    EXPECT_EQ(arena.make(folder, 0, false, "g")->path(), "/data/scan/f/g");
}

}  // namespace
}  // namespace mm
