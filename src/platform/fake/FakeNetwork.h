#pragma once
// A network with canned answers per address; an address without one fails like an unreachable server.
// A hanging network answers nothing until the request is stopped.
#include <condition_variable>
#include <map>
#include <mutex>
#include <vector>

#include "platform/Network.h"
#include "platform/fake/ScopedFake.h"

namespace mm::platform {

class FakeNetwork final : public Network {
  public:
    struct Request {
        std::string url;
        std::chrono::milliseconds timeout;
        size_t maxBytes;
    };

    // Makes `url` answer `body` from now on (nullopt: fail, as on a time-out).
    void answer(const std::string& url, std::optional<std::string> body) {
        std::lock_guard guard(lock_);
        answers_.insert_or_assign(url, std::move(body));
    }
    // From now on every request waits until it is stopped, then fails.
    void hang() {
        std::lock_guard guard(lock_);
        hanging_ = true;
    }

    std::optional<std::string> fetch(const std::string& url, std::chrono::milliseconds timeout,
                                     size_t maxBytes, std::stop_token stop) override {
        std::unique_lock guard(lock_);
        requests_.push_back({url, timeout, maxBytes});
        changed_.notify_all();
        if (hanging_) {
            changed_.wait(guard, stop, [] { return false; });
            return std::nullopt;
        }
        auto it = answers_.find(url);
        if (it == answers_.end() || !it->second || it->second->size() > maxBytes) return std::nullopt;
        return it->second;
    }

    // Every request so far, in order.
    std::vector<Request> requests() const {
        std::lock_guard guard(lock_);
        return requests_;
    }
    // Waits until `count` requests have been made (a test's event, not a clock).
    void waitForRequests(size_t count) const {
        std::unique_lock guard(lock_);
        changed_.wait(guard, [&] { return requests_.size() >= count; });
    }

  private:
    mutable std::mutex lock_;
    mutable std::condition_variable_any changed_;
    std::map<std::string, std::optional<std::string>> answers_;
    std::vector<Request> requests_;
    bool hanging_ = false;
};

using ScopedFakeNetwork = ScopedFake<FakeNetwork, Network, setNetwork>;

}  // namespace mm::platform
