#pragma once
// Monotonic time since start. It runs on during pause; in fixed-step runs it is simulated and
// advances only by the frame steps, so headless runs are reproducible.
#include <cstdint>

namespace eng::clock {

uint64_t ticks_msec();
uint64_t ticks_usec();

// Switch to simulated time starting at 0; `advance_simulated` moves it.
void use_simulated(bool on);
bool is_simulated();
void advance_simulated(double seconds);
// Tests: set the simulated reading directly.
void set_simulated_usec(uint64_t usec);

}  // namespace eng::clock
