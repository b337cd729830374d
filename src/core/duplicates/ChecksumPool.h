#pragma once
// A few threads computing checksums of listed files ahead of the search, largest files first, while the
// search thread takes the results in list order. A file is claimed by exactly one thread, so each file
// is still read at most once for its head and once whole.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "core/duplicates/Algorithm.h"

namespace mm {

class ChecksumPool {
  public:
    // With `threads` 0 every checksum is computed on the calling thread, in the order asked.
    ChecksumPool(std::vector<fileAttrbItem>& files, const std::atomic<bool>& stop, ReadObserver* observer,
                 unsigned threads);
    ~ChecksumPool();
    ChecksumPool(const ChecksumPool&) = delete;
    ChecksumPool& operator=(const ChecksumPool&) = delete;

    // Head checksums of `tasks`, spread over the threads; returns when all are done or a stop came.
    // headFailed[i] is set for a file whose head could not be read.
    void computeHeads(const std::vector<uint32_t>& tasks, std::vector<uint8_t>& headFailed);
    // Queues whole-content checksums (taken in the given order) and returns at once.
    void queueWholes(const std::vector<uint32_t>& tasks);
    // The whole-content checksum of file `index`: computed here unless a thread already has it, in
    // which case this waits for that thread. Answers whether it succeeded.
    bool ensureWhole(uint32_t index);
    // Lets the threads finish what is queued (or stop, when a stop was requested) and joins them.
    void finish();

    // The default number of checksum threads.
    static unsigned threadCount();

  private:
    enum State : uint8_t { kIdle, kBusy, kDone, kFailed };
    void wholeWorker();
    void computeWhole(algorithm& engine, uint32_t index);

    std::vector<fileAttrbItem>& m_files;
    const std::atomic<bool>& m_stop;
    ReadObserver* m_observer;
    unsigned m_threads;
    std::unique_ptr<std::atomic<uint8_t>[]> m_state;
    algorithm m_own;

    std::mutex m_lock;
    std::condition_variable m_workReady;
    std::condition_variable m_wholeDone;
    std::deque<uint32_t> m_queue;
    bool m_finishing = false;
    std::vector<std::thread> m_workers;
};

}  // namespace mm
