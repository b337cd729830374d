/*
 * Serves canned bodies from a background thread that starts in the constructor and ends in the
 * destructor. The thread waits for a connection, then either answers it and closes it, or in
 * silent mode keeps it open unanswered. Connections are handled one at a time, and the stop flag
 * is looked at between them.
 */
#include "LoopbackServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace mm::app::testing {

namespace {

int listenOnLoopback(int* port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel pick a free port, which is read back below, so servers running side
    // by side do not collide.
    address.sin_port = 0;
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(fd, 16);
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    *port = ntohs(address.sin_port);
    return fd;
}

// Takes what stands between the first two spaces: "GET /a HTTP/1.1" gives "/a". A query string
// stays part of the result.
std::string requestPath(const std::string& request) {
    const auto start = request.find(' ');
    const auto end = request.find(' ', start + 1);
    if (start == std::string::npos || end == std::string::npos) return "/";
    return request.substr(start + 1, end - start - 1);
}

}  // namespace

LoopbackServer::LoopbackServer(std::map<std::string, std::string> bodies, bool silent)
    : bodies_(std::move(bodies)), silent_(silent) {
    listener_ = listenOnLoopback(&port_);
    // Started last, since the loop reads the listener at once. The socket is already listening, so
    // a client may connect before the thread runs.
    thread_ = std::thread([this] { serve(); });
}

LoopbackServer::~LoopbackServer() {
    stop_ = true;
    // The thread is the one that fills `held_`, so the list is read only after the join and needs
    // no lock.
    thread_.join();
    for (int fd : held_) ::close(fd);
    ::close(listener_);
}

std::string LoopbackServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

std::string LoopbackServer::refusedUrl(const std::string& path) {
    int port = 0;
    ::close(listenOnLoopback(&port));
    return "http://127.0.0.1:" + std::to_string(port) + path;
}

void LoopbackServer::serve() {
    while (!stop_) {
        pollfd p{listener_, POLLIN, 0};
        // The 50 ms limit lets the loop notice the stop flag even when nobody connects.
        if (::poll(&p, 1, 50) <= 0) continue;
        const int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0) continue;
        if (silent_) {
            // Closing it here would show the client an end of stream instead of a server that
            // stays quiet.
            held_.push_back(connection);
            continue;
        }
        answer(connection);
        ::close(connection);
    }
}

void LoopbackServer::answer(int connection) {
    std::string request;
    char buffer[2048];
    // The blank line that ends the headers may arrive split over several reads, so the search
    // covers all the text gathered so far.
    while (request.find("\r\n\r\n") == std::string::npos) {
        const ssize_t n = ::read(connection, buffer, sizeof buffer);
        if (n <= 0) return;
        request.append(buffer, static_cast<size_t>(n));
    }
    const auto found = bodies_.find(requestPath(request));
    const std::string status = found == bodies_.end() ? "404 Not Found" : "200 OK";
    const std::string body = found == bodies_.end() ? "" : found->second;
    const std::string response = "HTTP/1.1 " + status + "\r\nContent-Length: " + std::to_string(body.size()) +
                                 "\r\nConnection: close\r\n\r\n" + body;
    size_t sent = 0;
    // A write may take only part of the response; the rest goes out in the next round.
    while (sent < response.size()) {
        const ssize_t n = ::write(connection, response.data() + sent, response.size() - sent);
        if (n <= 0) return;
        sent += static_cast<size_t>(n);
    }
}

}  // namespace mm::app::testing
