#pragma once
// A tiny HTTP server on 127.0.0.1 (an ephemeral port) for tests: one thread, one connection at a
// time, answers built by a handler from the request path.
#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vh_test {

struct HttpReply {
    int status = 200;
    std::string body;
    int delay_ms = 0;            // wait before answering
    bool announce_length = true; // false: no Content-Length, the body runs to the close
    size_t repeat_body = 1;      // the body is sent this many times (large answers)
};

class LocalHttpServer {
public:
    using Handler = std::function<HttpReply(const std::string& path)>;
    explicit LocalHttpServer(Handler handler);
    ~LocalHttpServer();

    bool started() const { return listen_fd_ >= 0; }
    int port() const { return port_; }
    std::string base_url() const { return "http://127.0.0.1:" + std::to_string(port_); }
    std::vector<std::string> paths() const;

private:
    void serve();
    void answer(int fd);
    bool wait_or_stop(int fd, int ms);

    Handler handler_;
    int listen_fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    std::vector<std::string> paths_;
    std::thread thread_;
};

}  // namespace vh_test
