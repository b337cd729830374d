// The walk itself. One or more threads share a last-in-first-out stack of work, so the walk stays
// depth-first and its stack small: "enter" items (a folder the visitor let in, opened relative to its
// parent's descriptor and checked before it is read) and "visit" items (a part of a wide folder's listing,
// so several threads read the status of its entries; the visits themselves are made one part at a time).
// Parts of listings are taken before any folder is entered, so a wide folder is not held open while the
// walk goes deep elsewhere.
//
// A folder keeps its descriptor while it still has folders to enter (a folder with none, most of them, is
// never on the walk's list of descriptors); past the walk's budget of open descriptors the least recently
// used one is given up, and that folder is opened again, name by name from
// its nearest open ancestor and checked against what was entered, when one of its folders is entered (the
// folders opened on the way keep their descriptors, so a deep tree is not climbed again for every one). A folder is done
// (folderDone) when its listing has been visited and every folder entered below it is done; then it is
// forgotten, so a walk holds only the folders still being worked on.
//
// A walk that finds itself reading from the disk rather than from memory (at one folder after another, not
// at a few the page cache gave up) takes more threads than it was asked for: each of them mostly waits for
// its folder or its status to come from the disk, and the more requests wait at once, the sooner the disk
// answers them all. The visitor is still called by at most `threads` of them at once, each holding a turn
// (WalkFolder::worker) while it calls and none while it waits on the disk; and the status of a listing's
// entries is read in the order of their inode numbers, which is roughly their order on the disk.
//
// The status of an entered folder is read only where the policy needs it. Keeping kernel views out needs it
// only where something is mounted below the root, which the mount table tells once, as the walk starts.
#include "platform/linux/LinuxWalk.h"

#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/linux/EntryStatus.h"
#include "platform/linux/MountInfo.h"

namespace mm::platform {

namespace {

// Entries whose status one thread reads before the rest of a listing is shared out.
constexpr size_t kPartEntries = 2048;
// Folders a walk reads on its own before it takes more threads: most walks are of small trees, which are
// over before a thread would have started.
constexpr size_t kFoldersAlone = 24;
// Folders a thread lists between two looks at whether it had to wait for the disk, and the looks in a row
// that must find it did before the walk counts as one from the disk: a tree in memory but for a few blocks
// the page cache gave up is still walked as one in memory.
constexpr unsigned kFoldersBetweenLooks = 16;
constexpr unsigned kDiskLooksInARow = 3;

using SharedFd = std::shared_ptr<UniqueFd>;

std::string joined(const std::string& folder, std::string_view name) {
    std::string path;
    path.reserve(folder.size() + 1 + name.size());
    path = folder;
    if (path.empty() || path.back() != '/') path.push_back('/');
    path.append(name);
    return path;
}

// Descriptors the folders of one walk may hold while they wait for their subfolders to be entered.
size_t descriptorBudget() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) return 64;
    return std::clamp<size_t>(limit.rlim_cur / 8, 16, 1024);
}

struct Folder {
    Folder* parent = nullptr;
    std::string path;
    std::string name;  // inside the parent
    bool throughLink = false;
    EntryStat stat;
    void* cookie = nullptr;
    unsigned depth = 0;
    size_t entries = 0;
    bool complete = true;  // the listing was read to its end (else `error`)
    bool hasStatus = true;  // `stat` was read from the open folder (else it is what the listing said)
    int error = 0;

    // Guarded by the walk's lock.
    SharedFd fd;
    size_t waiting = 0;   // folders let in below it that are not taken to be entered yet
    bool listed = false;  // every part of its listing was visited
    bool letIn = false;   // a folder below it was let in (read without the lock once its listing is visited)
    Folder* older = nullptr;  // the folders holding a descriptor, least recently used first
    Folder* newer = nullptr;

    // The listing itself (1) and every folder entered below it that is not done.
    std::atomic<size_t> pending{1};
    std::atomic<size_t> partsLeft{1};
    std::mutex visiting;  // one part of the listing is visited at a time
};

