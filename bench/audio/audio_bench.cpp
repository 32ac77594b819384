// What the mixer's callback costs with the whole voice pool busy.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_player.h"

namespace {

// The sine follows the sample index, not time, so its pitch depends on rate and channel count.
// 22050 Hz mono for 2 s gives 44100 samples; 44100 Hz stereo for 4 s gives 352800.
eng::AudioStreamPtr tone(int rate, int channels, double seconds) {
    auto s = std::make_shared<eng::AudioStream>();
    s->sample_rate = rate;
    s->channels = channels;
    size_t frames = static_cast<size_t>(rate * seconds);
    s->samples.resize(frames * channels);
    for (size_t i = 0; i < s->samples.size(); ++i) s->samples[i] = 0.2f * std::sin(0.01f * static_cast<float>(i));
    s->loop = true;
    return s;
}

// 16 effect voices (mono 22 kHz, pitch varied) and two stereo 44.1 kHz music players, into a
// 48 kHz buffer of 1024 frames, through the game's bus chain.
void BM_MixFullVoicePool(benchmark::State& state) {
    eng::AudioMixer mixer(48000);
    int sfx = mixer.add_bus("SFX");
    // Combat and UI carry the effect voices into SFX; no player here uses Stingers.
    for (const char* b : {"Combat", "UI", "Stingers"}) mixer.set_bus_send(mixer.add_bus(b), "SFX");
    mixer.set_bus_volume_db(sfx, -3.0f);
    auto effect = tone(22050, 1, 2.0);
    auto music = tone(44100, 2, 4.0);
    std::vector<std::unique_ptr<eng::AudioPlayer>> players;
    const int voices = static_cast<int>(state.range(0));
    for (int i = 0; i < voices; ++i) {
        auto p = std::make_unique<eng::AudioPlayer>(mixer);
        p->set_stream(effect);
        p->set_bus(i % 2 ? "Combat" : "UI");
        // With 16 voices the rate climbs from 0.97 to 1.03 (0.97 + 0.004 * 15), though they share
        // one stream.
        p->set_playback_rate(0.97f + 0.004f * static_cast<float>(i));
        p->play(0.01 * i);
        players.push_back(std::move(p));
    }
    for (int i = 0; i < 2; ++i) {
        auto p = std::make_unique<eng::AudioPlayer>(mixer);
        p->set_stream(music);
        p->set_volume_db(-6.0f);
        p->play();
        players.push_back(std::move(p));
    }
    std::vector<float> out(1024 * 2);
    for (auto _ : state) {
        mixer.mix(out.data(), 1024);
        benchmark::DoNotOptimize(out.data());
    }
    // Items are output frames, so items per second divided by 48000 tells how many times faster
    // than real time the mix runs.
    state.SetItemsProcessed(state.iterations() * 1024);
}
// Arg 0 leaves just the two music players, a baseline to subtract from the 16-voice run.
BENCHMARK(BM_MixFullVoicePool)->Arg(0)->Arg(16);

}  // namespace
