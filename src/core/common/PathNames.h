#pragma once
// The parts of a path as the file manager names them. Trailing slashes are ignored ("a/b.app/" is b.app
// in a); the root is its own name and its own folder.
#include <string>
#include <string_view>

namespace mm {

// The last component ("a/b.app/" → "b.app", "/" → "/").
std::string_view lastPathComponent(std::string_view path);
// The extension of the last component, without the dot ("" when it has none or the name starts with it).
std::string_view pathExtension(std::string_view path);
// The folder that holds the last component ("a/b" → "a", "/a" → "/", "b" → ".").
std::string parentPath(std::string_view path);

}  // namespace mm
