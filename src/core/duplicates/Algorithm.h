#pragma once
// Content checksums of listed files. Each instance owns one 4 MiB buffer, so one instance serves one
// thread; the search gives every checksum thread its own.
#include <memory>
#include <string>

#include "core/duplicates/FileAttrbItem.h"

namespace mm {

// Told of every checksum computed (tests count reads through it). Must be safe to call from several
// threads at once.
class ReadObserver {
  public:
    virtual ~ReadObserver() = default;
    virtual void onHeadRead(const std::string& path) = 0;
    virtual void onWholeRead(const std::string& path) = 0;
};

class algorithm {
  public:
    static constexpr size_t kBufferSize = 4 * 1024 * 1024;
    static constexpr size_t kHeadSize = 1024;

    explicit algorithm(ReadObserver* observer = nullptr);

    // Fills md5_1k with the checksum of the first 1024 bytes (all of a shorter file).
    bool getMD5_1K(fileAttrbItem& item);
    // Fills md5 with the checksum of the whole content. When the head is known the read continues
    // after it instead of reading the first 1024 bytes again; a file no longer than its head needs
    // no second read at all.
    bool getMD5(fileAttrbItem& item);

  private:
    std::unique_ptr<char[]> m_buffer;
    ReadObserver* m_observer;
};

}  // namespace mm
