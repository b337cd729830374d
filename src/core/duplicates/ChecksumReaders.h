#pragma once
// Reads the files that share their size with another (a size bucket) and decides their groups, a bucket at
// a time, on threads of their own while the search thread takes the groups in list order.
//
// Within a bucket every member is opened once: its head is read, and from the same descriptor, continuing
// the head's checksum, the rest of it when it must be known whole, that is when another member has the
// same head, or when the file is a pivot with files of its size still left. Pivots are taken in list order
// as the search takes them, so the groups are what comparing pivot after pivot gives.
//
// Buckets of large files are read first, largest first; the others in the order of their files' inode
// numbers, which is roughly their order on the disk, so a cold disk is not sought back and forth. Within
// a bucket the heads are read in inode order too; on a disk that seeks in the order of the files' data on
// the device where the file system tells it (while the disk is being read: once a bucket was found in
// memory whole, asking costs more than it saves), and at most two readers wait on the disk at once. Heads
// are announced to the system before they are read only while the buckets come from the disk.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <stop_token>
#include <thread>
#include <vector>

#include "core/duplicates/Algorithm.h"
#include "core/duplicates/ListedFiles.h"
#include "core/duplicates/ListedOpener.h"

namespace mm {

class ChecksumReaders {
  public:
    // `members`: the files of every bucket, bucket after bucket, each bucket in list order; bucket b is
    // members[starts[b]] to members[starts[b + 1]]. With `threads` 0 every bucket is read when asked for.
    // `seekingDisk`: the files are on a disk that turns.
    ChecksumReaders(ListedFiles& files, std::vector<uint32_t> members, std::vector<uint32_t> starts,
                    std::stop_token stop, ReadObserver* observer, unsigned threads, bool seekingDisk = false);
    ~ChecksumReaders();
    ChecksumReaders(const ChecksumReaders&) = delete;
    ChecksumReaders& operator=(const ChecksumReaders&) = delete;

    // The groups of bucket `bucket` led by `pivot`, as the matches in list order (empty: none). Reads the
    // bucket here unless a thread has it, then waits for that thread.
    void groupOf(uint32_t bucket, uint32_t pivot, std::vector<uint32_t>& matches);

    // Readers for `files` files of `bytes` bytes in all on this machine: one per processor the search may
    // run on, within bounds, and none where starting them costs more than the reading (a small tree).
    static unsigned threadCount(size_t files, uint64_t bytes);

  private:
    enum State : uint8_t { kIdle, kBusy, kDone, kStopped };
    void work();
    void readBucket(uint32_t bucket, char* buffer);
    void finish(uint32_t bucket, State state);
    // The members of a bucket (0 to count - 1) in inode order.
    std::vector<uint32_t> headOrder(uint32_t first, size_t count) const;
    // Puts the members in the order of their data on the device (those it does not tell of keep theirs).
    static void alongTheDisk(std::vector<uint32_t>& members, const std::vector<platform::UniqueFd>& fds);

    ListedFiles& files_;
    std::vector<uint32_t> members_;
    std::vector<uint32_t> starts_;
    std::stop_token stop_;
    ReadObserver* observer_;
    std::unique_ptr<std::atomic<uint8_t>[]> state_;
    // Per bucket: its groups as [pivot, count, matches...], and the next one the search has not taken.
    std::vector<std::vector<uint32_t>> groups_;
    std::vector<uint32_t> cursor_;
    std::vector<uint32_t> priority_;
    std::atomic<size_t> nextInPriority_{0};
    std::unique_ptr<char[]> ownBuffer_;
    bool seeking_;
    std::unique_ptr<content::DiskGate> gate_;  // streams held back only on a disk that seeks
    std::atomic<bool> diskRead_{true};          // the last bucket read went to the disk

    std::mutex lock_;
    std::condition_variable bucketDone_;
    std::vector<std::jthread> threads_;
};

}  // namespace mm
