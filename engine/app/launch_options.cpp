/*
 * Turns the program's arguments into a LaunchOptions, or into an error text for the first argument
 * that is wrong. One loop walks the list, and options with values move its index past what they
 * consume. Rules that concern several options together are checked after the loop, so the order of
 * the flags does not matter to them. When a single-valued option is repeated the last one wins,
 * while settings pile up in order.
 */
#include "engine/app/launch_options.h"

#include <charconv>

namespace eng {
namespace {
// Both limits are inclusive and the whole string must be the number, so "60fps" fails. Empty or
// overflowing input makes from_chars report an error, and out is then left alone.
bool parse_int(const std::string& s, long long lo, long long hi, long long& out) {
    long long v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || p != s.data() + s.size() || v < lo || v > hi) return false;
    out = v;
    return true;
}
}  // namespace

// The list must not include the program's own name: an argument that matches no option ends the
// parse with an error.
LaunchParse parse_launch_options(const std::vector<std::string>& args) {
    LaunchOptions o;
    // Takes i by reference and steps it onto the value, so the loop's own ++i then moves to the
    // next option. The result is an error text, empty on success. The next argument is taken
    // whatever it looks like, even if it begins with dashes.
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
            // The + 1 skips the "--" itself. Everything after it goes to the user arguments
            // unread, so a later "--headless" there has no effect on the launch.
            o.user_args.assign(args.begin() + static_cast<std::ptrdiff_t>(i) + 1, args.end());
            break;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--offscreen") {
            o.offscreen = true;
        } else if (a == "--help" || a == "-h") {
            o.show_help = true;
        } else if (a == "--fixed-fps") {
            if (!(err = need_value(i, a, value)).empty()) return {std::nullopt, err};
            if (!parse_int(value, 1, 1000, n)) return {std::nullopt, "--fixed-fps wants a whole number from 1 to 1000, not '" + value + "'"};
            // The range check above keeps the value within int, so the cast loses nothing.
            o.fixed_fps = static_cast<int>(n);
        } else if (a == "--quit-after") {
            if (!(err = need_value(i, a, value)).empty()) return {std::nullopt, err};
            if (!parse_int(value, 0, 1000000000LL, n)) return {std::nullopt, "--quit-after wants a whole number of frames, not '" + value + "'"};
            o.quit_after = n;
        } else if (a == "--seed") {
            if (!(err = need_value(i, a, value)).empty()) return {std::nullopt, err};
            // Parsed apart from parse_int because a seed may use all 64 bits, and long long cannot
            // hold the upper half of that range. Reading into an unsigned type also refuses a
            // minus sign.
            uint64_t seed = 0;
            auto [p, ec] = std::from_chars(value.data(), value.data() + value.size(), seed);
            if (value.empty() || ec != std::errc() || p != value.data() + value.size())
                return {std::nullopt, "--seed wants a whole number from 0 to 18446744073709551615, not '" + value + "'"};
            o.seed = seed;
        } else if (a == "--capture" || a == "--input-script" || a == "--record-input") {
            if (!(err = need_value(i, a, value)).empty()) return {std::nullopt, err};
            if (value.empty()) return {std::nullopt, a + " wants a file"};
            (a == "--capture" ? o.capture : a == "--input-script" ? o.input_script : o.record_input) = value;
        } else if (a == "--capture-every") {
            // Two arguments are consumed, so both must exist before either is read. With i = 0 and
            // the arguments "--capture-every 10 shots" the size is 3, and 2 >= 3 is false, so it
            // passes.
            if (i + 2 >= args.size()) return {std::nullopt, "--capture-every needs a frame count and a folder"};
            value = args[++i];
            if (!parse_int(value, 1, 1000000000LL, n)) return {std::nullopt, "--capture-every wants a whole number of frames, not '" + value + "'"};
            o.capture_every = static_cast<int>(n);
            o.capture_dir = args[++i];
            if (o.capture_dir.empty()) return {std::nullopt, "--capture-every wants a folder"};
        } else if (a == "--user-dir") {
            if (!(err = need_value(i, a, value)).empty()) return {std::nullopt, err};
            if (value.empty()) return {std::nullopt, "--user-dir wants a folder"};
            o.user_dir = value;
        } else if (a == "--setting") {
            if (!(err = need_value(i, a, value)).empty()) return {std::nullopt, err};
            // Splits at the first '=', so "a=b=c" gives the name "a" and the value "b=c". An empty
            // value is accepted, an empty name is not.
            auto eq = value.find('=');
            if (eq == std::string::npos || eq == 0) return {std::nullopt, "--setting wants name=value, not '" + value + "'"};
            o.settings.emplace_back(value.substr(0, eq), value.substr(eq + 1));
        } else if (a == "--size") {
            if (!(err = need_value(i, a, value)).empty()) return {std::nullopt, err};
            // "1920x1080" splits at index 4 into 1920 and 1080, each of which must lie in 64 to
            // 8192. In "800x600x2" the second part is "600x2", which parse_int refuses. The
            // missing 'x' is tested first, since x + 1 would wrap round to 0.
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
    // Tested after the loop so that it holds whichever of the two flags came first.
    if (o.headless && o.offscreen) return {std::nullopt, "--headless and --offscreen exclude each other"};
    // The null renderer draws nothing there would be to save.
    if ((!o.capture.empty() || o.capture_every > 0) && o.headless)
        return {std::nullopt, "--capture and --capture-every draw frames: use --offscreen, not --headless"};
    // A request for help arrives here as ordinary success with show_help set, so acting on it is
    // up to the caller. A bad option elsewhere on the line still wins over it.
    return {o, {}};
}

// Written by hand and not derived from the parser: a new option needs a branch there and a mention
// here.
std::string launch_usage(const std::string& program) {
    return "usage: " + program +
           " [--headless | --offscreen] [--size WxH] [--fixed-fps N] [--quit-after N] [--seed N]\n"
           "       [--capture FILE.png] [--capture-every N DIR] [--input-script FILE] [--record-input FILE]\n"
           "       [--user-dir DIR] [--setting name=value] [-- user arguments]\n";
}

}  // namespace eng
