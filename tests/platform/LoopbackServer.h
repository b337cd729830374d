/*
 * Runs a small HTTP server on a thread of its own for the lifetime of one object. The constructor
 * opens the socket and starts the thread, which takes one connection at a time, stores the request
 * head under a lock and then replies or keeps the connection open. The destructor sets a flag that
 * the thread checks between short waits, joins it and closes the socket.
 */
#pragma once
// A tiny HTTP server on 127.0.0.1 for network tests: it answers every request with a fixed body, or
// accepts connections and never answers (to test time-outs).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace mm::testing {

class LoopbackServer {
  public:
    enum class Mode { Answer, Silent };

    LoopbackServer(Mode mode, std::string body) : mode_(mode), body_(std::move(body)) {
        // A proxy configured on the machine must not stand between the test and its own server.
        ::setenv("no_proxy", "127.0.0.1", 1);
        ::setenv("NO_PROXY", "127.0.0.1", 1);
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // The port stays 0, which lets the system choose a free one; getsockname then reads back
        // the number needed for the address.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(listener_, 8);
        socklen_t length = sizeof address;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        // Started last, because the thread uses the listening socket. Clients may connect even
        // before it runs, as the system queues them.
        thread_ = std::thread([this] { serve(); });
    }
    ~LoopbackServer() {
        stop_ = true;
        // The thread must be over before the listener is closed, or it could poll a closed
        // descriptor.
        thread_.join();
        ::close(listener_);
    }

    std::string url(const std::string& path = "/") const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    // The request heads received so far.
    std::vector<std::string> requests() const {
        std::lock_guard guard(lock_);
        return requests_;
    }

    // A loopback address where nothing listens, so connecting is refused.
    static std::string refusedUrl() {
        const int s = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
        ::close(s);
        return "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/";
    }

  private:
    void serve() {
        std::vector<int> held;
        while (!stop_) {
            pollfd p{listener_, POLLIN, 0};
            // The wait of 20 milliseconds bounds how long a stop can go unnoticed.
            if (::poll(&p, 1, 20) <= 0) continue;
            const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0) continue;
            std::string head = readHead(client);
            {
                std::lock_guard guard(lock_);
                requests_.push_back(head);
            }
            if (mode_ == Mode::Silent) {
                // Closing the connection would tell the client that it ended, so it is held open
                // to force a time-out.
                held.push_back(client);
                continue;
            }
            const std::string reply = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body_.size()) +
                                      "\r\nConnection: close\r\n\r\n" + body_;
            [[maybe_unused]] auto n = ::write(client, reply.data(), reply.size());
            ::close(client);
        }
        for (int fd : held) ::close(fd);
    }

    std::string readHead(int client) {
        std::string head;
        char buffer[1024];
        // A head may arrive in pieces, so the blank line is searched for in all the text so far. A
        // client that closes early leaves a partial head, which is still recorded.
        while (head.find("\r\n\r\n") == std::string::npos && !stop_) {
            pollfd p{client, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            const ssize_t n = ::read(client, buffer, sizeof buffer);
            if (n <= 0) break;
            head.append(buffer, static_cast<size_t>(n));
        }
        return head;
    }

    Mode mode_;
    std::string body_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    mutable std::mutex lock_;
    std::vector<std::string> requests_;
};

}  // namespace mm::testing