struct Work {
    Folder* folder = nullptr;  // enter: the parent; visit: the folder whose listing it is
    // A folder to enter.
    std::string name;
    EntryStat listed;
    void* cookie = nullptr;
    bool throughLink = false;
    // A part of a listing to visit.
    std::shared_ptr<const Listing> listing;
    SharedFd fd;  // the folder's, or for a folder to enter its parent's when that was open as it was taken
    size_t begin = 0;
    size_t end = 0;

    bool isPart() const { return listing != nullptr; }
};

// Threads a walk may take while it reads from the disk, for `threads` visiting at once.
unsigned diskThreads(unsigned threads) {
    return threads > 1 ? std::clamp(4 * threads, 16u, 64u) : 1;
}

// Bytes this thread has had read from a device so far (in 512-byte blocks).
uint64_t blocksReadByThisThread() {
    rusage usage{};
    return ::getrusage(RUSAGE_THREAD, &usage) == 0 ? static_cast<uint64_t>(usage.ru_inblock) : 0;
}

// The right to call the visitor: as many turns as the walk was asked for threads, each with its number.
// Each turn has a cache line of its own, and a thread that gives one back only touches the count others
// wait on when one does.
class Turns {
  public:
    explicit Turns(unsigned count) : turns_(count) {}

    // Waits for a free turn, the one last held by the caller if it is free.
    unsigned take(unsigned hint) {
        for (;;) {
            if (auto turn = tryTake(hint)) return *turn;
            waiting_.fetch_add(1);
            const unsigned given = given_.load();
            if (auto turn = tryTake(hint)) {
                waiting_.fetch_sub(1);
                return *turn;
            }
            given_.wait(given);
            waiting_.fetch_sub(1);
        }
    }
    void give(unsigned turn) {
        turns_[turn].taken.store(false);
        if (waiting_.load() == 0) return;
        given_.fetch_add(1);
        given_.notify_all();
    }

  private:
    std::optional<unsigned> tryTake(unsigned hint) {
        for (unsigned k = 0; k < turns_.size(); ++k) {
            const unsigned turn = (hint + k) % turns_.size();
            auto& taken = turns_[turn].taken;
            if (!taken.load(std::memory_order_relaxed) && !taken.exchange(true)) return turn;
        }
        return std::nullopt;
    }

    struct alignas(64) Turn {
        std::atomic<bool> taken{false};
    };
    std::vector<Turn> turns_;
    alignas(64) std::atomic<unsigned> waiting_{0};
    std::atomic<unsigned> given_{0};  // turns given back while some thread waited
};

// What one thread keeps between the folders it reads (on cache lines no other thread writes).
struct alignas(64) Scratch {
    Listing listing;
    std::vector<EntryStat> stats;
    std::vector<uint8_t> shown;   // the entry is still there and is visited
    std::vector<uint8_t> linked;  // through a followed link
    std::vector<uint32_t> order;  // in which the entries' status is read
    std::vector<Work> enter;
    int turn = -1;  // held while the thread calls the visitor
    unsigned lastTurn = 0;
    unsigned listedHere = 0;
    uint64_t blocksRead = 0;  // at the thread's last look
    unsigned diskLooks = 0;   // looks in a row that found the thread had waited for the disk
};

class Walk {
  public:
    Walk(const DirectoryReader& reader, const WalkPolicy& policy, WalkVisitor& visitor, std::stop_token stop,
         const WalkTuning& tuning)
        : reader_(reader), policy_(policy), visitor_(visitor), stop_(std::move(stop)),
          threads_(policy.threads ? policy.threads : availableProcessors()), diskThreads_(diskThreads(threads_)),
          budget_(descriptorBudget()), onDisk_(tuning.readingDisk), turns_(threads_) {}

