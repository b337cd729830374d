#pragma once
// Sizes measured on demand: a screen asks for the size of a row when it is first shown, a job of its own
// measures the requests in order, and each size is delivered to the receiver on the main queue.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <utility>

#include "core/common/Dispatch.h"
#include "core/common/Job.h"
#include "core/uninstall/AMAppItem.h"

namespace mm {

class SizeRequests {
  public:
    using Delivery = std::function<void(const AMAppItemRef& item, const std::string& size)>;

    SizeRequests(const dispatch::Receiver& receiver, Delivery measured);
    // Stops after the size being measured; requests not started are dropped.
    ~SizeRequests();
    SizeRequests(const SizeRequests&) = delete;
    SizeRequests& operator=(const SizeRequests&) = delete;

    // Called on the main thread.
    void request(const AMAppItemRef& item);
    // Drops the requests not started yet (their rows went away).
    void dropPending();

  private:
    void run(std::stop_token stop);

    dispatch::Receiver::Token receiver_;
    Delivery measured_;
    std::mutex lock_;
    std::condition_variable_any wake_;
    std::deque<std::pair<AMAppItemRef, std::string>> pending_;  // the record and its path
    Job job_;                                                   // last: stopped first
};

}  // namespace mm
