/*
 * Answers platform, locale and feature questions from compile-time macros and the environment,
 * with file-level overrides consulted first for locale and debug state. has_feature builds on
 * platform_name and is_debug_build, so a debug override also changes the debug and release tags.
 */
#include "engine/core/os.h"

#include <cstdlib>

namespace eng::os {
namespace {
std::vector<std::string> g_user_args;
int g_max_fps = 0;
int g_debug_override = -1;
std::string g_locale_override;
}  // namespace

std::string platform_name() {
#if defined(__ANDROID__)
    return "Android";
#elif defined(__APPLE__)
    return "macOS";
#elif defined(_WIN32)
    return "Windows";
#else
    return "Linux";
#endif
}

std::string locale_language() {
    if (!g_locale_override.empty()) return g_locale_override;
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        // Unset, empty or unusable values fall through to the next variable.
        const char* v = std::getenv(var);
        if (!v || !*v) continue;
        std::string s(v);
        if (s == "C" || s == "POSIX" || s.rfind("C.", 0) == 0) return "en";
        // Cuts off region, encoding and modifier: "zh_CN.UTF-8" becomes "zh". With no separator
        // the whole string is kept.
        size_t cut = s.find_first_of("_.@-");
        std::string lang = s.substr(0, cut);
        for (auto& c : lang) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        if (lang.size() >= 2 && lang.size() <= 3) return lang;
    }
    return "en";
}

bool is_debug_build() {
    // A negative override defers to the build flag; 1 means debug and other non-negative values
    // mean release.
    if (g_debug_override >= 0) return g_debug_override == 1;
#ifdef VH_DEBUG_FEATURES
    return true;
#else
    return false;
#endif
}

bool has_feature(const std::string& tag) {
    std::string p = platform_name();
    if (tag == "mobile") return p == "Android" || p == "iOS";
    if (tag == "web") return false;
    if (tag == "pc") return p == "Linux" || p == "Windows" || p == "macOS";
    if (tag == "linux") return p == "Linux";
    if (tag == "android") return p == "Android";
    if (tag == "ios") return p == "iOS";
    if (tag == "debug") return is_debug_build();
    if (tag == "release") return !is_debug_build();
    return false;
}

const std::vector<std::string>& user_args() { return g_user_args; }
void set_user_args(std::vector<std::string> args) { g_user_args = std::move(args); }
int max_fps() { return g_max_fps; }
// Negative caps become 0, which means no cap.
void set_max_fps(int fps) { g_max_fps = fps < 0 ? 0 : fps; }
void set_debug_build_override(int value) { g_debug_override = value; }
void set_locale_override(const std::string& lang) { g_locale_override = lang; }

}  // namespace eng::os
