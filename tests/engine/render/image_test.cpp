#include <cstdio>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/render/image.h"
#include "engine/render/texture.h"

namespace eng {
namespace {

TEST(Image, PixelsBuiltOneByOneRoundTripThroughPng) {
    Image bar(10, 2, {0, 0, 0, 0.5f});
    for (int x = 0; x < 7; ++x) bar.set_pixel(x, 0, {0.1f, 0.9f, 0.2f, 1});
    bar.set_pixel(-1, 0, {1, 1, 1, 1});  // ignored
    bar.set_pixel(10, 1, {1, 1, 1, 1});  // ignored
    EXPECT_EQ(bar.get_pixel(20, 20), glm::vec4(0));
    const std::string path = (std::filesystem::temp_directory_path() / "vh_image_test.png").string();
    ASSERT_TRUE(bar.save_png(path));
    auto back = Image::load(path);
    // Removed before the assertion, because a failing ASSERT leaves the test at once and would
    // leave the file behind.
    std::remove(path.c_str());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->data(), bar.data());
    EXPECT_NEAR(back->get_pixel(6, 0).g, 0.9f, 0.01f);
    // Column 7 is the first one the loop left alone, so it still holds the fill.
    EXPECT_NEAR(back->get_pixel(7, 0).a, 0.5f, 0.01f);
}

TEST(Image, HostileInputGivesNothingAndALogLine) {
    LogCapture log;
    const std::uint8_t junk[] = {0x89, 'P', 'N', 'G', 1, 2, 3};
    EXPECT_FALSE(Image::decode(junk, sizeof(junk)));
    EXPECT_FALSE(Image::decode(nullptr, 0));
    // A header claiming 20000 x 20000 pixels, with no pixel data behind it.
    const std::uint8_t huge[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                                 0, 0, 0x4e, 0x20, 0, 0, 0x4e, 0x20, 8, 6, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_FALSE(Image::decode(huge, sizeof(huge)));
    EXPECT_FALSE(Image::load("/nonexistent/x.png"));
    EXPECT_TRUE(Image(-4, 4).empty());
    // 2^20 times 2^20 is 2^40 pixels, a product that wraps to 0 in 32 bits.
    EXPECT_TRUE(Image(1 << 20, 1 << 20).empty());
    EXPECT_FALSE(Image().save_png("/tmp/never.png"));
    EXPECT_GE(log.count(LogLevel::Warning), 4u);
}

TEST(Texture, LoadsTheFileElseTheStandInElseNothing) {
    LogCapture log;
    const std::string file = (std::filesystem::temp_directory_path() / "vh_texture_test.png").string();
    Image(3, 5, {1, 0, 0, 1}).save_png(file);
    auto from_file = Texture::load(file);
    ASSERT_TRUE(from_file);
    EXPECT_EQ(from_file->width(), 3);
    EXPECT_EQ(Texture::load(file), from_file);  // cached
    std::remove(file.c_str());

    // No file exists at this relative path, so the load has to fall back to the generator, whose
    // width of 8 tells the two sources apart.
    Texture::register_stand_in("textures/test_stand_in.png", [] { return Image(8, 4, {0, 1, 0, 1}); });
    auto stand_in = Texture::load("textures/test_stand_in.png");
    ASSERT_TRUE(stand_in);
    EXPECT_EQ(stand_in->width(), 8);
    EXPECT_EQ(stand_in->image().get_pixel(0, 0).g, 1.0f);

    EXPECT_FALSE(Texture::load("textures/none_such.png"));
    EXPECT_TRUE(log.contains("none_such"));
}

}  // namespace
}  // namespace eng
