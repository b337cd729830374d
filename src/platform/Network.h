#pragma once
// One blocking web request (cache ignored). The body, or nullopt on time-out or any failure.
#include <chrono>
#include <memory>
#include <optional>
#include <string>

namespace mm::platform {

class Network {
  public:
    virtual ~Network() = default;
    virtual std::optional<std::string> fetch(const std::string& url, std::chrono::milliseconds timeout) = 0;
};

// The process-wide network: the host's unless a test installs another (nullptr restores the host's).
Network& network();
void setNetwork(std::shared_ptr<Network> net);
std::shared_ptr<Network> hostNetwork();

}  // namespace mm::platform
