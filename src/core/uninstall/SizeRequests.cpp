/*
 * A queue between the main thread and one measuring job: request adds a record with its path, run
 * takes the oldest, measures it and posts the size back. The lock guards only the queue.
 */
#include "core/uninstall/SizeRequests.h"

#include "core/uninstall/RelatedAppFilesScanner.h"

namespace mm {

SizeRequests::SizeRequests(const dispatch::Receiver& receiver, Delivery measured)
    : receiver_(receiver.token()), measured_(std::move(measured)) {
    // Started in the body, once the lock, the condition and the queue that run uses exist.
    job_.start([this](std::stop_token stop) { run(stop); });
}

SizeRequests::~SizeRequests() {
    job_.stop();
}

void SizeRequests::request(const AMAppItemRef& item) {
    {
        std::lock_guard guard(lock_);
        // The path is copied here so the job need not read the record.
        pending_.emplace_back(item, item->path);
    }
    wake_.notify_one();
}

void SizeRequests::dropPending() {
    std::lock_guard guard(lock_);
    pending_.clear();
}

void SizeRequests::run(std::stop_token stop) {
    for (;;) {
        std::pair<AMAppItemRef, std::string> next;
        {
            std::unique_lock guard(lock_);
            if (!wake_.wait(guard, stop, [&] { return !pending_.empty(); })) return;
            next = std::move(pending_.front());
            pending_.pop_front();
        }
        // Measured with the lock released, so request and dropPending do not wait for a folder
        // walk.
        const std::string size = RelatedAppFilesScanner::getFileSizeItem(next.second);
        dispatch::main(receiver_,
                       [measured = measured_, item = std::move(next.first), size] { measured(item, size); });
    }
}

}  // namespace mm
