/*
 * Runs one HTTP GET on a worker thread and hands the result to the thread that polls. get() checks
 * the request and starts run(), which does the transfer and stores its result in Shared under the
 * mutex; poll() sees done, joins the worker and emits completed. Both sides hold Shared, so the
 * worker can outlive the object. cancel() and the destructor drop that state, so a request stopped
 * by them emits no completed signal.
 */
#include "engine/net/http_request.h"

#include <curl/curl.h>

#include <chrono>
#include <cmath>
#include <mutex>

#include "engine/core/log.h"

namespace eng {
namespace {

struct Transfer {
    std::string body;
    size_t max_body = 0;
    bool too_large = false;
    std::atomic<bool>* cancel = nullptr;
};

// libcurl ends the transfer with a write error when fewer bytes are taken than offered, so
// too_large records the real reason. With a cap of 10 and 8 bytes held, 2 more fit and 3 are
// refused.
size_t on_data(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    size_t n = size * count;
    if (t->body.size() + n > t->max_body) {
        t->too_large = true;
        return 0;  // aborts the transfer
    }
    t->body.append(data, n);
    return n;
}

int on_progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* t = static_cast<Transfer*>(user);
    return t->cancel->load() ? 1 : 0;
}

// The global setup is tried once per process; a failure is remembered and later requests are
// refused.
bool curl_ready() {
    static std::once_flag once;
    static bool ok = false;
    std::call_once(once, [] { ok = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; });
    return ok;
}

}  // namespace

HttpRequest::~HttpRequest() { stop_worker(); }

void HttpRequest::stop_worker() {
    if (!worker_) return;
    shared_->cancel = true;
    bool stopped;
    {
        std::unique_lock lock(shared_->mutex);
        stopped = shared_->finished.wait_for(lock, std::chrono::milliseconds(kStopWaitMs), [&] { return shared_->done; });
    }
    // The worker owns its share of the state, so letting it run on is safe.
    if (stopped) join();
    else worker_->detach();
    worker_.reset();
    shared_.reset();
}

bool HttpRequest::get(const std::string& url, double timeout_seconds, size_t max_body_bytes) {
    if (busy()) {
        log_warning("HTTP request already under way: " + url);
        return false;
    }
    if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0) {
        log_warning("HTTP request not started, not a web address: " + url);
        return false;
    }
    if (!curl_ready()) {
        log_warning("HTTP request not started, no HTTP client");
        return false;
    }
    // 2.5 seconds become 2500 ms, and the cap of 3600 seconds gives 3600000, which fits a 32-bit
    // long. Zero, negative, NaN or infinite values become 0, which libcurl takes as no time limit.
    long timeout_ms = std::isfinite(timeout_seconds) && timeout_seconds > 0
                          ? static_cast<long>(std::min(timeout_seconds, 3600.0) * 1000.0)
                          : 0;
    shared_ = std::make_shared<Shared>();
    try {
        worker_ = std::make_unique<std::thread>(&HttpRequest::run, shared_, url, timeout_ms, max_body_bytes);
    } catch (const std::exception& e) {
        log_warning(std::string("HTTP request not started: ") + e.what());
        shared_.reset();
        return false;
    }
    return true;
}

void HttpRequest::run(std::shared_ptr<Shared> shared, std::string url, long timeout_ms, size_t max_body) {
    HttpResult r;
    Transfer t;
    t.max_body = max_body;
    t.cancel = &shared->cancel;
    CURL* curl = curl_easy_init();
    if (!curl) {
        r.error = "no HTTP handle";
    } else {
        char error[CURL_ERROR_SIZE] = {0};
        curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
        curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
        // Keeps libcurl from using signals for its timeouts, which do not mix with worker threads.
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        // A cancelled request does not wait for a name lookup still under way.
        curl_easy_setopt(curl, CURLOPT_QUICK_EXIT, 1L);
        // A redirect is not followed: it ends as Success with its 3xx status.
        curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeout_ms);
        curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &on_data);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &on_progress);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &t);
        // A body announced larger than the cap is refused before it is read.
        curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(max_body));
        CURLcode code = curl_easy_perform(curl);
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &r.status);
        // CURLE_OK says the exchange completed, not that the server agreed: a 404 is also a
        // Success, with 404 in status.
        if (code == CURLE_OK) {
            r.outcome = HttpResult::Outcome::Success;
            r.body = std::move(t.body);
        } else {
            r.outcome = t.too_large || code == CURLE_FILESIZE_EXCEEDED ? HttpResult::Outcome::BodyTooLarge
                        : code == CURLE_OPERATION_TIMEDOUT             ? HttpResult::Outcome::TimedOut
                        : code == CURLE_ABORTED_BY_CALLBACK            ? HttpResult::Outcome::Cancelled
                                                                       : HttpResult::Outcome::Failed;
            r.error = error[0] ? error : curl_easy_strerror(code);
        }
        curl_easy_cleanup(curl);
    }
    {
        // done changes under the same mutex that stop_worker() waits with, so its wake-up cannot
        // be missed.
        std::lock_guard lock(shared->mutex);
        shared->result = std::move(r);
        shared->done = true;
    }
    shared->finished.notify_all();
}

void HttpRequest::join() {
    if (worker_ && worker_->joinable()) worker_->join();
    worker_.reset();
}

void HttpRequest::cancel() { stop_worker(); }

bool HttpRequest::poll() {
    if (!shared_) return false;
    {
        std::lock_guard lock(shared_->mutex);
        if (!shared_->done) return false;
    }
    // Once the worker has ended, the result can be moved out without the lock. The state is
    // cleared before emitting, so a handler that starts a new request does not have it wiped here.
    join();
    HttpResult result = std::move(shared_->result);
    shared_.reset();
    completed.emit(result);
    return true;
}

}  // namespace eng
