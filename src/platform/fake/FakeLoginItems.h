#pragma once
// A login-items list in memory: entries a test sets, inserts and removals recorded, changes announced
// when the test says.
#include <mutex>

#include "platform/LoginItems.h"
#include "platform/fake/ScopedFake.h"

namespace mm::platform {

class FakeLoginItems final : public LoginItems {
  public:
    std::optional<std::vector<LoginListEntry>> snapshot() override {
        std::lock_guard guard(lock_);
        if (unavailable) return std::nullopt;
        return entries;
    }
    bool insertLast(const std::string& path) override {
        std::lock_guard guard(lock_);
        inserted.push_back(path);
        entries.push_back({"inserted-" + std::to_string(inserted.size()), "file://" + path});
        return true;
    }
    bool remove(const LoginListEntry& entry) override {
        std::lock_guard guard(lock_);
        removed.push_back(entry.id);
        std::erase_if(entries, [&](const LoginListEntry& e) { return e.id == entry.id; });
        return true;
    }
    std::shared_ptr<void> observe(std::function<void()> changed) override {
        std::lock_guard guard(lock_);
        observer = std::move(changed);
        return std::make_shared<int>(0);
    }
    // Tells the observer, as the list would after a change.
    void announceChange() {
        std::function<void()> call;
        {
            std::lock_guard guard(lock_);
            call = observer;
        }
        if (call) call();
    }

    // Set and read by the test (under no other thread's feet: the screen reads through the methods).
    std::vector<LoginListEntry> entries;
    bool unavailable = false;
    std::vector<std::string> inserted;
    std::vector<std::string> removed;
    std::function<void()> observer;

  private:
    std::mutex lock_;
};

using ScopedFakeLoginItems = ScopedFake<FakeLoginItems, LoginItems, setLoginItems>;

}  // namespace mm::platform
