/*
 * Turns lists of command line arguments into options and checks both outcomes: a filled set of
 * options, or no options and an error text. Accepted and refused values are chosen to meet at the
 * limits, so the tests here pin the ranges together.
 */
#include <gtest/gtest.h>

#include "engine/app/launch_options.h"

TEST(LaunchOptions, GoodFlags) {
    // The bare -- ends the engine's own flags. What follows goes to user_args untouched, even
    // though --capture-frost looks like a flag. A setting is split at the equals sign into a pair,
    // whose second part is checked below.
    auto r = eng::parse_launch_options({"--headless", "--fixed-fps", "30", "--quit-after", "5", "--user-dir", "/tmp/u",
                                        "--setting", "varnhold/maps/enable_map_manager=true", "--", "--capture-frost", "x"});
    ASSERT_TRUE(r.options) << r.error;
    EXPECT_TRUE(r.options->headless);
    EXPECT_EQ(r.options->fixed_fps, 30);
    EXPECT_EQ(r.options->quit_after, 5);
    EXPECT_EQ(r.options->user_dir, "/tmp/u");
    ASSERT_EQ(r.options->settings.size(), 1u);
    EXPECT_EQ(r.options->settings[0].second, "true");
    EXPECT_EQ(r.options->user_args, (std::vector<std::string>{"--capture-frost", "x"}));
}

TEST(LaunchOptions, BadFlagsAreRefusedWithAReason) {
    // Rows cover a missing value, a value out of range, trailing characters after a number, and
    // flags that exclude each other. The seed 18446744073709551616 is 2 to the power 64, one more
    // than an unsigned 64-bit number can hold.
    const std::vector<std::vector<std::string>> cases = {
        {"--bogus"}, {"--fixed-fps"}, {"--fixed-fps", "0"}, {"--fixed-fps", "abc"}, {"--fixed-fps", "60x"},
        {"--quit-after", "-1"}, {"--user-dir", ""}, {"--setting", "novalue"}, {"--setting", "=1"}, {"--size", "10x10"},
        {"--seed"}, {"--seed", "-1"}, {"--seed", "18446744073709551616"}, {"--seed", "12a"},
        {"--capture"}, {"--capture-every", "10"}, {"--capture-every", "0", "dir"}, {"--capture-every", "5", ""},
        {"--input-script"}, {"--record-input", ""},
        {"--headless", "--offscreen"}, {"--headless", "--capture", "x.png"},  // nothing drawn to capture
    };
    for (const auto& args : cases) {
        auto r = eng::parse_launch_options(args);
        EXPECT_FALSE(r.options) << args[0];
        EXPECT_FALSE(r.error.empty());
    }
}

TEST(LaunchOptions, RunFlags) {
    // This seed is the largest one that fits. --capture-every takes two values, first the interval
    // and then the directory.
    auto r = eng::parse_launch_options({"--offscreen", "--size", "640x360", "--seed", "18446744073709551615", "--capture", "x.png",
                                        "--capture-every", "10", "shots", "--input-script", "in.txt", "--record-input", "out.txt"});
    ASSERT_TRUE(r.options) << r.error;
    EXPECT_TRUE(r.options->offscreen);
    EXPECT_EQ(r.options->width, 640);
    EXPECT_EQ(r.options->seed, 18446744073709551615ULL);
    EXPECT_EQ(r.options->capture, "x.png");
    EXPECT_EQ(r.options->capture_every, 10);
    EXPECT_EQ(r.options->capture_dir, "shots");
    EXPECT_EQ(r.options->input_script, "in.txt");
    EXPECT_EQ(r.options->record_input, "out.txt");
    EXPECT_FALSE(eng::parse_launch_options({"--headless"}).options->seed) << "no seed unless asked";
}
