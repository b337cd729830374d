/*
 * Checks, from one table of paths, how a path is split into last name, extension and parent.
 */
#include "core/common/PathNames.h"

#include <gtest/gtest.h>

namespace mm {
namespace {

struct PathCase {
    const char* path;
    const char* name;
    const char* extension;
    const char* parent;
};

TEST(PathNames, NameExtensionAndParentOfEveryShapeOfPath) {
    // Trailing slashes are ignored, a leading dot starts no extension, and only the last suffix
    // counts, so a.tar.gz gives gz. A path without a slash has "." as parent.
    const PathCase cases[] = {
        {"/Applications/Foo Bar.app", "Foo Bar.app", "app", "/Applications"},
        {"/Applications/Foo Bar.app//", "Foo Bar.app", "app", "/Applications"},
        {"a.tar.gz", "a.tar.gz", "gz", "."},
        {"/home/u/.profile", ".profile", "", "/home/u"},
        {"/home/u/Makefile", "Makefile", "", "/home/u"},
        {"/etc", "etc", "", "/"},
        {"/", "/", "", "/"},
        {"///", "/", "", "/"},
        {"", "", "", "."},
    };
    for (const PathCase& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(lastPathComponent(c.path), c.name);
        EXPECT_EQ(pathExtension(c.path), c.extension);
        EXPECT_EQ(parentPath(c.path), c.parent);
    }
}

}  // namespace
}  // namespace mm