    WalkResult run(const std::string& rootPath, void* rootCookie) {
        WalkResult result;
        UniqueFd fd = reader_.openFolder(rootPath, policy_.followRootLink);
        if (!fd) {
            result.error = errno;
            return result;
        }
        auto stat = reader_.statOpen(fd.get());
        if (!stat) {
            result.error = errno;
            return result;
        }
        result.rootEntered = true;
        rootIsKernelView_ = reader_.isKernelView(fd.get());
        needStatus_ = needsFolderStatus(fd.get());
        root_ = std::make_unique<Folder>();
        root_->path = rootPath;
        root_->stat = *stat;
        root_->cookie = rootCookie;
        root_->fd = std::make_shared<UniqueFd>(std::move(fd));

        std::stop_callback wake(stop_, [this] {
            std::lock_guard guard(lock_);
            changed_.notify_all();
        });
        scratch_.resize(diskThreads_);
        scratch_[0].blocksRead = blocksReadByThisThread();
        list(*root_, root_->fd, scratch_[0]);
        endTurn(scratch_[0]);
        work(scratch_[0], true);
        std::vector<std::jthread> helpers;
        {
            std::lock_guard guard(lock_);
            helpers.swap(helpers_);
        }
        helpers.clear();  // joins
        result.stopped = stop_.stop_requested() && !rootDone_;
        return result;
    }

  private:
    bool stopped() const { return stop_.stop_requested(); }

    // Whether every folder entered has its status read: when the policy asks for it, or needs it to keep
    // the walk on one mount or out of links' loops and kernel views. A kernel view is a mount of its own,
    // so a walk that follows no links and finds nothing mounted below its root when it starts need not look.
    bool needsFolderStatus(int rootFd) const {
        if (policy_.folderStatus || policy_.statFolders || policy_.followLinks || policy_.oneFileSystem) return true;
        return !policy_.enterKernelViews && !rootIsKernelView_ && mountedBelow(rootFd);
    }

    // `busy`: the thread comes from work of its own (the root's listing).
    void work(Scratch& scratch, bool busy) {
        Work item;
        bool tookOne = busy;
        while (take(item, tookOne)) {
            tookOne = true;
            if (item.isPart()) {
                visitPart(*item.folder, *item.listing, item.begin, item.end, item.fd, scratch);
            } else {
                enter(item, scratch);
            }
            endTurn(scratch);
            item = Work{};  // drops descriptors outside the lock
        }
    }

    // The calling thread's turn to call the visitor, taken when it has none. Taken only once the work of an
    // item no longer waits on the disk, and given back after it.
    unsigned turn(Scratch& scratch) {
        if (scratch.turn < 0) scratch.turn = static_cast<int>(turns_.take(scratch.lastTurn));
        return static_cast<unsigned>(scratch.turn);
    }
    void endTurn(Scratch& scratch) {
        if (scratch.turn < 0) return;
        scratch.lastTurn = static_cast<unsigned>(scratch.turn);
        turns_.give(scratch.lastTurn);
        scratch.turn = -1;
    }

    // Whether the thread had to wait for the disk since its last look; once one did at every one of
    // several looks in a row, the walk takes more threads and reads status in inode order.
    void lookForDisk(Scratch& scratch) {
        if (onDisk_.load(std::memory_order_relaxed) || ++scratch.listedHere % kFoldersBetweenLooks != 0) return;
        const uint64_t blocks = blocksReadByThisThread();
        scratch.diskLooks = blocks > scratch.blocksRead ? scratch.diskLooks + 1 : 0;
        scratch.blocksRead = blocks;
        if (scratch.diskLooks >= kDiskLooksInARow) onDisk_.store(true, std::memory_order_relaxed);
    }

    bool take(Work& item, bool finishedOne) {
        std::unique_lock guard(lock_);
        if (finishedOne) --busy_;
        ++idle_;
        changed_.wait(guard, [&] { return !parts_.empty() || !folders_.empty() || busy_ == 0; });
        --idle_;
        auto& from = !parts_.empty() ? parts_ : folders_;
        if (from.empty()) {
            changed_.notify_all();
            return false;
        }
        item = std::move(from.back());
        from.pop_back();
        ++busy_;
        if (!item.isPart()) item.fd = takeParentFd(*item.folder);
        return true;
    }

