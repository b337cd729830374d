#pragma once
// Installs a fake service for the life of a test and brings the host's back afterwards.
#include <memory>

namespace mm::platform {

template <class Fake, class Service, void (*install)(std::shared_ptr<Service>)>
class ScopedFake {
  public:
    ScopedFake() : fake_(std::make_shared<Fake>()) { install(fake_); }
    ~ScopedFake() { install(nullptr); }
    ScopedFake(const ScopedFake&) = delete;
    ScopedFake& operator=(const ScopedFake&) = delete;

    Fake* operator->() { return fake_.get(); }
    Fake& get() { return *fake_; }
    std::shared_ptr<Fake> shared() const { return fake_; }

  private:
    std::shared_ptr<Fake> fake_;
};

}  // namespace mm::platform
