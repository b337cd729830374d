#pragma once
// The pipe protocol between the application and its privileged helper. The helper announces itself
// with one byte once it runs privileged; then each request is a path and each answer a status byte and
// a text, both length-prefixed (4 bytes, big-endian).
#include <cstdint>
#include <optional>
#include <string>

namespace mm::platform::adminhelper {

inline constexpr char kReady = 'R';
inline constexpr char kRemoved = '0';
inline constexpr char kFailed = '1';
inline constexpr uint32_t kMaxMessage = 1u << 20;

// Whole reads and writes on a descriptor, repeating on interruption; false on end of file or error.
bool readAll(int fd, void* buffer, size_t size);
bool writeAll(int fd, const void* buffer, size_t size);

bool writeMessage(int fd, const std::string& text);
std::optional<std::string> readMessage(int fd);

}  // namespace mm::platform::adminhelper
