#include "core/duplicates/ChecksumReaders.h"

#include <sched.h>

#include <algorithm>
#include <unordered_map>

#include "core/duplicates/Crc.h"
#include "platform/BlockDevices.h"

namespace mm {

namespace {

// More open at once than this, and a bucket is read head by head, each file opened again for its rest.
constexpr size_t kOpenAtOnce = 64;
// Files at least this large are read first, largest first: reading them is most of the work.
constexpr uint64_t kLargeFile = 1024 * 1024;
// Readers waiting on a disk that seeks at once: one streams while the other's data is being summed.
constexpr unsigned kSeekingStreams = 2;
// Elsewhere the gate only counts the reads that go to the disk: it has room for every reader.
constexpr unsigned kAnyStreams = 64;

}  // namespace

unsigned ChecksumReaders::threadCount(size_t files, uint64_t bytes) {
    cpu_set_t set;
    unsigned cpus = std::thread::hardware_concurrency();
    if (sched_getaffinity(0, sizeof(set), &set) == 0) cpus = static_cast<unsigned>(CPU_COUNT(&set));
    // A reader pays for itself from a few hundred files or some megabytes on.
    const uint64_t work = files / 256 + bytes / (8 * 1024 * 1024);
    // Past a dozen readers neither a disk nor the checksum gains, and each holds a read buffer.
    return static_cast<unsigned>(std::min<uint64_t>({work, std::max(cpus, 1u), 12}));
}

ChecksumReaders::ChecksumReaders(ListedFiles& files, std::vector<uint32_t> members, std::vector<uint32_t> starts,
                                 std::stop_token stop, ReadObserver* observer, unsigned threads, bool seekingDisk)
    : files_(files),
      members_(std::move(members)),
      starts_(std::move(starts)),
      stop_(std::move(stop)),
      observer_(observer),
      groups_(starts_.empty() ? 0 : starts_.size() - 1),
      cursor_(groups_.size(), 0),
      ownBuffer_(content::makeBuffer()),
      seeking_(seekingDisk),
      gate_(std::make_unique<content::DiskGate>(seekingDisk ? kSeekingStreams : kAnyStreams)) {
    const size_t buckets = groups_.size();
    state_ = std::make_unique<std::atomic<uint8_t>[]>(buckets);
    for (size_t b = 0; b < buckets; ++b) state_[b].store(kIdle, std::memory_order_relaxed);
    if (threads == 0 || buckets == 0) return;
    priority_.resize(buckets);
    for (uint32_t b = 0; b < buckets; ++b) priority_[b] = b;
    std::vector<uint64_t> firstInode(buckets, UINT64_MAX);
    for (uint32_t b = 0; b < buckets; ++b) {
        for (uint32_t at = starts_[b]; at < starts_[b + 1]; ++at)
            firstInode[b] = std::min(firstInode[b], files_[members_[at]].inode);
    }
    auto sizeOf = [&](uint32_t b) { return files_[members_[starts_[b]]].size; };
    std::sort(priority_.begin(), priority_.end(), [&](uint32_t a, uint32_t b) {
        const bool largeA = sizeOf(a) >= kLargeFile;
        const bool largeB = sizeOf(b) >= kLargeFile;
        if (largeA != largeB) return largeA;
        if (largeA) return sizeOf(a) > sizeOf(b);
        return firstInode[a] < firstInode[b];
    });
    threads = static_cast<unsigned>(std::min<size_t>(threads, buckets));
    for (unsigned i = 0; i < threads; ++i) threads_.emplace_back([this] { work(); });
}

ChecksumReaders::~ChecksumReaders() {
    // Readers stop with the search, or once every bucket is read.
    threads_.clear();
}

void ChecksumReaders::work() {
    const std::unique_ptr<char[]> buffer = content::makeBuffer();
    for (size_t at = nextInPriority_.fetch_add(1); at < priority_.size() && !stop_.stop_requested();
         at = nextInPriority_.fetch_add(1)) {
        const uint32_t bucket = priority_[at];
        uint8_t expected = kIdle;
        if (state_[bucket].compare_exchange_strong(expected, kBusy)) readBucket(bucket, buffer.get());
    }
}

void ChecksumReaders::finish(uint32_t bucket, State state) {
    {
        std::lock_guard guard(lock_);
        state_[bucket].store(state, std::memory_order_release);
    }
    bucketDone_.notify_all();
}

void ChecksumReaders::readBucket(uint32_t bucket, char* buffer) {
    const uint32_t first = starts_[bucket];
    const size_t count = starts_[bucket + 1] - first;
    auto member = [&](size_t at) { return members_[first + at]; };
    const bool keepOpen = count <= kOpenAtOnce;
    const uint64_t diskReadsBefore = gate_->entries();
    // Announcing heads (and on a disk that seeks, ordering them along it) only pays while the files come
    // from the disk; in memory it is a call per file for nothing.
    const bool fromDisk = diskRead_.load(std::memory_order_relaxed);
    auto end = [&](State state) {
        diskRead_.store(gate_->entries() != diskReadsBefore, std::memory_order_relaxed);
        finish(bucket, state);
    };

    ListedOpener opener(files_);
    std::vector<platform::UniqueFd> fds(count);
    std::vector<content::Head> heads(count);
    std::vector<uint8_t> headOk(count, 0);
    // Paths are only put together for whoever watches the reads.
    auto pathOf = [&](size_t at) { return files_.path(member(at)); };
    auto readHead = [&](size_t at) {
        if (observer_) observer_->onHeadRead(pathOf(at));
        headOk[at] = content::readHead(fds[at].get(), buffer, heads[at], gate_.get());
    };
    std::vector<uint32_t> order = headOrder(first, count);
    for (uint32_t at : order) {
        fds[at] = opener.open(member(at), "open file:%s failed", observer_, &heads[at].length);
        if (fds[at] && keepOpen && !seeking_ && fromDisk) content::adviseHead(fds[at].get());
        if (!keepOpen && fds[at]) {
            readHead(at);
            fds[at].reset();
        }
    }
    if (keepOpen) {
        // On a disk that seeks, the heads are asked for and read in the order of the device.
        if (seeking_ && fromDisk) {
            alongTheDisk(order, fds);
            for (uint32_t at : order) {
                if (fds[at]) content::adviseHead(fds[at].get());
            }
        }
        for (uint32_t at : order) {
            if (!fds[at]) continue;
            readHead(at);
            // A file that ended within its head is known whole already.
            if (!headOk[at] || heads[at].wholeFile) fds[at].reset();
        }
    }
    for (size_t at = 0; at < count; ++at) {
        if (headOk[at]) files_[member(at)].md5_1k = heads[at].crc;
    }

    // 0 not read yet, 1 read, 2 failed.
    std::vector<uint8_t> whole(count, 0);
    auto readWhole = [&](size_t at) {
        if (whole[at] != 0) return whole[at] == 1;
        whole[at] = 2;
        if (!headOk[at]) return false;
        if (!fds[at] && !heads[at].wholeFile) {
            fds[at] = opener.open(member(at), "open file :%s failed", observer_, &heads[at].length);
            if (!fds[at]) return false;
        }
        auto reopen = [&] { return opener.open(member(at), "open file :%s failed", observer_); };
        if (observer_) observer_->onWholeRead(pathOf(at));
        uint64_t crc = 0;
        const bool read = content::readRest(fds[at], reopen, buffer, heads[at], crc, gate_.get());
        // Read whole, the file is done with: a bucket of thousands must not hold thousands open.
        fds[at].reset();
        if (!read) return false;
        files_[member(at)].md5 = crc;
        whole[at] = 1;
        return true;
    };

    // Members of one head, in list order.
    std::unordered_map<uint64_t, std::vector<uint32_t>> byHead;
    for (size_t at = 0; at < count; ++at) {
        if (headOk[at]) byHead[heads[at].crc].push_back(static_cast<uint32_t>(at));
    }
    std::vector<uint8_t> taken(count, 0);
    size_t alive = count;
    std::vector<uint32_t>& groups = groups_[bucket];
    for (size_t pivot = 0; pivot < count; ++pivot) {
        if (stop_.stop_requested()) {
            end(kStopped);
            return;
        }
        if (taken[pivot]) continue;
        taken[pivot] = 1;
        if (--alive == 0) break;
        if (!headOk[pivot]) continue;
        const std::vector<uint32_t>& same = byHead[heads[pivot].crc];
        if (same.size() < 2) {
            // A pivot with files of its size left is read whole even when none has its head.
            readWhole(pivot);
            continue;
        }
        if (!readWhole(pivot)) {
            for (uint32_t other : same) readWhole(other);
            continue;
        }
        const size_t groupAt = groups.size();
        groups.push_back(member(pivot));
        groups.push_back(0);
        for (uint32_t other : same) {
            if (other <= pivot || taken[other]) continue;
            if (readWhole(other) && files_[member(other)].md5 == files_[member(pivot)].md5) {
                taken[other] = 1;
                --alive;
                groups.push_back(member(other));
            }
        }
        groups[groupAt + 1] = static_cast<uint32_t>(groups.size() - groupAt - 2);
        if (groups[groupAt + 1] == 0) groups.resize(groupAt);
    }
    end(kDone);
}

std::vector<uint32_t> ChecksumReaders::headOrder(uint32_t first, size_t count) const {
    std::vector<uint32_t> order(count);
    for (uint32_t at = 0; at < count; ++at) order[at] = at;
    std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
        return files_[members_[first + a]].inode < files_[members_[first + b]].inode;
    });
    return order;
}

