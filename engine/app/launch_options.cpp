#include "engine/app/launch_options.h"

#include <charconv>

namespace eng {
namespace {
bool parse_int(const std::string& s, long long lo, long long hi, long long& out) {
    long long v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || p != s.data() + s.size() || v < lo || v > hi) return false;
    out = v;
    return true;
}
}  // namespace

LaunchParse parse_launch_options(const std::vector<std::string>& args) {
    LaunchOptions o;
    auto need_value = [&](size_t& i, const std::string& flag, std::string& out) -> std::string {
        if (i + 1 >= args.size()) return flag + " needs a value";
        out = args[++i];
        return {};
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        std::string value, err;
        long long n = 0;
        if (a == "--") {
            o.user_args.assign(args.begin() + static_cast<std::ptrdiff_t>(i) + 1, args.end());
            break;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--help" || a == "-h") {
            o.show_help = true;
        } else if (a == "--fixed-fps") {
            if (!(err = need_value(i, a, value)).empty()) return {std::nullopt, err};
            if (!parse_int(value, 1, 1000, n)) return {std::nullopt, "--fixed-fps wants a whole number from 1 to 1000, not '" + value + "'"};
            o.fixed_fps = static_cast<int>(n);
        } else if (a == "--quit-after") {
            if (!(err = need_value(i, a, value)).empty()) return {std::nullopt, err};
            if (!parse_int(value, 0, 1000000000LL, n)) return {std::nullopt, "--quit-after wants a whole number of frames, not '" + value + "'"};
            o.quit_after = n;
        } else if (a == "--user-dir") {
            if (!(err = need_value(i, a, value)).empty()) return {std::nullopt, err};
            if (value.empty()) return {std::nullopt, "--user-dir wants a folder"};
            o.user_dir = value;
        } else if (a == "--setting") {
            if (!(err = need_value(i, a, value)).empty()) return {std::nullopt, err};
            auto eq = value.find('=');
            if (eq == std::string::npos || eq == 0) return {std::nullopt, "--setting wants name=value, not '" + value + "'"};
            o.settings.emplace_back(value.substr(0, eq), value.substr(eq + 1));
        } else if (a == "--size") {
            if (!(err = need_value(i, a, value)).empty()) return {std::nullopt, err};
            auto x = value.find('x');
            long long w = 0, h = 0;
            if (x == std::string::npos || !parse_int(value.substr(0, x), 64, 8192, w) || !parse_int(value.substr(x + 1), 64, 8192, h))
                return {std::nullopt, "--size wants WIDTHxHEIGHT, not '" + value + "'"};
            o.width = static_cast<int>(w);
            o.height = static_cast<int>(h);
        } else {
            return {std::nullopt, "unknown option '" + a + "'"};
        }
    }
    return {o, {}};
}

std::string launch_usage(const std::string& program) {
    return "usage: " + program +
           " [--headless] [--fixed-fps N] [--quit-after N] [--user-dir DIR] [--setting name=value]"
           " [--size WxH] [-- user arguments]\n";
}

}  // namespace eng
