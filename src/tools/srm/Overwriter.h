#pragma once
// Writes a file's whole length over with a list of passes, in large aligned blocks from one buffer that
// is allocated once, so the memory used does not grow with the file. Each pass reaches the device
// (fdatasync) before the next one starts.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tools/srm/FastRandom.h"
#include "tools/srm/Passes.h"

namespace mm::srm {

class Overwriter {
  public:
    // A multiple of the page size and of 3, so every block of a pattern pass starts at the pattern's start.
    static constexpr size_t kBlockSize = 3 * 1024 * 1024;

    Overwriter();

    // Writes the passes over the first `size` bytes of the open file. After each pass has been flushed,
    // `afterPass(index)` runs (index from 0); answering false stops the overwrite. False with the reason
    // in `error` when a write or flush failed.
    bool overwrite(int fd, uint64_t size, const std::vector<Pass>& passes,
                   const std::function<bool(size_t)>& afterPass, std::string* error);

    // Copies the first `size` bytes of the open file to a new file at `to` (the test seam's pass copies).
    bool copyContent(int fd, uint64_t size, const std::string& to);

    uint64_t bytesWritten() const { return written_; }

  private:
    bool writePass(int fd, uint64_t size, const Pass& pass, std::string* error);
    bool writeAll(int fd, const uint8_t* data, size_t length, uint64_t offset, std::string* error);

    struct FreeAligned {
        void operator()(uint8_t* p) const;
    };
    std::unique_ptr<uint8_t, FreeAligned> buffer_;
    FastRandom random_;
    uint64_t written_ = 0;
};

}  // namespace mm::srm
