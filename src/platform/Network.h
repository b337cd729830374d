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

Network& network();
void setNetwork(std::shared_ptr<Network> net);

}  // namespace mm::platform
