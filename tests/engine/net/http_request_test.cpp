/*
 * Drives eng::HttpRequest against a server on the local machine and checks how each request ends.
 * A test starts a request, then polls until the completed signal delivers a result. The outcome
 * describes the transfer and not the HTTP status, so a 404 with a body is a Success. Refused
 * starts, timeouts, oversized bodies and cancellation are covered too.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>

#include "engine/core/log.h"
#include "engine/net/http_request.h"
#include "tests/engine/net/local_http_server.h"

namespace {

using Outcome = eng::HttpResult::Outcome;

// Polls like a frame loop would, until the result arrives or `limit` passes.
std::optional<eng::HttpResult> wait_result(eng::HttpRequest& req, double limit_s = 5.0) {
    std::optional<eng::HttpResult> got;
    // The handler writes to a local variable, so it has to be disconnected before this function
    // returns.
    auto c = req.completed.connect([&](const eng::HttpResult& r) { got = r; });
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(limit_s);
    // The time limit turns a request that never completes into an empty optional and a failed
    // assertion, not a hung test run.
    while (!got && std::chrono::steady_clock::now() < end) {
        req.poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    c.disconnect();
    return got;
}

vh_test::HttpReply route(const std::string& path) {
    if (path == "/ok") return {200, R"({"schema":1})"};
    if (path == "/missing") return {404, "not here"};
    // The 3000 ms delay far exceeds the 0.3 s timeout used for this path.
    if (path == "/slow") return {200, "late", 3000};
    // 1024 bytes sent 200 times make 204,800, above the 65,536 byte limit the test sets. Here the
    // header gives the size away; in the next route it shows only as the body arrives.
    if (path == "/huge") return {200, std::string(1024, 'x'), 0, true, 200};
    if (path == "/huge-unannounced") return {200, std::string(1024, 'x'), 0, false, 200};
    // With no Content-Length, the end of the body is marked by the connection closing, and that
    // must still count as complete.
    if (path == "/fits") return {200, std::string(1000, 'y'), 0, false, 1};
    return {500, "error"};
}

TEST(HttpRequest, OutcomesAgainstLocalServer) {
    vh_test::LocalHttpServer server(route);
    ASSERT_TRUE(server.started());
    struct Case {
        const char* path;
        double timeout;
        Outcome outcome;
        long status;
        size_t body_size;
    };
    const Case cases[] = {
        {"/ok", 5.0, Outcome::Success, 200, 12},
        {"/missing", 5.0, Outcome::Success, 404, 8},
        {"/slow", 0.3, Outcome::TimedOut, 0, 0},
        {"/huge", 5.0, Outcome::BodyTooLarge, 200, 0},
        {"/huge-unannounced", 5.0, Outcome::BodyTooLarge, 200, 0},
        {"/fits", 5.0, Outcome::Success, 200, 1000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        eng::HttpRequest req;
        ASSERT_TRUE(req.get(server.base_url() + c.path, c.timeout, 64 * 1024));
        EXPECT_TRUE(req.busy());
        auto r = wait_result(req);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->outcome, c.outcome);
        // An oversized answer keeps its status but delivers no body, whereas a timeout reports
        // status 0.
        EXPECT_EQ(r->status, c.status);
        EXPECT_EQ(r->body.size(), c.body_size);
        EXPECT_FALSE(req.busy());
    }
}

TEST(HttpRequest, CannotStartIsAFailureNotAHang) {
    eng::LogCapture logs;
    eng::HttpRequest req;
    for (const char* url : {"", "ftp://127.0.0.1/x", "file:///etc/passwd", "127.0.0.1/config"})
        EXPECT_FALSE(req.get(url, 1.0)) << url;
    EXPECT_FALSE(req.busy());
    EXPECT_FALSE(req.poll());

    // A closed local port fails quickly through the normal path.
    int closed_port;
    {
        // Borrows a port the system handed out, then gives it up at the end of the scope, so that
        // nothing should be listening there.
        vh_test::LocalHttpServer gone(route);
        closed_port = gone.port();
    }
    ASSERT_TRUE(req.get("http://127.0.0.1:" + std::to_string(closed_port) + "/ok", 2.0));
    EXPECT_FALSE(req.get("http://127.0.0.1:1/second", 2.0));  // one at a time
    auto r = wait_result(req);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->outcome, Outcome::Failed);
}

TEST(HttpRequest, DestroyOrCancelWhileWaitingReturnsPromptly) {
    vh_test::LocalHttpServer server(route);
    auto start = std::chrono::steady_clock::now();
    {
        eng::HttpRequest req;
        ASSERT_TRUE(req.get(server.base_url() + "/slow", 10.0));
        // Gives the transfer time to get under way, so the destructor at the end of the scope
        // meets a request in progress.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    eng::HttpRequest req;
    int delivered = 0;
    req.completed.connect([&](const eng::HttpResult&) { ++delivered; });
    ASSERT_TRUE(req.get(server.base_url() + "/slow", 10.0));
    req.cancel();
    EXPECT_FALSE(req.busy());
    EXPECT_FALSE(req.poll());
    EXPECT_EQ(delivered, 0);
    // Below both the 3 s server delay and the 10 s timeout, so waiting out even one reply would
    // fail here.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
}

}  // namespace
