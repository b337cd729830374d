// Throughput of the duplicate finder's CRC-64 on one core, over buffers from a file head to a chunk.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "core/duplicates/Crc.h"

namespace {

void crc64BufferThroughput(benchmark::State& state) {
    std::vector<unsigned char> data(static_cast<size_t>(state.range(0)));
    std::mt19937 random(7);
    for (auto& byte : data) byte = static_cast<unsigned char>(random());
    uint64_t running = 0;
    for (auto _ : state) {
        running = mm::crc64Buffer(data.data(), data.size(), false, running);
        benchmark::DoNotOptimize(running);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

}  // namespace

BENCHMARK(crc64BufferThroughput)->Arg(1024)->Arg(64 << 10)->Arg(4 << 20);

BENCHMARK_MAIN();
