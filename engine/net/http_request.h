#pragma once
// One HTTP GET at a time, carried out on a worker thread. The result is handed over on the main
// thread: the owner calls poll() once a frame and `completed` fires from there.
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "engine/core/signal.h"

namespace eng {

struct HttpResult {
    enum class Outcome { Success, Failed, TimedOut, BodyTooLarge, Cancelled };
    Outcome outcome = Outcome::Failed;
    long status = 0;     // HTTP status when a response arrived
    std::string body;    // empty unless the transfer completed
    std::string error;   // transport error text
    bool ok() const { return outcome == Outcome::Success; }
};

class HttpRequest {
public:
    static constexpr size_t kDefaultMaxBody = 64 * 1024;
    static constexpr int kStopWaitMs = 1500;

    HttpRequest() = default;
    // Cancels a running transfer. A worker that does not stop within kStopWait (a name lookup
    // that the system resolver holds) is let go to finish on its own.
    ~HttpRequest();
    HttpRequest(const HttpRequest&) = delete;
    HttpRequest& operator=(const HttpRequest&) = delete;

    // Starts a GET; false (one log line) when it cannot start: busy, empty or non-HTTP address,
    // or no worker. Only http:// and https:// are followed, with no redirects.
    bool get(const std::string& url, double timeout_seconds, size_t max_body_bytes = kDefaultMaxBody);
    bool busy() const { return static_cast<bool>(worker_); }
    void cancel();

    // Main thread: delivers a finished transfer through `completed`. Returns true if it did.
    bool poll();

    Signal<const HttpResult&> completed;

private:
    struct Shared {
        std::mutex mutex;
        std::condition_variable finished;
        bool done = false;
        HttpResult result;
        std::atomic<bool> cancel{false};
    };
    static void run(std::shared_ptr<Shared> shared, std::string url, long timeout_ms, size_t max_body);
    void join();
    void stop_worker();

    std::shared_ptr<Shared> shared_;
    std::unique_ptr<std::thread> worker_;
};

}  // namespace eng
