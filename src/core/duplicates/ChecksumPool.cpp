/*
 * Computes file checksums on several threads, writing the results into the caller's file items.
 * Heads are done in one blocking call; whole-content checksums are queued for background workers,
 * and ensureWhole gets a particular one at once or waits for it. An atomic state per file decides
 * who computes it, so no file is read by two threads for its whole checksum. The calling thread
 * works with m_own, so these methods belong to one thread at a time.
 */
#include "core/duplicates/ChecksumPool.h"

#include <algorithm>

namespace mm {

ChecksumPool::ChecksumPool(std::vector<fileAttrbItem>& files, const std::atomic<bool>& stop,
                           ReadObserver* observer, unsigned threads)
    : m_files(files),
      m_stop(stop),
      m_observer(observer),
      m_threads(threads),
      m_state(std::make_unique<std::atomic<uint8_t>[]>(files.size())),
      m_own(observer) {
    // There is one state per file present now, so the list must not grow while the pool uses it.
    for (size_t i = 0; i < files.size(); ++i) m_state[i].store(kIdle, std::memory_order_relaxed);
}

ChecksumPool::~ChecksumPool() {
    finish();
}

unsigned ChecksumPool::threadCount() {
    // Beyond a few readers a disk gains nothing and the other programs of the desktop lose.
    return std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
}

void ChecksumPool::computeHeads(const std::vector<uint32_t>& tasks, std::vector<uint8_t>& headFailed) {
    std::atomic<size_t> next{0};
    auto work = [&](algorithm& engine) {
        // Threads draw positions from a shared counter, so each task goes to one thread. After a
        // stop, the remaining tasks are left without a failure mark.
        for (size_t at = next.fetch_add(1); at < tasks.size() && !m_stop.load(); at = next.fetch_add(1)) {
            const uint32_t index = tasks[at];
            if (!engine.getMD5_1K(m_files[index])) headFailed[index] = 1;
        }
    };
    std::vector<std::thread> helpers;
    // Starts at 1 because the calling thread is itself one of the readers.
    for (unsigned i = 1; i < m_threads; ++i) {
        helpers.emplace_back([&] {
            algorithm engine(m_observer);
            work(engine);
        });
    }
    work(m_own);
    for (auto& helper : helpers) helper.join();
}

void ChecksumPool::queueWholes(const std::vector<uint32_t>& tasks) {
    {
        std::lock_guard guard(m_lock);
        m_queue.insert(m_queue.end(), tasks.begin(), tasks.end());
        if (m_workers.empty()) {
            for (unsigned i = 0; i < m_threads; ++i) m_workers.emplace_back([this] { wholeWorker(); });
        }
    }
    m_workReady.notify_all();
}

void ChecksumPool::computeWhole(algorithm& engine, uint32_t index) {
    const bool ok = engine.getMD5(m_files[index]);
    {
        std::lock_guard guard(m_lock);
        // Stored under the lock so that a waiter in ensureWhole cannot miss the notification
        // between checking the state and going to sleep.
        m_state[index].store(ok ? kDone : kFailed, std::memory_order_release);
    }
    m_wholeDone.notify_all();
}

void ChecksumPool::wholeWorker() {
    algorithm engine(m_observer);
    for (;;) {
        uint32_t index;
        {
            std::unique_lock guard(m_lock);
            m_workReady.wait(guard, [&] { return !m_queue.empty() || m_finishing; });
            if (m_queue.empty() || m_stop.load()) return;
            index = m_queue.front();
            m_queue.pop_front();
        }
        uint8_t expected = kIdle;
        // Fails when ensureWhole has already claimed this queued file; the entry is then simply
        // skipped.
        if (m_state[index].compare_exchange_strong(expected, kBusy)) computeWhole(engine, index);
    }
}

bool ChecksumPool::ensureWhole(uint32_t index) {
    uint8_t expected = kIdle;
    if (m_state[index].compare_exchange_strong(expected, kBusy)) {
        computeWhole(m_own, index);
    } else {
        std::unique_lock guard(m_lock);
        // Waits for failure as well as success, which relies on kFailed being numbered above
        // kDone.
        m_wholeDone.wait(guard, [&] { return m_state[index].load(std::memory_order_acquire) >= kDone; });
    }
    return m_state[index].load(std::memory_order_acquire) == kDone;
}

void ChecksumPool::finish() {
    {
        std::lock_guard guard(m_lock);
        m_finishing = true;
    }
    m_workReady.notify_all();
    // Unless stopped, workers leave only when the queue is empty, so joining waits for the queued
    // work. Afterwards the queue needs no lock.
    for (auto& worker : m_workers) worker.join();
    m_workers.clear();
    // Without threads of its own the pool does what is still queued here.
    while (!m_queue.empty() && !m_stop.load()) {
        const uint32_t index = m_queue.front();
        m_queue.pop_front();
        uint8_t expected = kIdle;
        if (m_state[index].compare_exchange_strong(expected, kBusy)) computeWhole(m_own, index);
    }
}

}  // namespace mm
