/*
 * Checks that the clock can swap between real time and a simulated time that moves only when told
 * to.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/core/clock.h"

TEST(Clock, SimulatedTimeStartsAtZeroAndMovesOnlyBySteps) {
    // Real time has passed since start, which a simulated run must not see.
    std::this_thread::sleep_for(std::chrono::milliseconds(3));
    eng::clock::use_simulated(true);
    EXPECT_EQ(eng::clock::ticks_usec(), 0u);
    eng::clock::advance_simulated(1.0 / 60.0);
    eng::clock::advance_simulated(1.0 / 60.0);
    // Two steps make 33333.33 microseconds; cutting each step to 16666 first would give 33332, so
    // the fraction has to carry over.
    EXPECT_EQ(eng::clock::ticks_usec(), 33333u);
    eng::clock::use_simulated(false);
    eng::clock::use_simulated(true);
    EXPECT_EQ(eng::clock::ticks_usec(), 0u) << "a new simulated run starts again at 0";
    eng::clock::use_simulated(false);
    EXPECT_GE(eng::clock::ticks_usec(), 3000u);
}
