#pragma once
// A tiny HTTP server on 127.0.0.1 for the update check: answers each path with its body, or (silent)
// accepts connections and never answers, like a server that has gone away.
#include <atomic>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace mm::app::testing {

class LoopbackServer {
  public:
    LoopbackServer(std::map<std::string, std::string> bodies, bool silent = false);
    ~LoopbackServer();
    std::string url(const std::string& path) const;

    // An address on which nothing listens (connections are refused).
    static std::string refusedUrl(const std::string& path);

  private:
    void serve();
    void answer(int connection);

    std::map<std::string, std::string> bodies_;
    bool silent_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::vector<int> held_;
    std::thread thread_;
};

}  // namespace mm::app::testing
