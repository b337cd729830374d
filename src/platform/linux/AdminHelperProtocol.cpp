/*
 * Frames each text as a length and its bytes on top of loops that finish partial reads and writes.
 * A failure can leave a frame half transferred, so the stream has no known message boundary
 * afterwards.
 */
#include "platform/linux/AdminHelperProtocol.h"

#include <unistd.h>

#include <cerrno>

namespace mm::platform::adminhelper {

bool readAll(int fd, void* buffer, size_t size) {
    auto* bytes = static_cast<char*>(buffer);
    while (size > 0) {
        const ssize_t n = ::read(fd, bytes, size);
        // A signal before any byte moved is no failure; the same remainder is asked for again.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

bool writeAll(int fd, const void* buffer, size_t size) {
    const auto* bytes = static_cast<const char*>(buffer);
    while (size > 0) {
        const ssize_t n = ::write(fd, bytes, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

bool writeMessage(int fd, const std::string& text) {
    // Refused before anything is sent, so the stream stays in step.
    if (text.size() > kMaxMessage) return false;
    const auto size = static_cast<uint32_t>(text.size());
    // Highest byte first: a text of 300 bytes gets the header 0, 0, 1, 44.
    const unsigned char header[4] = {static_cast<unsigned char>(size >> 24),
                                     static_cast<unsigned char>(size >> 16),
                                     static_cast<unsigned char>(size >> 8), static_cast<unsigned char>(size)};
    return writeAll(fd, header, sizeof header) && writeAll(fd, text.data(), text.size());
}

std::optional<std::string> readMessage(int fd) {
    unsigned char header[4];
    if (!readAll(fd, header, sizeof header)) return std::nullopt;
    // Widened to unsigned before shifting, since a byte promoted to int could overflow at 24 bits.
    const uint32_t size = (uint32_t{header[0]} << 24) | (uint32_t{header[1]} << 16) |
                          (uint32_t{header[2]} << 8) | uint32_t{header[3]};
    // Checked before the allocation, so a corrupt length cannot demand up to 4 GiB.
    if (size > kMaxMessage) return std::nullopt;
    std::string text(size, '\0');
    if (!readAll(fd, text.data(), size)) return std::nullopt;
    return text;
}

}  // namespace mm::platform::adminhelper
