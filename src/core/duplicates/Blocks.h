#pragma once
// A growing array kept in blocks of 2^Shift elements. Growing never moves what is stored, so a list of
// millions holds no second copy of itself while it grows (as a vector does each time it doubles), and its
// unused end is at most one block.
#include <algorithm>
#include <cassert>
#include <cstddef>
#include <memory>
#include <vector>

namespace mm {

template <typename T, unsigned Shift>
class Blocks {
  public:
    static constexpr size_t kBlock = size_t{1} << Shift;

    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    T& operator[](size_t index) { return blocks_[index >> Shift][index & (kBlock - 1)]; }
    const T& operator[](size_t index) const { return blocks_[index >> Shift][index & (kBlock - 1)]; }

    void push_back(const T& value) {
        reserveRun(1);
        (*this)[size_++] = value;
    }

    // Appends `count` elements that stay side by side (a run never spans two blocks: what is left of the
    // current block is skipped when the run does not fit in it). Returns the index of the first.
    size_t appendRun(const T* values, size_t count) {
        assert(count <= kBlock);
        if (count == 0) return size_;
        const size_t used = size_ & (kBlock - 1);
        if (used != 0 && used + count > kBlock) size_ += kBlock - used;
        reserveRun(count);
        const size_t first = size_;
        std::copy(values, values + count, &(*this)[first]);
        size_ += count;
        return first;
    }
    // The run of `count` elements that starts at `index`, as appendRun left it.
    const T* run(size_t index) const { return &(*this)[index]; }

    // Keeps the first `count` elements and frees the blocks past them.
    void truncate(size_t count) {
        if (count >= size_) return;
        size_ = count;
        blocks_.resize((count + kBlock - 1) >> Shift);
        blocks_.shrink_to_fit();
    }

  private:
    void reserveRun(size_t count) {
        while (((size_ + count + kBlock - 1) >> Shift) > blocks_.size()) {
            // Not initialised: the pages of a block are only taken as it fills.
            blocks_.push_back(std::make_unique_for_overwrite<T[]>(kBlock));
        }
    }

    std::vector<std::unique_ptr<T[]>> blocks_;
    size_t size_ = 0;
};

}  // namespace mm
