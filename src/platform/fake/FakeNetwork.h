#pragma once
// A network with canned answers per address; an address without one fails like an unreachable server.
#include <map>
#include <mutex>

#include "platform/Network.h"
#include "platform/fake/ScopedFake.h"

namespace mm::platform {

class FakeNetwork final : public Network {
  public:
    struct Request {
        std::string url;
        std::chrono::milliseconds timeout;
    };

    // Makes `url` answer `body` from now on (nullopt: fail, as on a time-out).
    void answer(const std::string& url, std::optional<std::string> body) {
        std::lock_guard guard(lock_);
        answers_.insert_or_assign(url, std::move(body));
    }

    std::optional<std::string> fetch(const std::string& url, std::chrono::milliseconds timeout) override {
        std::lock_guard guard(lock_);
        requests_.push_back({url, timeout});
        auto it = answers_.find(url);
        return it == answers_.end() ? std::nullopt : it->second;
    }

    // Every request so far, in order.
    std::vector<Request> requests() const {
        std::lock_guard guard(lock_);
        return requests_;
    }

  private:
    mutable std::mutex lock_;
    std::map<std::string, std::optional<std::string>> answers_;
    std::vector<Request> requests_;
};

using ScopedFakeNetwork = ScopedFake<FakeNetwork, Network, setNetwork>;

}  // namespace mm::platform
