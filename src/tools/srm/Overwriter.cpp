/*
 * Runs a list of passes over an open descriptor. Each pass fills one shared 3 MiB buffer, goes out
 * block by block at explicit offsets, and is flushed before the callback and the next pass. The
 * descriptor's own file position is neither used nor moved. Copying the content out goes through
 * the same buffer, which works between passes because each pass fills it anew before writing.
 */
#include "tools/srm/Overwriter.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/UniqueFd.h"

namespace mm::srm {

namespace {
constexpr size_t kAlignment = 4096;
}

// Memory from posix_memalign has to go back through free, not through the default deleter's
// delete.
void Overwriter::FreeAligned::operator()(uint8_t* p) const {
    std::free(p);
}

Overwriter::Overwriter() {
    void* memory = nullptr;
    if (::posix_memalign(&memory, kAlignment, kBlockSize) != 0) std::abort();
    buffer_.reset(static_cast<uint8_t*>(memory));
}

bool Overwriter::overwrite(int fd, uint64_t size, const std::vector<Pass>& passes,
                           const std::function<bool(size_t)>& afterPass, std::string* error) {
    for (size_t i = 0; i < passes.size(); ++i) {
        if (!writePass(fd, size, passes[i], error)) return false;
        // The pass must be on the device before the next one replaces it in the cache.
        if (::fdatasync(fd) != 0) {
            *error = std::string("cannot flush pass ") + std::to_string(i + 1) + ": " + std::strerror(errno);
            return false;
        }
        if (afterPass && !afterPass(i)) {
            *error = "stopped";
            return false;
        }
    }
    return true;
}

bool Overwriter::writePass(int fd, uint64_t size, const Pass& pass, std::string* error) {
    uint8_t* block = buffer_.get();
    if (!pass.isRandom()) {
        // One fill serves every offset: the block length divides by 3, so byte i of a block is
        // also the right byte for file position offset + i.
        for (size_t i = 0; i < kBlockSize; ++i) block[i] = pass.byteAt(i);
    }
    for (uint64_t offset = 0; offset < size; offset += kBlockSize) {
        const size_t length = static_cast<size_t>(std::min<uint64_t>(kBlockSize, size - offset));
        // The generator writes whole 8-byte words, so a last block of 13 bytes fills 16. A full
        // block already divides by 8, so rounding up stays inside the buffer.
        if (pass.isRandom()) random_.fill(block, (length + 7) & ~size_t{7});
        if (!writeAll(fd, block, length, offset, error)) return false;
    }
    return true;
}

bool Overwriter::writeAll(int fd, const uint8_t* data, size_t length, uint64_t offset, std::string* error) {
    while (length > 0) {
        const ssize_t n = ::pwrite(fd, data, length, static_cast<off_t>(offset));
        // An interrupted call wrote nothing, so it is repeated with the same data and offset.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            *error = std::string("cannot write: ") + (n < 0 ? std::strerror(errno) : "nothing written");
            return false;
        }
        data += n;
        length -= static_cast<size_t>(n);
        offset += static_cast<uint64_t>(n);
        written_ += static_cast<uint64_t>(n);
    }
    return true;
}

bool Overwriter::copyContent(int fd, uint64_t size, const std::string& to) {
    platform::UniqueFd out(::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
    if (!out) return false;
    uint8_t* block = buffer_.get();
    for (uint64_t offset = 0; offset < size;) {
        const ssize_t n = ::pread(fd, block, std::min<uint64_t>(kBlockSize, size - offset), static_cast<off_t>(offset));
        // Zero means the file ended before `size`, which counts as a failed copy.
        if (n <= 0) return false;
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = ::write(out.get(), block + done, static_cast<size_t>(n - done));
            if (w <= 0) return false;
            done += w;
        }
        offset += static_cast<uint64_t>(n);
    }
    return true;
}

}  // namespace mm::srm
