#include "core/duplicates/Algorithm.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>

#include "core/common/Log.h"
#include "core/duplicates/Crc.h"

namespace mm {

namespace {

// Renewing the descriptor every gigabyte keeps one read stream from pinning a huge file's state.
constexpr uint64_t kReopenAfter = 0x3FFFFFFF;

// Reads [offset, offset + size) until full or the end of the file; -1 on a read error. The read bypasses
// the page cache the way a no-cache descriptor does: pages that were cached already (somebody else's
// data) are used and stay, while what this read has to bring in from the disk is dropped from the cache
// right after, so a search over a whole disk pushes nobody's data out of memory.
ssize_t readUncached(int fd, char* buffer, size_t size, uint64_t offset) {
    size_t total = 0;
    while (total < size) {
        const off_t at = static_cast<off_t>(offset + total);
        iovec piece{buffer + total, size - total};
        ssize_t got = preadv2(fd, &piece, 1, at, RWF_NOWAIT);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0 && errno != EAGAIN && errno != EOPNOTSUPP && errno != EINVAL) return -1;
        if (got < 0) {
            // Not in the cache: read it from the disk, and let it go again.
            got = pread(fd, buffer + total, size - total, at);
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) return -1;
            if (got > 0) posix_fadvise(fd, at, static_cast<off_t>(got), POSIX_FADV_DONTNEED);
        }
        if (got == 0) break;
        total += static_cast<size_t>(got);
    }
    return static_cast<ssize_t>(total);
}

// Non-blocking only matters for what is not a regular file: a link of the first level may point at a pipe,
// whose opening would otherwise wait for a writer forever. Regular files read as always.
int openForReading(const std::string& path) {
    return open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
}

class Descriptor {
  public:
    explicit Descriptor(const std::string& path) : m_fd(openForReading(path)) {}
    ~Descriptor() { reset(-1); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return m_fd; }
    void reset(int fd) {
        if (m_fd >= 0) close(m_fd);
        m_fd = fd;
    }

  private:
    int m_fd;
};

}  // namespace

algorithm::algorithm(ReadObserver* observer)
    : m_buffer(std::make_unique<char[]>(kBufferSize)), m_observer(observer) {}

bool algorithm::getMD5_1K(fileAttrbItem& item) {
    if (m_observer != nullptr) m_observer->onHeadRead(item.filePathName);
    Descriptor file(item.filePathName);
    if (file.get() < 0) {
        logLine(format("open file:%s failed", item.filePathName.c_str()));
        return false;
    }
    const ssize_t got = readUncached(file.get(), m_buffer.get(), kHeadSize, 0);
    if (got < 0) return false;
    item.md5_1k = crc64Buffer(m_buffer.get(), static_cast<uint64_t>(got), true, 0);
    return true;
}

bool algorithm::getMD5(fileAttrbItem& item) {
    if (m_observer != nullptr) m_observer->onWholeRead(item.filePathName);
    const bool fromHead = item.md5_1k != 0;
    if (fromHead && item.fileSize <= kHeadSize) {
        item.md5 = item.md5_1k;
        return true;
    }
    // The length comes first: a file that cannot be opened has none ("open file failed"), and an empty
    // one has no checksum.
    Descriptor file(item.filePathName);
    struct stat info;
    if (file.get() < 0 || fstat(file.get(), &info) != 0) {
        logLine(format("open file failed:%s", item.filePathName.c_str()));
        return false;
    }
    if (info.st_size == 0) return false;
    uint64_t offset = fromHead ? kHeadSize : 0;
    uint64_t running = fromHead ? item.md5_1k : 0;
    bool first = !fromHead;
    uint64_t readSinceOpen = 0;
    for (;;) {
        const ssize_t got = readUncached(file.get(), m_buffer.get(), kBufferSize, offset);
        // A file that cannot be read to its end has no checksum and joins no group.
        if (got < 0) return false;
        running = crc64Buffer(m_buffer.get(), static_cast<uint64_t>(got), first, running);
        first = false;
        offset += static_cast<uint64_t>(got);
        readSinceOpen += static_cast<uint64_t>(got);
        if (static_cast<size_t>(got) < kBufferSize) break;
        if (readSinceOpen > kReopenAfter) {
            file.reset(openForReading(item.filePathName));
            if (file.get() < 0) {
                logLine(format("open file :%s failed", item.filePathName.c_str()));
                return false;
            }
            readSinceOpen = 0;
        }
    }
    item.md5 = running;
    return true;
}

}  // namespace mm
