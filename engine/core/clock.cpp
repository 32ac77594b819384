/*
 * Gives microseconds from one of two sources: the steady clock since start-up, or a counter that
 * moves only when told to. The counter's state is unsynchronised, so it belongs to one thread.
 */
#include "engine/core/clock.h"

#include <chrono>

namespace eng::clock {
namespace {
const auto START_TIME = std::chrono::steady_clock::now();
bool g_simulated = false;
uint64_t g_sim_usec = 0;
double g_sim_fraction = 0.0;

uint64_t real_usec() {
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - START_TIME).count());
}
}  // namespace

uint64_t ticks_usec() { return g_simulated ? g_sim_usec : real_usec(); }
uint64_t ticks_msec() { return ticks_usec() / 1000; }

void use_simulated(bool on) {
    if (on == g_simulated) return;
    // Simulated runs start at 0 so that two runs with the same arguments see the same times.
    if (on) set_simulated_usec(0);
    g_simulated = on;
}

bool is_simulated() { return g_simulated; }

void advance_simulated(double seconds) {
    // Written as a negated test so that NaN is refused too.
    if (!g_simulated || !(seconds > 0)) return;
    // Carries the part below a microsecond: steps of 1/60 s add 16666, then 16667, instead of
    // losing 0.67 each time.
    double us = seconds * 1e6 + g_sim_fraction;
    auto whole = static_cast<uint64_t>(us);
    g_sim_fraction = us - static_cast<double>(whole);
    g_sim_usec += whole;
}

void set_simulated_usec(uint64_t usec) {
    g_sim_usec = usec;
    g_sim_fraction = 0.0;
}

}  // namespace eng::clock