    // A folder below `parent` is taken to be entered: the parent's descriptor, if it still has one, which it
    // gives up when this was the last folder it waited for. Under lock_.
    SharedFd takeParentFd(Folder& parent) {
        --parent.waiting;
        if (!parent.fd) return nullptr;
        SharedFd fd = parent.fd;
        if (parent.listed && parent.waiting == 0) {
            dropFd(parent);
        } else {
            touch(parent);
        }
        return fd;
    }

    // Wakes as many waiting threads as there are new items for (waking all for one item would have them
    // all find nothing but the one).
    void wake(unsigned idle, size_t items) {
        if (idle == 0) return;
        if (items == 1 || idle == 1) {
            changed_.notify_one();
        } else {
            changed_.notify_all();
        }
    }

    // Starts one more thread when work waits that no idle thread will take. Under lock_.
    void moreHands() {
        const unsigned most = onDisk_.load(std::memory_order_relaxed) ? diskThreads_ : threads_;
        if (started_ + 1 >= most || idle_ > 0 || parts_.size() + folders_.size() < 2) return;
        if (listedFolders_.load(std::memory_order_relaxed) < kFoldersAlone && parts_.empty()) return;
        try {
            Scratch& scratch = scratch_[++started_];
            helpers_.emplace_back([this, &scratch] { work(scratch, false); });
        } catch (const std::system_error&) {
            started_ = diskThreads_;  // no more threads to be had: those started do the walk
        }
    }

    // Reads a folder just entered (its descriptor open) and visits its listing, or the first part of it.
    void list(Folder& folder, const SharedFd& fd, Scratch& scratch) {
        listedFolders_.fetch_add(1, std::memory_order_relaxed);
        const size_t count = [&] {
            if (stopped()) return size_t{0};
            scratch.listing.clear();
            folder.complete = reader_.readFolder(fd->get(), scratch.listing);
            folder.error = folder.complete ? 0 : errno;
            return scratch.listing.entries.size();
        }();
        lookForDisk(scratch);
        folder.entries = count;
        const size_t parts = threads_ > 1 ? std::max<size_t>(1, (count + kPartEntries - 1) / kPartEntries) : 1;
        if (parts == 1) {
            visitPart(folder, scratch.listing, 0, count, fd, scratch);
            return;
        }
        auto shared = std::make_shared<Listing>(std::move(scratch.listing));
        scratch.listing = Listing{};
        folder.partsLeft.store(parts, std::memory_order_relaxed);
        unsigned idle;
        {
            std::lock_guard guard(lock_);
            for (size_t p = parts - 1; p >= 1; --p) {
                Work part;
                part.folder = &folder;
                part.listing = shared;
                part.fd = fd;
                part.begin = p * kPartEntries;
                part.end = std::min(count, (p + 1) * kPartEntries);
                parts_.push_back(std::move(part));
            }
            moreHands();
            idle = idle_;
        }
        wake(idle, parts - 1);
        visitPart(folder, *shared, 0, kPartEntries, fd, scratch);
    }

