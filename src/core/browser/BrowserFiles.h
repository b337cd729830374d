#pragma once
// The file helpers of the browser cleaner: where an item's files are, how big they are, and removing them.
// Nothing below a browser's profile folder is followed through a symbolic link, and no removal goes into
// another file system.
#include <cstdint>
#include <string>
#include <vector>

namespace mm {

// The login name (USER).
std::string userName();
// A path template with the login name in place of "%@".
std::string filledTemplate(const std::string& pathTemplate);
// The same under the root prefix: the path the item's files are at.
std::string itemPath(const std::string& pathTemplate);
// A fixed path ("/Users/%s/Library/Safari") with the login name in place of %s, under the root prefix.
std::string fixedPath(const char* format);
// `folder` and `name` with one slash between them.
std::string joinPath(const std::string& folder, const std::string& name);

// 0 for a missing path; a file's length; for a folder, the lengths of every non-folder at any depth
// (a link counts with its own length).
uint64_t fileSizeWithPath(const std::string& path);
// The entry names of a folder (the folder itself may be reached through a link); nothing for an absent
// path, " " or "".
std::vector<std::string> getAllFileWithPath(const std::string& folder);
// The last entry of `folder` in listing order that is a real folder named "*.default", appended to
// `folder` as it is; "" when there is none.
std::string getDefaultWithPath(const std::string& folder);
// Byte total of the entries of `folder` whose names contain `part`.
uint64_t sizeOfEntriesContaining(const std::string& folder, const std::string& part);
// Whether anything (a link included) is at `path`.
bool browserFileExists(const std::string& path);

// Removes the file or folder at `path` with everything below it; an immutable mark on it is cleared
// first. `foundIn` is the folder it was found in: nothing between that folder and the item is followed
// through a link. Answers whether the path is gone (an absent path is).
bool deleteFileWithPath(const std::string& path, const std::string& foundIn);
// The same with the item's own folder as the place it was found in.
bool deleteFileWithPath(const std::string& path);
// Deletes every entry of `folder` whose name contains `part`; answers whether all of them went.
bool deleteEntriesContaining(const std::string& folder, const std::string& part);

}  // namespace mm
