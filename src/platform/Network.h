#pragma once
// One blocking web request (cache ignored). The body, or nullopt on time-out, on a body longer than
// asked for, on a stop request or any other failure.
#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>

namespace mm::platform {

class Network {
  public:
    virtual ~Network() = default;
    // Reads no more than `maxBytes` of the body: a longer one fails the request. A stop request ends it
    // at once (the caller is going away).
    virtual std::optional<std::string> fetch(const std::string& url, std::chrono::milliseconds timeout,
                                             size_t maxBytes, std::stop_token stop) = 0;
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