    // A walk on one thread from memory reads each entry's status just before its visit. Otherwise a part's
    // status is all read before the thread takes its turn to visit it, from the disk in inode order.
    void visitPart(Folder& folder, const Listing& listing, size_t begin, size_t end, const SharedFd& fd,
                   Scratch& scratch) {
        const bool statusFirst = threads_ > 1 || onDisk_.load(std::memory_order_relaxed);
        if (statusFirst) statEntries(fd->get(), listing, begin, end, scratch);
        scratch.enter.clear();
        const unsigned worker = turn(scratch);
        {
            std::lock_guard visiting(folder.visiting);
            const WalkFolder in{folder.path, fd->get(), folder.stat, folder.cookie, folder.depth, folder.entries,
                                worker};
            EntryStat own;
            for (size_t i = begin; i < end && !stopped(); ++i) {
                const auto& e = listing.entries[i];
                const EntryStat* st = &own;
                bool throughLink = false;
                if (!statusFirst) {
                    if (!statEntry(fd->get(), listing, e, own, throughLink)) continue;
                } else {
                    if (!scratch.shown[i - begin]) continue;
                    st = &scratch.stats[i - begin];
                    throughLink = scratch.linked[i - begin];
                }
                const Descend answer = visitor_.visit(in, WalkEntry{listing.name(e), *st, throughLink, static_cast<uint32_t>(i)});
                if (!answer.enter || st->kind != EntryKind::Folder) continue;
                Work child;
                child.folder = &folder;
                child.name = listing.name(e);
                child.listed = *st;
                child.cookie = answer.cookie;
                child.throughLink = throughLink;
                scratch.enter.push_back(std::move(child));
            }
        }
        if (!scratch.enter.empty()) {
            folder.pending.fetch_add(scratch.enter.size(), std::memory_order_relaxed);
            unsigned idle;
            {
                std::lock_guard guard(lock_);
                folder.waiting += scratch.enter.size();
                folder.letIn = true;
                if (!folder.fd) hold(folder, fd);
                // The first listed is entered first.
                for (auto it = scratch.enter.rbegin(); it != scratch.enter.rend(); ++it)
                    folders_.push_back(std::move(*it));
                moreHands();
                idle = idle_;
            }
            wake(idle, scratch.enter.size());
        }
        if (folder.partsLeft.fetch_sub(1, std::memory_order_acq_rel) == 1) listed(folder, fd->get(), scratch);
    }

    void statEntries(int fd, const Listing& listing, size_t begin, size_t end, Scratch& scratch) {
        const size_t n = end - begin;
        scratch.stats.resize(n);
        scratch.shown.assign(n, 0);
        scratch.linked.assign(n, 0);
        scratch.order.resize(n);
        for (size_t k = 0; k < n; ++k) scratch.order[k] = static_cast<uint32_t>(k);
        if (onDisk_.load(std::memory_order_relaxed)) {
            std::sort(scratch.order.begin(), scratch.order.end(), [&](uint32_t a, uint32_t b) {
                return listing.entries[begin + a].inode < listing.entries[begin + b].inode;
            });
        }
        for (size_t i = 0; i < n && !stopped(); ++i) {
            const size_t k = scratch.order[i];
            bool throughLink = false;
            scratch.shown[k] = statEntry(fd, listing, listing.entries[begin + k], scratch.stats[k], throughLink);
            scratch.linked[k] = throughLink;
        }
    }

    // The status of a listed entry, of its target for a link to a folder the policy follows
    // (`throughLink`); false when it is gone since it was listed.
    bool statEntry(int fd, const Listing& listing, const Listing::Entry& e, EntryStat& st, bool& throughLink) const {
        const char* name = listing.cName(e);
        if (policy_.statFolders || e.kind != EntryKind::Folder) {
            const bool read = policy_.entryMountsAndBirth ? statxAt(fd, name, AT_SYMLINK_NOFOLLOW, st)
                                                          : fstatAt(fd, name, AT_SYMLINK_NOFOLLOW, st);
            if (!read) return false;
        } else {
            st = EntryStat{};
            st.kind = EntryKind::Folder;
            st.inode = e.inode;
        }
        if (st.kind == EntryKind::Link && policy_.followLinks) {
            EntryStat target;
            if (statxAt(fd, name, 0, target) && target.kind == EntryKind::Folder) {
                st = target;
                throughLink = true;
            }
        }
        return true;
    }

