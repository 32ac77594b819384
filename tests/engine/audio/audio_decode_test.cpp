#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/audio_stream.h"
#include "tests/engine/audio/sound_fixtures.h"

namespace {

using vh_test::Bytes;

TEST(AudioDecode, WavFormatsBecomeFloatSamples) {
    struct Case {
        const char* name;
        Bytes bytes;
        int rate, channels;
        size_t frames;
        float first;
    };
    const Case cases[] = {
        {"pcm16 mono", vh_test::make_wav_pcm16(22050, 1, 100, 0.5f), 22050, 1, 100, 0.5f},
        {"pcm16 stereo", vh_test::make_wav_pcm16(44100, 2, 10, -0.25f), 44100, 2, 10, -0.25f},
        {"float stereo", vh_test::make_wav_float(48000, 2, {0.75f, -0.75f, 0.1f, 0.2f}), 48000, 2, 2, 0.75f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto s = eng::decode_audio(c.bytes.data(), c.bytes.size());
        ASSERT_TRUE(s);
        EXPECT_EQ(s->sample_rate, c.rate);
        EXPECT_EQ(s->channels, c.channels);
        EXPECT_EQ(s->frame_count(), c.frames);
        EXPECT_NEAR(s->samples[0], c.first, 1e-3f);
    }
}

TEST(AudioDecode, OggVorbisKeepsRateLengthAndLevel) {
    Bytes ogg = vh_test::make_ogg_sine(44100, 2, 0.5, 440.0, 0.5f);
    ASSERT_GT(ogg.size(), 100u);
    auto s = eng::decode_audio(ogg.data(), ogg.size());
    ASSERT_TRUE(s);
    EXPECT_EQ(s->sample_rate, 44100);
    EXPECT_EQ(s->channels, 2);
    EXPECT_NEAR(s->length_seconds(), 0.5, 0.03);
    double sum = 0;
    for (float v : s->samples) sum += double(v) * v;
    EXPECT_NEAR(std::sqrt(sum / s->samples.size()), 0.5 / std::sqrt(2.0), 0.03);
}

TEST(AudioDecode, HostileBytesGiveNothing) {
    Bytes wav = vh_test::make_wav_pcm16(22050, 1, 1000, 0.5f);
    Bytes ogg = vh_test::make_ogg_sine(22050, 1, 0.3, 300.0, 0.5f);
    Bytes bad_fmt = wav;
    bad_fmt[22] = 0;  // zero channels
    bad_fmt[23] = 0;
    Bytes broken_ogg = ogg;
    for (size_t i = 30; i < broken_ogg.size(); i += 7) broken_ogg[i] ^= 0x5a;
    const std::pair<const char*, Bytes> cases[] = {
        {"empty", {}},
        {"text", Bytes{'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!'}},
        {"riff header only", Bytes(wav.begin(), wav.begin() + 12)},
        {"zero channels", bad_fmt},
        {"ogg header only", Bytes(ogg.begin(), ogg.begin() + 40)},
        {"scrambled ogg", broken_ogg},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        std::string error;
        auto s = eng::decode_audio(bytes.data(), bytes.size(), &error);
        if (s) {
            // A decoder may salvage part of a damaged file, but never more than it holds.
            EXPECT_LE(s->length_seconds(), 1.0);
        } else {
            EXPECT_FALSE(error.empty());
        }
    }
    EXPECT_FALSE(eng::load_audio_file("/nonexistent/dir/none.wav"));
}

}  // namespace
