#pragma once
// The holder behind each process-wide service accessor. The interfaces know no implementation: a program
// installs the host's factories at start (platform::installHostPlatform()), a test installs fakes. The
// host's service is made on first use; a test's replacement wins until it is withdrawn (nullptr brings the
// installed host's back). A service used when nothing was installed stops the program with its name.
#include <memory>
#include <mutex>

namespace mm::platform {

// Writes which service was missing and aborts: running on without it would only fail later, somewhere else.
[[noreturn]] void reportMissingService(const char* name);

template <class Service>
class ServiceSlot {
  public:
    using Factory = std::shared_ptr<Service> (*)();
    constexpr explicit ServiceSlot(const char* name, Factory fallback = nullptr)
        : name_(name), makeHost_(fallback) {}

    Service& get() { return *share(); }
    std::shared_ptr<Service> share() {
        std::lock_guard guard(lock_);
        if (!service_) {
            if (!makeHost_) reportMissingService(name_);
            service_ = makeHost_();
        }
        return service_;
    }
    void set(std::shared_ptr<Service> service) {
        std::lock_guard guard(lock_);
        service_ = std::move(service);
    }
    void installHost(Factory makeHost) {
        std::lock_guard guard(lock_);
        makeHost_ = makeHost;
    }

  private:
    const char* name_;
    Factory makeHost_;
    std::mutex lock_;
    std::shared_ptr<Service> service_;
};

}  // namespace mm::platform
