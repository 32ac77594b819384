/*
 * Sends log lines through one function that, under a mutex, records them in the current capture
 * and prints them unless that capture is quiet. Captures form a chain through previous_, with
 * g_capture pointing at the newest.
 */
#include "engine/core/log.h"

#include <cstdio>
#include <mutex>

namespace eng {
namespace {
std::mutex g_log_mutex;
LogCapture* g_capture = nullptr;
}

void log_line(LogLevel level, std::string_view text) {
    std::lock_guard lock(g_log_mutex);
    bool print = true;
    if (g_capture) {
        g_capture->lines_.push_back({level, std::string(text)});
        print = !g_capture->quiet_;
    }
    if (!print) return;
    const char* prefix = level == LogLevel::Error ? "ERROR: " : level == LogLevel::Warning ? "WARNING: " : "";
    // A string_view need not end in a null, so the length is passed explicitly.
    std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(text.size()), text.data());
}

void log_info(std::string_view text) { log_line(LogLevel::Info, text); }
void log_warning(std::string_view text) { log_line(LogLevel::Warning, text); }
void log_error(std::string_view text) { log_line(LogLevel::Error, text); }

LogCapture::LogCapture(bool quiet) : quiet_(quiet) {
    std::lock_guard lock(g_log_mutex);
    // While nested, only the inner capture receives lines; the outer one resumes afterwards.
    previous_ = g_capture;
    g_capture = this;
}

// Captures must end in reverse order of creation, since this puts back the pointer saved at
// construction.
LogCapture::~LogCapture() {
    std::lock_guard lock(g_log_mutex);
    g_capture = previous_;
}

bool LogCapture::contains(std::string_view fragment) const {
    for (const auto& l : lines_)
        if (l.text.find(fragment) != std::string::npos) return true;
    return false;
}

size_t LogCapture::count(LogLevel level) const {
    size_t n = 0;
    for (const auto& l : lines_) n += l.level == level;
    return n;
}

}  // namespace eng
