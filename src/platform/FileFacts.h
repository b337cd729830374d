#pragma once
// Two facts of a file the host keeps outside its mode bits: the "immutable" (locked) flag, and the type
// of the file system the file lives on.
#include <memory>
#include <string>

namespace mm::platform {

class FileFacts {
  public:
    virtual ~FileFacts() = default;
    // Whether the entry at `path` (a link is not followed) carries the immutable flag. A symbolic link is
    // never marked; on a file system that keeps no such mark nothing is.
    virtual bool isImmutable(const std::string& path) = 0;
    // Clears that flag (a link itself is never touched); true when it is clear afterwards.
    virtual bool clearImmutable(const std::string& path) = 0;
    // The type of the mounted file system holding `path` ("ext4", "ntfs3", "vfat"), links followed; ""
    // when it cannot be told.
    virtual std::string fileSystemTypeAt(const std::string& path) = 0;
};

FileFacts& fileFacts();
void setFileFacts(std::shared_ptr<FileFacts> facts);
void installHost(std::shared_ptr<FileFacts> (*makeHost)());

// The same questions asked of the installed service.
inline bool isImmutable(const std::string& path) {
    return fileFacts().isImmutable(path);
}
inline bool clearImmutable(const std::string& path) {
    return fileFacts().clearImmutable(path);
}
inline std::string fileSystemTypeAt(const std::string& path) {
    return fileFacts().fileSystemTypeAt(path);
}

}  // namespace mm::platform
