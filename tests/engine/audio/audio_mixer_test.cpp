/*
 * Checks the mixer through the samples it puts out. Most streams hold one constant level, so the
 * expected output is that level times the gains of the voice and of the buses on the way to
 * Master. AudioPlayer starts and stops voices on a mixer, mix fills a stereo buffer, and update
 * passes frame time and delivers the finished signals. With no device open, update is what moves
 * playback on. One test calls mix from a second thread, as a device would.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_player.h"
#include "tests/engine/audio/sound_fixtures.h"

namespace {

constexpr int kRate = 8000;

// Every sample has the same value, so a test can expect this level wherever playback stands. The
// sound is written as a WAV and decoded again, so the stream is built by the real decoder.
eng::AudioStreamPtr constant_stream(int frames, float level, int rate = kRate) {
    auto bytes = vh_test::make_wav_pcm16(rate, 1, frames, level);
    return eng::decode_audio(bytes.data(), bytes.size());
}

class MixerTest : public ::testing::Test {
protected:
    eng::AudioMixer mixer{kRate};
    std::vector<float> out;

    // Mixes one block and returns its first left sample. The buffer holds left and right in turn,
    // hence two floats for each frame, and it stays in out for tests that look at the right side
    // or at the whole block.
    float mix_left(int frames) {
        out.assign(size_t(frames) * 2, 0.0f);
        mixer.mix(out.data(), frames);
        return out[0];
    }
};

// Sound runs from the player through UI and SFX to Master, so each stage must multiply the level
// and a mute on the parent must silence the child. Adding a bus name that exists returns its old
// index.
TEST_F(MixerTest, BusChainSetsTheMixedLevel) {
    int sfx = mixer.add_bus("SFX");
    int ui = mixer.add_bus("UI");
    mixer.set_bus_send(ui, "SFX");
    EXPECT_EQ(mixer.add_bus("UI"), ui);
    EXPECT_EQ(mixer.find_bus("Master"), 0);
    EXPECT_EQ(mixer.find_bus("Nope"), -1);

    eng::AudioPlayer p(mixer);
    p.set_stream(constant_stream(kRate, 0.5f));
    p.set_bus("UI");
    p.play();

    struct Case {
        const char* name;
        float voice_db, ui_db, sfx_db;
        bool mute_sfx;
        float expected;
    };
    // -6 dB is a factor of about 0.501, so three such stages bring 0.5 down to about 0.063.
    const float half = std::pow(10.0f, -6.0f / 20.0f);
    // The last row expects 0.0005, since -60 dB is a factor of 0.001. The tolerance of 0.0001 is
    // smaller than that, so a voice cut to nothing would fail.
    const Case cases[] = {
        {"no attenuation", 0, 0, 0, false, 0.5f},
        {"voice -6", -6, 0, 0, false, 0.5f * half},
        {"each stage -6", -6, -6, -6, false, 0.5f * half * half * half},
        {"parent muted", 0, 0, 0, true, 0.0f},
        {"silent floor", -60, 0, 0, false, 0.0005f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        p.set_volume_db(c.voice_db);
        mixer.set_bus_volume_db(ui, c.ui_db);
        mixer.set_bus_volume_db(sfx, c.sfx_db);
        mixer.set_bus_mute(sfx, c.mute_sfx);
        EXPECT_NEAR(mix_left(16), c.expected, 1e-4f);
        EXPECT_NEAR(out[1], c.expected, 1e-4f);  // mono reaches both sides
    }
}

TEST_F(MixerTest, UnknownBusOrSendFallsBackToMaster) {
    int odd = mixer.add_bus("Odd");
    mixer.set_bus_send(odd, "Missing");
    // Turning Master down shows that both sounds really pass through it: 0.25 + 0.25, times 0.501,
    // is about 0.25. If either voice were dropped, the result would be half of that.
    mixer.set_bus_volume_db(0, -6.0f);
    eng::AudioPlayer a(mixer), b(mixer);
    a.set_stream(constant_stream(100, 0.25f));
    b.set_stream(constant_stream(100, 0.25f));
    a.set_bus("Odd");
    b.set_bus("NoSuchBus");
    a.play();
    b.play();
    EXPECT_NEAR(mix_left(4), 0.5f * std::pow(10.0f, -6.0f / 20.0f), 1e-4f);
}

// The one-shot lasts 0.5 s, so it outlives the first update of 0.3 s and ends in the second. The
// loop lasts 0.25 s and has started over twice by then. A later update must not signal the same
// end again.
TEST_F(MixerTest, OneShotEndsAndSignalsOnUpdateWhileLoopKeepsGoing) {
    eng::AudioPlayer once(mixer), looped(mixer);
    auto s = constant_stream(kRate / 2, 0.2f);  // half a second
    auto l = constant_stream(kRate / 4, 0.3f);
    // Looping is a property of the stream, not of the player.
    l->loop = true;
    once.set_stream(s);
    looped.set_stream(l);
    int finished = 0;
    once.finished.connect([&] { ++finished; });
    once.play();
    looped.play();

    mixer.update(0.3);  // no device: frame time drives playback
    EXPECT_TRUE(once.is_playing());
    EXPECT_EQ(finished, 0);
    mixer.update(0.3);
    EXPECT_FALSE(once.is_playing());
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(looped.is_playing());
    // Only the loop's level is left, so the ended voice no longer adds to the mix.
    EXPECT_NEAR(mix_left(8), 0.3f, 1e-4f);
    mixer.update(0.1);
    EXPECT_EQ(finished, 1);
}

TEST_F(MixerTest, PlayerFreedByAnotherFinishedHandlerIsNotCalled) {
    auto s = constant_stream(kRate / 10, 0.2f);
    auto first = std::make_unique<eng::AudioPlayer>(mixer);
    auto second = std::make_unique<eng::AudioPlayer>(mixer);
    int second_finished = 0;
    // The handler destroys a player whose own signal is due in the same update. The mixer must
    // therefore check that a player still exists just before signalling it. The expected count of
    // 0 also relies on the first player being handled first.
    first->finished.connect([&] { second.reset(); });
    second->finished.connect([&] { ++second_finished; });
    for (auto* p : {first.get(), second.get()}) {
        p->set_stream(s);
        p->play();
    }
    mixer.update(0.5);  // both end in the same frame; the first handler frees the second player
    EXPECT_FALSE(second);
    EXPECT_EQ(second_finished, 0);
}

// The time to the end is the stream's length divided by the playback rate, whatever the mixer's
// rate: one second at rate 2 takes 0.5 s, and at rate 0.5 it takes 2 s.
TEST_F(MixerTest, PlaybackRateAndSampleRateSetThePlaybackSpeed) {
    struct Case {
        int stream_rate;
        float playback_rate;
        double seconds_to_end;
    };
    // Every stream holds one second of sound at its own rate.
    const Case cases[] = {{kRate, 1.0f, 1.0}, {kRate, 2.0f, 0.5}, {kRate / 2, 1.0f, 1.0}, {kRate * 2, 0.5f, 2.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds_to_end);
        eng::AudioPlayer p(mixer);
        p.set_stream(constant_stream(c.stream_rate, 0.1f, c.stream_rate));
        p.set_playback_rate(c.playback_rate);
        p.play();
        double t = 0;
        // Stops a little short of the expected end, by 0.1 s at most, so the player must still be
        // playing. The single step of 0.1 s after it must then finish the sound.
        for (; t + 0.05 < c.seconds_to_end - 0.05; t += 0.05) mixer.update(0.05);
        EXPECT_TRUE(p.is_playing());
        mixer.update(0.1);
        EXPECT_FALSE(p.is_playing());
    }
}

TEST_F(MixerTest, StopAndRestartAndDestroyWhilePlaying) {
    auto s = constant_stream(kRate, 0.4f);
    {
        eng::AudioPlayer p(mixer);
        p.set_stream(s);
        // The argument is the start position in seconds.
        p.play(0.5);
        EXPECT_NEAR(p.position_seconds(), 0.5, 1e-6);
        p.stop();
        EXPECT_FALSE(p.is_playing());
        EXPECT_NEAR(mix_left(4), 0.0f, 1e-6f);
        p.play();
        EXPECT_NEAR(mix_left(4), 0.4f, 1e-4f);
    }
    EXPECT_NEAR(mix_left(4), 0.0f, 1e-6f);  // a destroyed player leaves the mix
    eng::AudioPlayer empty(mixer);
    // Without a stream there is nothing to play, so the player does not count as playing.
    empty.play();
    EXPECT_FALSE(empty.is_playing());
}

TEST_F(MixerTest, OggAndWavPlayTogether) {
    auto ogg_bytes = vh_test::make_ogg_sine(kRate, 1, 0.5, 200.0, 0.5f);
    auto ogg = eng::decode_audio(ogg_bytes.data(), ogg_bytes.size());
    ASSERT_TRUE(ogg);
    int music = mixer.add_bus("Music");
    mixer.set_bus_mute(music, true);
    eng::AudioPlayer m(mixer), w(mixer);
    m.set_stream(ogg);
    m.set_bus("Music");
    w.set_stream(constant_stream(kRate, 0.25f));
    m.play();
    w.play();
    mix_left(2000);
    // With the music bus muted, each sample on both sides must equal the WAV level, so any trace
    // of the sine would show.
    for (size_t i = 0; i < out.size(); ++i) ASSERT_NEAR(out[i], 0.25f, 1e-4f) << i;
    mixer.set_bus_mute(music, false);
    mix_left(2000);
    double sum = 0;
    // Takes away the constant 0.25 to leave the sine alone. Only left samples are summed, which is
    // why the total is divided by 2000 frames and not by the size of the buffer.
    for (size_t i = 0; i < out.size(); i += 2) sum += (out[i] - 0.25) * (out[i] - 0.25);
    EXPECT_NEAR(std::sqrt(sum / 2000), 0.5 / std::sqrt(2.0), 0.05);
}

// The device thread mixes while the game starts, stops and destroys players.
TEST_F(MixerTest, PlayersComeAndGoWhileTheDeviceMixes) {
    auto s = constant_stream(kRate / 10, 0.1f);
    std::atomic<bool> stop{false};
    // The thread mixes into a buffer of its own, because out belongs to the test's thread.
    std::thread device([&] {
        std::vector<float> buf(256 * 2);
        while (!stop) mixer.mix(buf.data(), 256);
    });
    // Each round destroys its player at the closing brace, often while it is still playing and
    // possibly in the middle of a mix. Odd rounds use Master and even ones a bus that does not
    // exist; every third round stops the player first.
    for (int round = 0; round < 300; ++round) {
        eng::AudioPlayer p(mixer);
        p.set_stream(s);
        p.set_bus(round % 2 ? "Master" : "Gone");
        p.play();
        if (round % 3 == 0) p.stop();
        mixer.update(0.0);
    }
    // The flag must be set before the join, or the thread would never leave its loop. The final
    // mix comes after the join, when no other thread uses the mixer.
    stop = true;
    device.join();
    EXPECT_NEAR(mix_left(4), 0.0f, 1e-6f);
}

// WAV and Ogg files from disk, played by the frame-driven output that stands in for a device:
// every sample of each frame's block is the sum of the two sounds at their voice and bus gains.
TEST(MixerDummyDevice, WavAndOggFilesMixWhereTheirVolumesAndBusesSay) {
    const char* base = std::getenv("VH_TEST_TMP");
    auto dir = std::filesystem::path(base ? base : std::filesystem::temp_directory_path().string()) / "mixer_files";
    std::filesystem::create_directories(dir);
    const std::string wav_path = (dir / "tick.wav").string(), ogg_path = (dir / "theme.ogg").string();
    ASSERT_TRUE(vh_test::write_file(wav_path, vh_test::make_wav_pcm16(kRate, 1, kRate, 0.5f)));  // 1 s
    ASSERT_TRUE(vh_test::write_file(ogg_path, vh_test::make_ogg_sine(kRate, 2, 0.5, 200.0, 0.5f)));
    auto wav = eng::load_audio_file(wav_path);
    auto ogg = eng::load_audio_file(ogg_path);
    ASSERT_TRUE(wav && ogg);
    ASSERT_EQ(ogg->channels, 2);
    ogg->loop = true;
    const size_t ogg_frames = ogg->frame_count();

    eng::AudioMixer mixer{kRate};
    // The call returns false here because no real device is opened. From now on update mixes each
    // frame's block itself, and last_output gives it back.
    ASSERT_FALSE(mixer.open_device(true));
    int sfx = mixer.add_bus("SFX");
    int ui = mixer.add_bus("UI");
    int music = mixer.add_bus("Music");
    mixer.set_bus_send(ui, "SFX");
    mixer.set_bus_volume_db(sfx, -6.0f);
    mixer.set_bus_volume_db(music, -12.0f);
    mixer.set_bus_volume_db(0, -3.0f);

    eng::AudioPlayer tick(mixer), theme(mixer);
    tick.set_stream(wav);
    tick.set_bus("UI");
    tick.set_volume_db(-6.0f);
    theme.set_stream(ogg);
    theme.set_bus("Music");
    int ended = 0;
    tick.finished.connect([&] { ++ended; });
    tick.play();
    theme.play();

    auto gain = [](float db) { return std::pow(10.0f, db / 20.0f); };
    // Starts from the decoded sample rather than from 0.5, so rounding to 16 bits does not use up
    // the tight tolerance below. The stages are voice, SFX and Master, -15 dB together, or about
    // 0.089. UI adds no change.
    const float tick_level = wav->samples[0] * gain(-6.0f) * gain(-6.0f) * gain(-3.0f);
    const float theme_gain = gain(-12.0f) * gain(-3.0f);
    constexpr int kBlock = kRate / 50;  // 20 ms frames
    // Counts the frames mixed so far, which is also the place in both sounds. It moves on once for
    // each block.
    size_t played = 0;
    auto check_block = [&](float tick_part, const char* what) {
        SCOPED_TRACE(what);
        // 160 frames at 8000 a second is 0.02 s, so one update must produce exactly one block.
        mixer.update(kBlock / double(kRate));
        std::vector<float> out = mixer.last_output();
        ASSERT_EQ(out.size(), size_t(kBlock) * 2);
        for (int f = 0; f < kBlock; ++f) {
            // Wraps at the end of the theme, so the loop must go from the last frame to the first
            // without a gap or a repeated frame.
            size_t src = (played + f) % ogg_frames;
            ASSERT_NEAR(out[f * 2], tick_part + ogg->samples[src * 2] * theme_gain, 1e-5f) << f;
            ASSERT_NEAR(out[f * 2 + 1], tick_part + ogg->samples[src * 2 + 1] * theme_gain, 1e-5f) << f;
        }
        played += kBlock;
    };
    check_block(tick_level, "both");
    // Muting silences the tick but does not pause it. Its position runs on, which is why it still
    // ends after 8000 frames.
    mixer.set_bus_mute(sfx, true);  // the tick's parent bus
    check_block(0.0f, "sfx muted");
    mixer.set_bus_mute(sfx, false);
    // Past the end of the Ogg file: the looping theme starts over, the tick plays on.
    while (played + kBlock < ogg_frames + kBlock * 3) check_block(tick_level, "looped");
    EXPECT_EQ(ended, 0);
    // The one-second tick ends on schedule and is reported once.
    while (played + kBlock <= size_t(kRate)) check_block(tick_level, "until the tick ends");
    // 50 blocks of 160 frames are exactly the tick's 8000 frames, so the next block must hold the
    // theme alone.
    check_block(0.0f, "tick over");
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(tick.is_playing());
    EXPECT_TRUE(theme.is_playing());
}

}  // namespace