    // Every entry of the folder was visited.
    void listed(Folder& folder, int fd, Scratch& scratch) {
        const WalkFolder in{folder.path, fd, folder.stat, folder.cookie, folder.depth, folder.entries,
                            turn(scratch)};
        if (!stopped()) {
            if (!folder.complete) visitor_.readBrokenOff(in, folder.error);
            visitor_.folderListed(in);
        }
        if (folder.letIn) {
            std::lock_guard guard(lock_);
            folder.listed = true;
            if (folder.fd && folder.waiting == 0) dropFd(folder);
        }
        release(&folder, scratch);
    }

    void enter(Work& item, Scratch& scratch) {
        Folder& parent = *item.folder;
        if (stopped()) {
            release(&parent, scratch);
            return;
        }
        std::string path = joined(parent.path, item.name);
        SharedFd parentFd = item.fd ? std::move(item.fd) : reopened(parent);
        if (!parentFd) {
            const int error = errno;
            turn(scratch);
            visitor_.unreadable(path, error, item.cookie);
            release(&parent, scratch);
            return;
        }
        const int flags = item.throughLink ? (kFolderFlags & ~O_NOFOLLOW) : kFolderFlags;
        UniqueFd fd(::openat(parentFd->get(), item.name.c_str(), flags));
        parentFd.reset();
        std::optional<EntryStat> stat;
        if (fd) stat = needStatus_ || item.throughLink ? reader_.statOpen(fd.get()) : item.listed;
        if (!fd || !stat) {
            const int error = errno;
            turn(scratch);
            visitor_.unreadable(path, error, item.cookie);
            release(&parent, scratch);
            return;
        }
        if (auto why = keptOut(parent, item, fd.get(), *stat)) {
            turn(scratch);
            visitor_.notEntered(path, *why, item.cookie);
            release(&parent, scratch);
            return;
        }
        auto* folder = new Folder;
        folder->parent = &parent;
        folder->path = std::move(path);
        folder->name = std::move(item.name);
        folder->throughLink = item.throughLink;
        folder->stat = *stat;
        folder->hasStatus = needStatus_ || item.throughLink;
        folder->cookie = item.cookie;
        folder->depth = parent.depth + 1;
        list(*folder, std::make_shared<UniqueFd>(std::move(fd)), scratch);
    }

    std::optional<NotEntered> keptOut(const Folder& parent, const Work& item, int fd, const EntryStat& stat) const {
        // Without folder status the listing's inode numbers are not compared: some file systems (overlays)
        // list other numbers than they report; the entry was still opened without following a link.
        if (policy_.statFolders && !stat.sameFile(item.listed)) return NotEntered::Changed;
        if (policy_.oneFileSystem && (stat.device != root_->stat.device ||
                                      (root_->stat.mountId && stat.mountId != root_->stat.mountId)))
            return NotEntered::OtherMount;
        // A kernel view is always a mount of its own, so only a change of device needs a look.
        if (!policy_.enterKernelViews && needStatus_ && stat.device != parent.stat.device && !rootIsKernelView_ &&
            reader_.isKernelView(fd))
            return NotEntered::KernelView;
        if (item.throughLink) {
            for (const Folder* f = &parent; f; f = f->parent)
                if (f->stat.sameFile(stat)) return NotEntered::Loop;
        }
        return std::nullopt;
    }

