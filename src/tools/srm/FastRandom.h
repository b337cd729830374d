#pragma once
// The random data of the random passes: xoshiro256** seeded once from the system's generator, so a
// pass costs a few instructions per eight bytes instead of a system call per block.
#include <sys/random.h>

#include <chrono>
#include <cstdint>
#include <cstring>

namespace mm::srm {

class FastRandom {
  public:
    FastRandom() {
        if (::getrandom(state_, sizeof state_, 0) != static_cast<ssize_t>(sizeof state_)) {
            // Without the system's generator the data only has to differ from what was there.
            const uint64_t t = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
            for (int i = 0; i < 4; ++i) state_[i] = splitMix(t + static_cast<uint64_t>(i) * 0x9E3779B97F4A7C15ull);
        }
        if ((state_[0] | state_[1] | state_[2] | state_[3]) == 0) state_[0] = 1;
    }

    uint64_t next() {
        const uint64_t result = rotl(state_[1] * 5, 7) * 9;
        const uint64_t t = state_[1] << 17;
        state_[2] ^= state_[0];
        state_[3] ^= state_[1];
        state_[1] ^= state_[2];
        state_[0] ^= state_[3];
        state_[2] ^= t;
        state_[3] = rotl(state_[3], 45);
        return result;
    }

    // Fills `size` bytes (a multiple of 8) at `out` (8-byte aligned).
    void fill(void* out, size_t size) {
        auto* words = static_cast<uint64_t*>(out);
        for (size_t i = 0; i < size / 8; ++i) words[i] = next();
    }

  private:
    static uint64_t rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
    static uint64_t splitMix(uint64_t x) {
        x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
        x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
        return x ^ (x >> 31);
    }

    uint64_t state_[4];
};

}  // namespace mm::srm
