/*
 * Logs inhibits and releases as lines of text and tracks live cookies in a set, all under one
 * lock. A cookie stays held until release is called with it.
 */
#pragma once
// An idle inhibitor that records what it was asked and holds its inhibits in memory.
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/Inhibit.h"

namespace mm::platform {

class FakeIdleInhibitor final : public IdleInhibitor {
  public:
    std::optional<uint32_t> inhibit(const std::string& application, const std::string& reason) override {
        std::lock_guard guard(lock_);
        // Logged before the refusal check, so refused requests appear in calls() too.
        calls_.push_back("inhibit " + application + " " + reason);
        if (refuse) return std::nullopt;
        // The first cookie is 1, and a refused request uses up no number.
        held_.insert(++lastCookie_);
        return lastCookie_;
    }
    bool release(uint32_t cookie) override {
        std::lock_guard guard(lock_);
        calls_.push_back("release " + std::to_string(cookie));
        // A second release of the same cookie finds nothing to erase and returns false.
        return held_.erase(cookie) == 1;
    }
    std::vector<std::string> calls() const {
        std::lock_guard guard(lock_);
        return calls_;
    }
    size_t heldCount() const {
        std::lock_guard guard(lock_);
        return held_.size();
    }

    bool refuse = false;

  private:
    mutable std::mutex lock_;
    std::vector<std::string> calls_;
    std::set<uint32_t> held_;
    uint32_t lastCookie_ = 0;
};

}  // namespace mm::platform