    // A folder that gave its descriptor up, one of whose subfolders is being entered, opened again name by
    // name from its nearest open ancestor. Invalid, errno set, when it cannot be reached as it was.
    SharedFd reopened(Folder& folder) {
        std::vector<Folder*> chain;
        SharedFd base;
        {
            std::lock_guard guard(lock_);
            Folder* f = &folder;
            for (; !f->fd; f = f->parent) chain.push_back(f);  // the root keeps its descriptor
            base = f->fd;
        }
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            const Folder& f = **it;
            const int flags = f.throughLink ? (kFolderFlags & ~O_NOFOLLOW) : kFolderFlags;
            UniqueFd fd(::openat(base->get(), f.name.c_str(), flags));
            if (!fd) return nullptr;
            auto stat = reader_.statOpen(fd.get());
            if (!stat || !stat->sameFile(f.stat)) {
                errno = ESTALE;
                return nullptr;
            }
            base = std::make_shared<UniqueFd>(std::move(fd));
            std::lock_guard guard(lock_);
            if (!(*it)->fd && (*it)->waiting > 0) hold(**it, base);
        }
        return base;
    }

    // The descriptor list, under lock_. The root is not on it: it keeps its descriptor to the end.
    void hold(Folder& folder, SharedFd fd) {
        folder.fd = std::move(fd);
        folder.older = newest_;
        folder.newer = nullptr;
        (newest_ ? newest_->newer : oldest_) = &folder;
        newest_ = &folder;
        if (++open_ > budget_) {
            Folder& given = *oldest_;
            // It is checked against its status when opened again.
            if (!given.hasStatus) {
                if (auto stat = reader_.statOpen(given.fd->get())) given.stat = *stat;
                given.hasStatus = true;
            }
            dropFd(given);
        }
    }

    void touch(Folder& folder) {
        if (&folder == root_.get() || &folder == newest_) return;
        SharedFd fd = std::move(folder.fd);
        dropFd(folder);
        hold(folder, std::move(fd));
    }

    void dropFd(Folder& folder) {
        if (&folder == root_.get()) return;
        folder.fd.reset();
        (folder.older ? folder.older->newer : oldest_) = folder.newer;
        (folder.newer ? folder.newer->older : newest_) = folder.older;
        folder.older = folder.newer = nullptr;
        --open_;
    }

    // One piece of a folder's outstanding work is over; a folder with none left is done, and so may be
    // its parent in turn.
    void release(Folder* folder, Scratch& scratch) {
        while (folder && folder->pending.fetch_sub(1, std::memory_order_acq_rel) == 1) {
            const bool told = !stopped();
            if (told)
                visitor_.folderDone({folder->path, -1, folder->stat, folder->cookie, folder->depth, folder->entries,
                                     turn(scratch)});
            Folder* parent = folder->parent;
            if (folder == root_.get()) {
                rootDone_ = told;
            } else {
                // Given up by now (the last of its folders was taken, or it had none), so the lock is
                // taken only in case.
                if (folder->fd) {
                    std::lock_guard guard(lock_);
                    dropFd(*folder);
                }
                delete folder;
            }
            folder = parent;
        }
    }

    const DirectoryReader& reader_;
    const WalkPolicy& policy_;
    WalkVisitor& visitor_;
    std::stop_token stop_;
    bool needStatus_ = true;
    const unsigned threads_;
    const unsigned diskThreads_;
    const size_t budget_;
    std::atomic<bool> onDisk_;  // a thread of the walk had to wait for the disk
    std::unique_ptr<Folder> root_;
    bool rootIsKernelView_ = false;
    std::atomic<bool> rootDone_{false};
    std::vector<Scratch> scratch_;  // one per thread it may take, made before any starts

    // What the threads write all the time has cache lines of its own, away from what they only read.
    alignas(64) Turns turns_;

    alignas(64) std::mutex lock_;
    std::condition_variable changed_;
    std::vector<Work> parts_;    // taken first
    std::vector<Work> folders_;  // then these
    unsigned busy_ = 1;          // the calling thread, listing the root
    unsigned idle_ = 0;          // threads waiting for work
    unsigned started_ = 0;       // threads started besides the calling one
    std::vector<std::jthread> helpers_;
    size_t open_ = 0;            // descriptors held by folders below the root
    Folder* oldest_ = nullptr;
    Folder* newest_ = nullptr;

    alignas(64) std::atomic<size_t> listedFolders_{0};
};

}  // namespace

WalkResult walkTree(const DirectoryReader& reader, const std::string& root, const WalkPolicy& policy,
                    WalkVisitor& visitor, std::stop_token stop, void* rootCookie, const WalkTuning& tuning) {
    return Walk(reader, policy, visitor, std::move(stop), tuning).run(root, rootCookie);
}

}  // namespace mm::platform
