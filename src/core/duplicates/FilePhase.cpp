/*
 * Groups equal files in two steps. File indexes are sorted by size, and sizes shared by two or
 * more files become buckets for ChecksumReaders. The list is then walked from the front: each
 * untaken file becomes a pivot, and its matches are marked taken, so a file joins one group at
 * most. A stop request ends the walk between pivots and keeps the groups already appended.
 */
#include "core/duplicates/FilePhase.h"

#include <algorithm>
#include <numeric>

#include "core/duplicates/ChecksumReaders.h"

namespace mm {

namespace {

constexpr uint32_t kNoBucket = UINT32_MAX;

}  // namespace

FilePhase::FilePhase(ListedFiles& files, Hooks hooks) : m_files(files), m_hooks(std::move(hooks)) {}

void FilePhase::run(std::vector<uint32_t>& groups) {
    const auto count = static_cast<uint32_t>(m_files.size());
    if (count == 0) return;
    // Size buckets of two files or more, each in list order.
    std::vector<uint32_t> bucketOf(count, kNoBucket);
    std::vector<uint32_t> members;
    std::vector<uint32_t> starts;
    uint64_t bytes = 0;
    {
        std::vector<uint32_t> bySize(count);
        std::iota(bySize.begin(), bySize.end(), 0u);
        // Ties are broken by index because std::sort does not keep equal elements in their order.
        std::sort(bySize.begin(), bySize.end(), [&](uint32_t a, uint32_t b) {
            return m_files[a].size != m_files[b].size ? m_files[a].size < m_files[b].size : a < b;
        });
        for (uint32_t at = 0; at < count;) {
            uint32_t end = at + 1;
            while (end < count && m_files[bySize[end]].size == m_files[bySize[at]].size) ++end;
            if (end - at >= 2) {
                // For sizes 5, 9, 5, 7 the sorted indexes are 0, 2, 3, 1: files 0 and 2 form
                // bucket 0, files 3 and 1 keep kNoBucket, and starts ends as 0, 2.
                starts.push_back(static_cast<uint32_t>(members.size()));
                for (uint32_t i = at; i < end; ++i) bucketOf[bySize[i]] = static_cast<uint32_t>(starts.size() - 1);
                members.insert(members.end(), bySize.begin() + at, bySize.begin() + end);
                bytes += m_files[bySize[at]].size * (end - at);
            }
            at = end;
        }
        // The closing entry marks the end of the last bucket, as each start marks the end of the
        // one before.
        starts.push_back(static_cast<uint32_t>(members.size()));
    }
    // The count must be taken here, before the next statement moves members away.
    const unsigned threads = m_hooks.threads.value_or(ChecksumReaders::threadCount(members.size(), bytes));
    ChecksumReaders readers(m_files, std::move(members), std::move(starts), m_hooks.stop, m_hooks.observer, threads,
                            m_hooks.seekingDisk);
    std::vector<uint8_t> taken(count, 0);
    std::vector<uint32_t> matches;
    uint64_t remaining = count;
    for (uint32_t pivot = 0; pivot < count; ++pivot) {
        if (m_hooks.stop.stop_requested()) break;
        if (taken[pivot]) continue;
        taken[pivot] = 1;
        --remaining;
        m_hooks.setCurrentPath(m_files.path(pivot));
        // The last file left has nothing to match, so nothing is read for it.
        if (remaining == 0) break;
        if (bucketOf[pivot] != kNoBucket) {
            readers.groupOf(bucketOf[pivot], pivot, matches);
            for (uint32_t match : matches) {
                taken[match] = 1;
                --remaining;
                groups.push_back(match);
            }
            if (!matches.empty()) groups.push_back(pivot);
        }
        m_hooks.progress.store((count - remaining) * 100 / count);
    }
}

}  // namespace mm