void ChecksumReaders::alongTheDisk(std::vector<uint32_t>& members, const std::vector<platform::UniqueFd>& fds) {
    platform::BlockDevices& devices = platform::blockDevices();
    std::vector<std::pair<uint64_t, uint32_t>> places;
    places.reserve(members.size());
    // Where the file system does not tell, the inode order stands.
    for (uint32_t at : members) {
        places.emplace_back(fds[at] ? devices.firstExtent(fds[at].get()).value_or(UINT64_MAX) : UINT64_MAX, at);
    }
    std::stable_sort(places.begin(), places.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t i = 0; i < places.size(); ++i) members[i] = places[i].second;
}

void ChecksumReaders::groupOf(uint32_t bucket, uint32_t pivot, std::vector<uint32_t>& matches) {
    matches.clear();
    uint8_t expected = kIdle;
    if (state_[bucket].compare_exchange_strong(expected, kBusy)) {
        readBucket(bucket, ownBuffer_.get());
    } else {
        std::unique_lock guard(lock_);
        bucketDone_.wait(guard, [&] { return state_[bucket].load(std::memory_order_acquire) >= kDone; });
    }
    // A bucket a stop cut short holds the groups of the pivots it got through.
    const std::vector<uint32_t>& groups = groups_[bucket];
    uint32_t& at = cursor_[bucket];
    if (at < groups.size() && groups[at] == pivot) {
        const uint32_t size = groups[at + 1];
        matches.assign(groups.begin() + at + 2, groups.begin() + at + 2 + size);
        at += 2 + size;
    }
}

}  // namespace mm
