#include "platform/Network.h"

#include "platform/ServiceSlot.h"

namespace mm::platform {

namespace {

// What a program that did not install the host's network sees: nothing answers.
class Offline final : public Network {
  public:
    std::optional<std::string> fetch(const std::string&, std::chrono::milliseconds, size_t,
                                     std::stop_token) override {
        return std::nullopt;
    }
};

std::shared_ptr<Network> offline() {
    return std::make_shared<Offline>();
}

constinit ServiceSlot<Network> gSlot("network", offline);

}  // namespace

Network& network() {
    return gSlot.get();
}
void setNetwork(std::shared_ptr<Network> instance) {
    gSlot.set(std::move(instance));
}

}  // namespace mm::platform
