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

// The process-wide network. Offline (every request fails) until a program installs the host's: only
// the application goes online, so only it links the web client (mm_platform_network).
Network& network();
void setNetwork(std::shared_ptr<Network> net);  // nullptr: offline again
std::shared_ptr<Network> hostNetwork();
inline void installHostNetwork() {
    setNetwork(hostNetwork());
}

}  // namespace mm::platform
