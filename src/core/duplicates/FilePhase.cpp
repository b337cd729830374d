#include "core/duplicates/FilePhase.h"

#include <algorithm>
#include <numeric>
#include <tuple>

#include "core/duplicates/ChecksumPool.h"

namespace mm {

FilePhase::FilePhase(std::vector<fileAttrbItem>& files, Hooks hooks)
    : m_files(files),
      m_hooks(std::move(hooks)),
      m_headFailed(files.size(), 0),
      m_wholeFailed(files.size(), 0),
      m_taken(files.size(), 0),
      m_resolved(files.size(), 0) {}

void FilePhase::buildSizeBuckets() {
    m_order.resize(m_files.size());
    std::iota(m_order.begin(), m_order.end(), 0u);
    std::sort(m_order.begin(), m_order.end(), [&](uint32_t a, uint32_t b) {
        return std::tie(m_files[a].fileSize, a) < std::tie(m_files[b].fileSize, b);
    });
    m_bucket.resize(m_files.size());
    for (size_t at = 0; at < m_order.size(); ++at) {
        if (at == 0 || m_files[m_order[at]].fileSize != m_files[m_order[at - 1]].fileSize) {
            m_aliveInBucket.push_back(0);
        }
        m_bucket[m_order[at]] = static_cast<uint32_t>(m_aliveInBucket.size() - 1);
        ++m_aliveInBucket.back();
    }
}

void FilePhase::orderByHead() {
    // Heads only exist for files sharing their size with another; the others sort apart (hasHead 0).
    auto key = [&](uint32_t i) {
        const bool hasHead = m_aliveInBucket[m_bucket[i]] >= 2 && m_headFailed[i] == 0;
        return std::make_tuple(m_files[i].fileSize, hasHead, hasHead ? m_files[i].md5_1k : 0, i);
    };
    std::sort(m_order.begin(), m_order.end(), [&](uint32_t a, uint32_t b) { return key(a) < key(b); });
    m_position.resize(m_files.size());
    for (size_t at = 0; at < m_order.size(); ++at) m_position[m_order[at]] = static_cast<uint32_t>(at);
}

bool FilePhase::sameKey(uint32_t a, uint32_t b, bool withWhole) const {
    const fileAttrbItem& one = m_files[a];
    const fileAttrbItem& other = m_files[b];
    if (one.fileSize != other.fileSize || m_headFailed[a] || m_headFailed[b] || one.md5_1k != other.md5_1k) {
        return false;
    }
    if (!withWhole) return true;
    return !m_wholeFailed[a] && !m_wholeFailed[b] && one.md5 == other.md5;
}

std::pair<size_t, size_t> FilePhase::headClass(uint32_t index) const {
    size_t first = m_position[index];
    size_t last = first + 1;
    while (first > 0 && sameKey(index, m_order[first - 1], false)) --first;
    while (last < m_order.size() && sameKey(index, m_order[last], false)) ++last;
    return {first, last};
}

std::vector<uint32_t> FilePhase::wholeTasks() const {
    std::vector<uint32_t> tasks;
    for (size_t at = 0; at < m_order.size();) {
        const uint32_t index = m_order[at];
        size_t end = at + 1;
        const bool inBucket = m_aliveInBucket[m_bucket[index]] >= 2 && !m_headFailed[index];
        while (inBucket && end < m_order.size() && sameKey(index, m_order[end], false)) ++end;
        if (end - at >= 2) tasks.insert(tasks.end(), m_order.begin() + at, m_order.begin() + end);
        at = end;
    }
    std::stable_sort(tasks.begin(), tasks.end(),
                     [&](uint32_t a, uint32_t b) { return m_files[a].fileSize > m_files[b].fileSize; });
    return tasks;
}

void FilePhase::resolveHeadClass(ChecksumPool& pool, uint32_t index) {
    // The first pivot of a head class reads every member whole (they are all its candidates); from then
    // on the members sort by whole checksum, so any later pivot finds its group next to itself.
    const auto [first, last] = headClass(index);
    for (size_t at = first; at < last; ++at) {
        const uint32_t member = m_order[at];
        m_wholeFailed[member] = pool.ensureWhole(member) ? 0 : 1;
        m_resolved[member] = 1;
    }
    std::sort(m_order.begin() + first, m_order.begin() + last, [&](uint32_t a, uint32_t b) {
        return std::make_tuple(m_wholeFailed[a], m_files[a].md5, a) <
               std::make_tuple(m_wholeFailed[b], m_files[b].md5, b);
    });
    for (size_t at = first; at < last; ++at) m_position[m_order[at]] = static_cast<uint32_t>(at);
}

void FilePhase::takeGroup(uint32_t pivot, std::vector<uint32_t>& groups, uint64_t& remaining) {
    // Files of the pivot's key that stand before it were pivots earlier and would have taken it, so
    // its matches all follow it, already in list order.
    const size_t start = groups.size();
    for (size_t at = m_position[pivot] + 1; at < m_order.size() && sameKey(pivot, m_order[at], true); ++at) {
        const uint32_t match = m_order[at];
        if (m_taken[match]) continue;
        m_taken[match] = 1;
        --m_aliveInBucket[m_bucket[match]];
        --remaining;
        groups.push_back(match);
    }
    if (groups.size() != start) groups.push_back(pivot);
}

void FilePhase::run(std::vector<uint32_t>& groups) {
    const uint64_t count = m_files.size();
    if (count == 0) return;
    buildSizeBuckets();
    ChecksumPool pool(m_files, m_hooks.stop, m_hooks.observer, m_hooks.threads);
    {
        std::vector<uint32_t> heads;
        for (auto it = m_order.rbegin(); it != m_order.rend(); ++it) {
            if (m_aliveInBucket[m_bucket[*it]] >= 2) heads.push_back(*it);
        }
        pool.computeHeads(heads, m_headFailed);
    }
    orderByHead();
    pool.queueWholes(wholeTasks());

    uint64_t remaining = count;
    for (uint32_t pivot = 0; pivot < count; ++pivot) {
        if (m_hooks.stop.load()) break;
        if (m_taken[pivot]) continue;
        m_taken[pivot] = 1;
        --remaining;
        --m_aliveInBucket[m_bucket[pivot]];
        m_hooks.setCurrentPath(m_files[pivot].filePathName);
        if (remaining == 0) break;
        if (m_aliveInBucket[m_bucket[pivot]] > 0) {
            if (!m_resolved[pivot] && !m_headFailed[pivot]) {
                const auto [first, last] = headClass(pivot);
                if (last - first >= 2) resolveHeadClass(pool, pivot);
            }
            if (m_resolved[pivot]) {
                if (!m_wholeFailed[pivot]) takeGroup(pivot, groups, remaining);
            } else {
                // A pivot with same-size files is read whole even when none of them matches its head.
                pool.queueWholes({pivot});
            }
        }
        m_hooks.progress.store((count - remaining) * 100 / count);
    }
    pool.finish();
}

}  // namespace mm
