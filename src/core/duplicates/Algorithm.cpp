#include "core/duplicates/Algorithm.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>

#include "core/common/Log.h"
#include "core/duplicates/Crc.h"

namespace mm {

namespace content {

namespace {

// Renewing the descriptor every gigabyte keeps one read stream from pinning a huge file's state.
constexpr uint64_t kReopenAfter = 0x3FFFFFFF;

// Reads [offset, offset + size) until full or the end of the file; -1 on a read error. The read bypasses
// the page cache the way a no-cache descriptor does: pages that were cached already (somebody else's
// data) are used and stay, while what this read has to bring in from the disk is dropped from the cache
// right after, so a search over a whole disk pushes nobody's data out of memory. Only the reads from the
// disk pass `gate`.
// A short read that reaches `length` ends the read.
ssize_t readUncached(int fd, char* buffer, size_t size, uint64_t offset, uint64_t length, DiskGate* gate) {
    size_t total = 0;
    while (total < size && (total == 0 || offset + total < length)) {
        const off_t at = static_cast<off_t>(offset + total);
        iovec piece{buffer + total, size - total};
        ssize_t got = preadv2(fd, &piece, 1, at, RWF_NOWAIT);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0 && errno != EAGAIN && errno != EOPNOTSUPP && errno != EINVAL) return -1;
        if (got < 0) {
            // Not in the cache: read it from the disk, and let it go again.
            if (gate != nullptr) gate->enter();
            got = pread(fd, buffer + total, size - total, at);
            if (gate != nullptr) gate->leave();
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) return -1;
            if (got > 0) posix_fadvise(fd, at, static_cast<off_t>(got), POSIX_FADV_DONTNEED);
        }
        if (got == 0) break;
        total += static_cast<size_t>(got);
    }
    return static_cast<ssize_t>(total);
}

}  // namespace

std::unique_ptr<char[]> makeBuffer() {
    return std::unique_ptr<char[]>(new char[kBufferSize]);
}

Opened openAt(int folder, const char* name, bool followLink, platform::UniqueFd& fd, uint64_t* length) {
    // Non-blocking only matters for what is not a regular file: opening a pipe put in a file's place
    // would otherwise wait for a writer forever. Regular files read as always.
    const int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | (followLink ? 0 : O_NOFOLLOW);
    fd.reset(::openat(folder, name, flags));
    struct stat info;
    if (!fd || fstat(fd.get(), &info) != 0) {
        fd.reset();
        return Opened::Failed;
    }
    if (!S_ISREG(info.st_mode)) {
        fd.reset();
        return Opened::NotAFile;
    }
    if (length != nullptr) *length = static_cast<uint64_t>(info.st_size);
    return Opened::File;
}

platform::UniqueFd open(const std::string& path, const char* failure, ReadObserver* observer, uint64_t* length) {
    if (observer != nullptr) observer->onOpen(path);
    platform::UniqueFd fd;
    if (openAt(AT_FDCWD, path.c_str(), true, fd, length) == Opened::Failed) logLine(format(failure, path.c_str()));
    return fd;
}

void adviseHead(int fd) {
    posix_fadvise(fd, 0, static_cast<off_t>(kHeadSize), POSIX_FADV_WILLNEED);
}

bool readHead(int fd, char* buffer, Head& head, DiskGate* gate) {
    const ssize_t got = readUncached(fd, buffer, kHeadSize, 0, head.length, gate);
    if (got < 0) return false;
    head.crc = crc64Buffer(buffer, static_cast<uint64_t>(got), true, 0);
    head.wholeFile = static_cast<size_t>(got) < kHeadSize;
    return true;
}

bool readRest(platform::UniqueFd& fd, const Reopen& reopen, char* buffer, const Head& head, uint64_t& crc,
              DiskGate* gate) {
    if (head.wholeFile) {
        crc = head.crc;
        return true;
    }
    // The rest is read front to back: where it takes more than one read, let the system read ahead as far
    // as it likes.
    if (head.length > kHeadSize + kBufferSize) {
        posix_fadvise(fd.get(), static_cast<off_t>(kHeadSize), 0, POSIX_FADV_SEQUENTIAL);
    }
    uint64_t offset = kHeadSize;
    uint64_t running = head.crc;
    uint64_t readSinceOpen = kHeadSize;
    for (;;) {
        const ssize_t got = readUncached(fd.get(), buffer, kBufferSize, offset, head.length, gate);
        // A file that cannot be read to its end has no checksum and joins no group.
        if (got < 0) return false;
        running = crc64Buffer(buffer, static_cast<uint64_t>(got), false, running);
        offset += static_cast<uint64_t>(got);
        readSinceOpen += static_cast<uint64_t>(got);
        if (static_cast<size_t>(got) < kBufferSize) break;
        if (readSinceOpen > kReopenAfter) {
            fd = reopen();
            if (!fd) return false;
            readSinceOpen = 0;
        }
    }
    crc = running;
    return true;
}

}  // namespace content

algorithm::algorithm(ReadObserver* observer) : m_buffer(content::makeBuffer()), m_observer(observer) {}

bool algorithm::getMD5_1K(fileAttrbItem& item) {
    content::Head head;
    platform::UniqueFd fd = content::open(item.filePathName, "open file:%s failed", m_observer, &head.length);
    if (!fd) return false;
    if (m_observer != nullptr) m_observer->onHeadRead(item.filePathName);
    if (!content::readHead(fd.get(), m_buffer.get(), head)) return false;
    item.md5_1k = head.crc;
    return true;
}

bool algorithm::getMD5(fileAttrbItem& item) {
    content::Head head;
    platform::UniqueFd fd = content::open(item.filePathName, "open file failed:%s", m_observer, &head.length);
    if (!fd) return false;
    if (m_observer != nullptr) m_observer->onWholeRead(item.filePathName);
    // An empty file has no checksum. Whether more than the head follows is the opened file's length,
    // not the listed one (a link's own length says nothing of its target's).
    if (head.length == 0) return false;
    if (item.md5_1k != 0) {
        head.crc = item.md5_1k;
        head.wholeFile = head.length <= kHeadSize;
    } else if (!content::readHead(fd.get(), m_buffer.get(), head)) {
        return false;
    }
    uint64_t crc = 0;
    auto reopen = [&] { return content::open(item.filePathName, "open file :%s failed", m_observer); };
    if (!content::readRest(fd, reopen, m_buffer.get(), head, crc)) return false;
    item.md5 = crc;
    return true;
}

}  // namespace mm
