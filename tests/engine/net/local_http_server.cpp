/*
 * Serves canned HTTP replies from a background thread bound to the loopback interface. The
 * constructor opens the socket and starts the thread, which accepts one connection at a time,
 * records the requested path, asks the handler for a reply and closes the connection. The waits
 * use short polls so the stop flag is noticed soon after the destructor sets it. The list of paths
 * is shared with the test's thread and guarded by the mutex.
 */
#include "tests/engine/net/local_http_server.h"

#ifndef _GNU_SOURCE
#define _GNU_SOURCE
#endif
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

namespace vh_test {

LocalHttpServer::LocalHttpServer(Handler handler) : handler_(std::move(handler)) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // Returning early leaves listen_fd_ at -1, which is how started() reports failure.
    if (fd < 0) return;
    int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free one; getsockname below reads back which it was.
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 8) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        ::close(fd);
        return;
    }
    // Set before the thread starts, because serve() reads it without a lock.
    listen_fd_ = fd;
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this] { serve(); });
}

LocalHttpServer::~LocalHttpServer() {
    stop_ = true;
    // The join has to come before the close, or the thread could poll a descriptor that is closed
    // or already reused.
    if (thread_.joinable()) thread_.join();
    if (listen_fd_ >= 0) ::close(listen_fd_);
}

std::vector<std::string> LocalHttpServer::paths() const {
    std::lock_guard lock(mutex_);
    return paths_;
}

// Waits, giving up early when the server stops or the client hangs up.
bool LocalHttpServer::wait_or_stop(int fd, int ms) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        if (stop_) return false;
        // POLLRDHUP reports the peer closing its side, so a client that gives up ends the wait
        // early.
        pollfd p{fd, POLLRDHUP, 0};
        if (::poll(&p, 1, 5) > 0 && (p.revents & (POLLRDHUP | POLLHUP | POLLERR))) return false;
    }
    return !stop_;
}

void LocalHttpServer::serve() {
    while (!stop_) {
        pollfd p{listen_fd_, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0) continue;
        int fd = ::accept(listen_fd_, nullptr, nullptr);
        if (fd < 0) continue;
        answer(fd);
        ::close(fd);
    }
}

void LocalHttpServer::answer(int fd) {
    std::string request;
    char buf[1024];
    // A blank line ends the request headers, and one recv may bring just part of them. The size
    // check bounds a request that never ends.
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < 16384) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 1000) <= 0) return;
        ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0) return;
        request.append(buf, static_cast<size_t>(n));
    }
    std::string path;
    // In "GET /ok HTTP/1.1" the spaces are at 3 and 7, so the path is the 3 characters from 4. A
    // line without two spaces gives an empty path.
    size_t a = request.find(' ');
    size_t b = a == std::string::npos ? a : request.find(' ', a + 1);
    if (b != std::string::npos) path = request.substr(a + 1, b - a - 1);
    {
        std::lock_guard lock(mutex_);
        paths_.push_back(path);
    }
    HttpReply reply = handler_(path);
    if (reply.delay_ms > 0 && !wait_or_stop(fd, reply.delay_ms)) return;
    std::string head = "HTTP/1.1 " + std::to_string(reply.status) + " X\r\nConnection: close\r\n";
    if (reply.announce_length)
        head += "Content-Length: " + std::to_string(reply.body.size() * reply.repeat_body) + "\r\n";
    head += "\r\n";
    auto send_all = [fd](const std::string& s) {
        size_t off = 0;
        while (off < s.size()) {
            // send may take only part of the data, hence the offset. MSG_NOSIGNAL makes a vanished
            // client an error return instead of a SIGPIPE that would end the test process.
            ssize_t n = ::send(fd, s.data() + off, s.size() - off, MSG_NOSIGNAL);
            if (n <= 0) return false;
            off += static_cast<size_t>(n);
        }
        return true;
    };
    if (!send_all(head)) return;
    for (size_t i = 0; i < reply.repeat_body && !stop_; ++i)
        if (!send_all(reply.body)) return;
}

}  // namespace vh_test
