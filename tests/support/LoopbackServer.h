/*
 * One background thread does all the serving: it takes a connection, reads the request head,
 * records it, then replies and closes, or in Silent mode keeps the socket open. Clients are
 * handled one after another. The test's thread shares only the recorded requests, under `lock_`,
 * and the stop flag with it; the other members are settled before the thread starts.
 */
#pragma once
// A tiny HTTP server on 127.0.0.1 for network tests: it answers each path with its body (404 for other
// paths), or, silent, accepts connections and never answers (a server that has gone away).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace mm::testing {

class LoopbackServer {
  public:
    enum class Mode { Answer, Silent };

    explicit LoopbackServer(std::map<std::string, std::string> bodies, Mode mode = Mode::Answer)
        : bodies_(std::move(bodies)), mode_(mode) {
        // A proxy configured on the machine must not stand between the test and its own server.
        ::setenv("no_proxy", "127.0.0.1", 1);
        ::setenv("NO_PROXY", "127.0.0.1", 1);
        // The socket listens before the constructor returns, so a client may connect at once and
        // waits in the queue until the thread accepts it.
        listener_ = listenOnLoopback(&port_);
        thread_ = std::thread([this] { serve(); });
    }
    ~LoopbackServer() {
        // The order matters: the thread polls the listener until it has been joined, so the
        // descriptor is closed last.
        stop_ = true;
        thread_.join();
        ::close(listener_);
    }
    // The thread holds `this`, so the object must stay where it is.
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    std::string url(const std::string& path = "/") const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    // The request heads received so far.
    std::vector<std::string> requests() const {
        std::lock_guard guard(lock_);
        return requests_;
    }

    // A loopback address where nothing listens, so connecting is refused.
    static std::string refusedUrl(const std::string& path = "/") {
        // Listening for a moment gets a free port from the kernel; closing the socket leaves it
        // with no listener.
        int port = 0;
        ::close(listenOnLoopback(&port));
        return "http://127.0.0.1:" + std::to_string(port) + path;
    }

  private:
    static int listenOnLoopback(int* port) {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        // The port stays zero, which lets the kernel choose a free one; getsockname then tells
        // which.
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(fd, 16);
        socklen_t length = sizeof address;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
        *port = ntohs(address.sin_port);
        return fd;
    }

    // Takes what lies between the first two spaces: in "GET /a/b HTTP/1.1" they are at 3 and 8,
    // giving "/a/b". A query string stays part of the path; a malformed head counts as "/".
    static std::string requestPath(const std::string& head) {
        const auto start = head.find(' ');
        const auto end = head.find(' ', start + 1);
        if (start == std::string::npos || end == std::string::npos) return "/";
        return head.substr(start + 1, end - start - 1);
    }

    void serve() {
        std::vector<int> held;
        while (!stop_) {
            pollfd p{listener_, POLLIN, 0};
            // The short timeout lets the loop notice `stop_` when nobody connects.
            if (::poll(&p, 1, 20) <= 0) continue;
            const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0) continue;
            const std::string head = readHead(client);
            {
                // Recorded before the reply, so a client that has its answer finds its request in
                // requests().
                std::lock_guard guard(lock_);
                requests_.push_back(head);
            }
            if (mode_ == Mode::Silent) {
                // Closing it would tell the client that the connection ended; held open, it is
                // left waiting.
                held.push_back(client);
                continue;
            }
            const auto body = bodies_.find(requestPath(head));
            const std::string reply =
                body == bodies_.end()
                    ? std::string("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n")
                    : "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body->second.size()) +
                          "\r\nConnection: close\r\n\r\n" + body->second;
            [[maybe_unused]] auto n = ::write(client, reply.data(), reply.size());
            ::close(client);
        }
        for (int fd : held) ::close(fd);
    }

    std::string readHead(int client) {
        std::string head;
        char buffer[1024];
        // The blank line may be split between two reads, so the whole head is searched each time.
        // If the client closes or the server stops first, what has arrived is returned, possibly
        // nothing.
        while (head.find("\r\n\r\n") == std::string::npos && !stop_) {
            pollfd p{client, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            const ssize_t n = ::read(client, buffer, sizeof buffer);
            if (n <= 0) break;
            head.append(buffer, static_cast<size_t>(n));
        }
        return head;
    }

    std::map<std::string, std::string> bodies_;
    Mode mode_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    mutable std::mutex lock_;
    std::vector<std::string> requests_;
};

}  // namespace mm::testing
