#pragma once
// The holder behind each process-wide service accessor: the host's implementation made on first use,
// replaceable by tests (nullptr brings the host's back).
#include <memory>
#include <mutex>

namespace mm::platform {

template <class Service>
class ServiceSlot {
  public:
    using Factory = std::shared_ptr<Service> (*)();
    constexpr explicit ServiceSlot(Factory makeHost) : makeHost_(makeHost) {}

    Service& get() {
        std::lock_guard guard(lock_);
        if (!service_) service_ = makeHost_();
        return *service_;
    }
    void set(std::shared_ptr<Service> service) {
        std::lock_guard guard(lock_);
        service_ = std::move(service);
    }

  private:
    Factory makeHost_;
    std::mutex lock_;
    std::shared_ptr<Service> service_;
};

}  // namespace mm::platform
