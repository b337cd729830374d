#pragma once
// Content checksums of listed files: the checksum of the first 1024 bytes (the head) and of the whole
// content, the latter continuing the head's running checksum from the same open file, so a file is opened
// once and no byte is read twice.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <semaphore>
#include <string>

#include "core/duplicates/FileAttrbItem.h"
#include "platform/UniqueFd.h"

namespace mm {

// Told of every file opened and every checksum computed (tests count them through it). Must be safe to
// call from several threads at once.
class ReadObserver {
  public:
    virtual ~ReadObserver() = default;
    virtual void onOpen(const std::string& /*path*/) {}
    virtual void onHeadRead(const std::string& path) = 0;
    virtual void onWholeRead(const std::string& path) = 0;
};

namespace content {

// Large enough that a read costs little beside its checksum, small enough that a reader per processor
// holds little memory.
inline constexpr size_t kBufferSize = 1024 * 1024;
inline constexpr size_t kHeadSize = 1024;

// A read buffer of kBufferSize bytes; its pages are only taken as they are read into.
std::unique_ptr<char[]> makeBuffer();

// Opens a regular file for reading (a device or a pipe put in its place is refused); logs `failure`
// with the path when it cannot. `length`, when given, receives the length of the file opened.
platform::UniqueFd open(const std::string& path, const char* failure, ReadObserver* observer,
                        uint64_t* length = nullptr);

enum class Opened { File, Failed, NotAFile };
// Opens `name` inside the open folder `folder` (AT_FDCWD: `name` is a path) for reading, as open() does;
// a link in the name's place is followed only when `followLink`. Logs nothing.
Opened openAt(int folder, const char* name, bool followLink, platform::UniqueFd& fd, uint64_t* length);

// What reading the head left: its running checksum and whether the file ended within it. `length` is
// the file's as it was opened: a read that comes up short there is taken for the end of the file
// without asking again.
struct Head {
    uint64_t crc = 0;
    uint64_t length = UINT64_MAX;
    bool wholeFile = false;
};
// How many readers may wait on the device at once; what is in memory already is read without asking.
// A disk that seeks serves a couple of streams well and many badly.
class DiskGate {
  public:
    explicit DiskGate(unsigned streams) : streams_(streams) {}
    void enter() {
        entries_.fetch_add(1, std::memory_order_relaxed);
        streams_.acquire();
    }
    void leave() { streams_.release(); }
    // How many reads have gone to the disk so far.
    uint64_t entries() const { return entries_.load(std::memory_order_relaxed); }

  private:
    std::counting_semaphore<64> streams_;
    std::atomic<uint64_t> entries_{0};
};

bool readHead(int fd, char* buffer, Head& head, DiskGate* gate = nullptr);
// Opens the file being read again.
using Reopen = std::function<platform::UniqueFd()>;
// The whole-content checksum, continuing after the head. The descriptor is renewed every gigabyte
// (by `reopen`).
bool readRest(platform::UniqueFd& fd, const Reopen& reopen, char* buffer, const Head& head, uint64_t& crc,
              DiskGate* gate = nullptr);
// Tells the system that the head of the file is about to be read (it then fetches several at once).
void adviseHead(int fd);

}  // namespace content

class algorithm {
  public:
    static constexpr size_t kBufferSize = content::kBufferSize;
    static constexpr size_t kHeadSize = content::kHeadSize;

    explicit algorithm(ReadObserver* observer = nullptr);

    // Fills md5_1k with the checksum of the first 1024 bytes (all of a shorter file).
    bool getMD5_1K(fileAttrbItem& item);
    // Fills md5 with the checksum of the whole content. When the head is known the read continues
    // after it; a file (as opened) no longer than its head needs no second read at all.
    bool getMD5(fileAttrbItem& item);

  private:
    std::unique_ptr<char[]> m_buffer;
    ReadObserver* m_observer;
};

}  // namespace mm
