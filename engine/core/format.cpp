/*
 * Turns printf-style formats into std::string, once from C varargs and once from a list of Value.
 * strformat lets vsnprintf measure and then write the text. format_values scans the format itself,
 * because the value types are known only at run time, and hands snprintf one rebuilt directive at
 * a time.
 */
#include "engine/core/format.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>

namespace eng {

std::string strformat(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    // The measuring call uses up the va_list it is given, so it works on a copy and args stays
    // fresh for the real write.
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    std::string out;
    // A negative n means an encoding error; it yields an empty string, as does zero length.
    if (n > 0) {
        out.resize(static_cast<size_t>(n));
        // vsnprintf also writes a terminating null, which lands on the string's own terminator;
        // hence size() + 1.
        std::vsnprintf(out.data(), out.size() + 1, fmt, args);
    }
    va_end(args);
    return out;
}

std::string format_values(std::string_view fmt, const std::vector<Value>& values) {
    std::string out;
    out.reserve(fmt.size() + 16);
    size_t next = 0;
    for (size_t i = 0; i < fmt.size(); ++i) {
        char c = fmt[i];
        if (c != '%' || i + 1 >= fmt.size()) {
            out += c;
            continue;
        }
        if (fmt[i + 1] == '%') {
            out += '%';
            ++i;
            continue;
        }
        // Parse flags, width and precision: [-+0 ]*[0-9]*(.[0-9]+)?conv
        size_t j = i + 1;
        while (j < fmt.size() && (fmt[j] == '-' || fmt[j] == '+' || fmt[j] == '0' || fmt[j] == ' ')) ++j;
        while (j < fmt.size() && fmt[j] >= '0' && fmt[j] <= '9') ++j;
        if (j < fmt.size() && fmt[j] == '.') {
            ++j;
            while (j < fmt.size() && fmt[j] >= '0' && fmt[j] <= '9') ++j;
        }
        // The format ended before a conversion letter, as in "%5", so the tail is copied
        // literally.
        if (j >= fmt.size()) {
            out.append(fmt.substr(i));
            break;
        }
        char conv = fmt[j];
        std::string directive(fmt.substr(i, j - i));
        std::string_view whole = fmt.substr(i, j - i + 1);
        if (conv != 'd' && conv != 'i' && conv != 's' && conv != 'f' && conv != 'x' && conv != 'X') {
            out.append(whole);
            i = j;
            continue;
        }
        if (next >= values.size()) {
            out.append(whole);
            i = j;
            continue;
        }
        // The value is consumed before its kind is checked, so a mismatched one does not shift
        // later placeholders onto wrong values.
        const Value& v = values[next++];
        char buf[128];
        if (conv == 's') {
            std::string s = v.to_display_string();
            if (directive.size() > 1) {
                std::snprintf(buf, sizeof buf, (directive + "s").c_str(), s.c_str());
                out += buf;
            } else {
                out += s;
            }
        } else if (conv == 'f') {
            if (!v.is_number()) {
                out.append(whole);
            } else {
                std::snprintf(buf, sizeof buf, (directive + "f").c_str(), v.as_float());
                out += buf;
            }
        } else {
            if (!v.is_number()) {
                out.append(whole);
            } else {
                double d = v.as_float();
                // Fractions are cut toward zero (-3.9 gives -3), NaN and infinity stay 0, and huge
                // values are clamped because casting them out of range would be undefined.
                long long n = 0;
                if (v.is_int()) n = static_cast<long long>(v.as_int());
                else if (std::isfinite(d)) n = static_cast<long long>(std::clamp(std::trunc(d), -9.2e18, 9.2e18));
                // The ll matches the long long argument: "%05d" becomes "%05lld", and 42 prints as
                // 00042.
                std::snprintf(buf, sizeof buf, (directive + "ll" + conv).c_str(), n);
                out += buf;
            }
        }
        i = j;
    }
    return out;
}

}  // namespace eng
