/*
 * Mixes playing voices into interleaved stereo floats, scaling each by its own volume and by the
 * gains of its bus chain. With an open device SDL's audio thread pulls the sound through the
 * callback; without one, update mixes the same amount into a scratch buffer so that voices still
 * advance and end. mutex_ guards the buses and voices between those threads, and functions ending
 * in _locked expect the caller to hold it. Mixing just flags a voice as ended; update later
 * collects the flags and emits the finished signals with the lock released.
 */
#include "engine/audio/audio_mixer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_player.h"
#include "engine/core/log.h"

namespace eng {

// -20 dB gives 0.1 and 0 dB gives 1. Infinite or NaN values give silence, so they cannot spread
// into the mix.
float db_to_linear(float db) { return std::isfinite(db) ? std::pow(10.0f, db / 20.0f) : 0.0f; }

// rate_ is a divisor in the mixing, so zero or negative rates fall back to the default. Master is
// created first and stays at index 0, which chain_gain_locked relies on as its end point.
AudioMixer::AudioMixer(int output_rate) : rate_(output_rate > 0 ? output_rate : kDefaultRate) {
    buses_.push_back(Bus{kMasterBus, kMasterBus, 0.0f, false});
}

AudioMixer::~AudioMixer() { close_device(); }

// True means a device is open, including one opened earlier. After false device_ is 0, and update
// takes over the mixing.
bool AudioMixer::open_device(bool headless) {
    if (device_ != 0) return true;
    if (headless) return false;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log_warning(std::string("No audio device, sound runs silent: ") + SDL_GetError());
        return false;
    }
    // Remembers that this mixer started the audio subsystem, so that it is shut down once for the
    // one start.
    sdl_audio_started_ = true;
    SDL_AudioSpec want{};
    want.freq = rate_;
    // The format and the two channels must match what mix writes. The last argument of
    // SDL_OpenAudioDevice allows no changes, so SDL converts for the hardware and rate_ stays
    // true.
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &AudioMixer::device_callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
        log_warning(std::string("No audio device, sound runs silent: ") + SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        sdl_audio_started_ = false;
        return false;
    }
    // SDL opens devices paused; this starts the callbacks.
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void AudioMixer::close_device() {
    // The device goes first: once SDL_CloseAudioDevice returns the callback no longer runs, so the
    // destructor can let the members go. Calling this again does nothing.
    if (device_ != 0) {
        SDL_CloseAudioDevice(device_);
        device_ = 0;
    }
    if (sdl_audio_started_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        sdl_audio_started_ = false;
    }
}

void AudioMixer::device_callback(void* self, uint8_t* stream, int len) {
    auto* mixer = static_cast<AudioMixer*>(self);
    // len is in bytes and a stereo frame takes 8, so 8192 bytes are 1024 frames.
    mixer->mix(reinterpret_cast<float*>(stream), len / static_cast<int>(2 * sizeof(float)));
}

int AudioMixer::bus_count() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(buses_.size());
}

int AudioMixer::find_bus(std::string_view name) const {
    std::lock_guard lock(mutex_);
    return find_bus_locked(name);
}

// Does not lock, so that add_bus can search and insert under a single lock.
int AudioMixer::find_bus_locked(std::string_view name) const {
    for (size_t i = 0; i < buses_.size(); ++i)
        if (buses_[i].name == name) return static_cast<int>(i);
    return -1;
}

int AudioMixer::add_bus(const std::string& name) {
    std::lock_guard lock(mutex_);
    int existing = find_bus_locked(name);
    // An existing name gives its present index and leaves that bus's settings alone.
    if (existing >= 0) return existing;
    // New buses go at the end, so indexes handed out earlier still mean the same bus.
    buses_.push_back(Bus{name, kMasterBus, 0.0f, false});
    return static_cast<int>(buses_.size()) - 1;
}

// The pointer is good just while the lock is held, since add_bus may move the buses in memory.
const AudioMixer::Bus* AudioMixer::bus_at(int index) const {
    return index >= 0 && index < static_cast<int>(buses_.size()) ? &buses_[index] : nullptr;
}

AudioMixer::Bus* AudioMixer::bus_at(int index) {
    return index >= 0 && index < static_cast<int>(buses_.size()) ? &buses_[index] : nullptr;
}

std::string AudioMixer::bus_name(int index) const {
    std::lock_guard lock(mutex_);
    const Bus* b = bus_at(index);
    return b ? b->name : std::string();
}

void AudioMixer::set_bus_send(int index, const std::string& target) {
    std::lock_guard lock(mutex_);
    // The target is kept by name and looked up at mixing time, so it may name a bus that is added
    // later.
    if (Bus* b = bus_at(index)) b->send = target;
}

std::string AudioMixer::bus_send(int index) const {
    std::lock_guard lock(mutex_);
    const Bus* b = bus_at(index);
    return b ? b->send : std::string();
}

void AudioMixer::set_bus_volume_db(int index, float db) {
    std::lock_guard lock(mutex_);
    if (Bus* b = bus_at(index)) b->volume_db = db;
}

float AudioMixer::bus_volume_db(int index) const {
    std::lock_guard lock(mutex_);
    const Bus* b = bus_at(index);
    return b ? b->volume_db : 0.0f;
}

void AudioMixer::set_bus_mute(int index, bool mute) {
    std::lock_guard lock(mutex_);
    if (Bus* b = bus_at(index)) b->mute = mute;
}

bool AudioMixer::bus_mute(int index) const {
    std::lock_guard lock(mutex_);
    const Bus* b = bus_at(index);
    return b && b->mute;
}

// Buses hold no effects, so a bus chain is just the product of its gains up to Master.
float AudioMixer::chain_gain_locked(const std::string& bus) const {
    // A name with no bus falls back to index 0, so a voice on an unknown bus is heard through
    // Master.
    auto index_of = [this](const std::string& name) {
        int i = find_bus_locked(name);
        return i < 0 ? size_t{0} : static_cast<size_t>(i);
    };
    size_t b = index_of(bus);
    float gain = 1.0f;
    // A send loop would never reach Master: the step limit ends it.
    for (size_t step = 0; step <= buses_.size(); ++step) {
        const Bus& cur = buses_[b];
        // One muted bus silences everything sent through it, so the rest of the chain need not be
        // walked.
        if (cur.mute) return 0.0f;
        gain *= db_to_linear(cur.volume_db);
        if (b == 0) return gain;
        b = index_of(cur.send);
    }
    return gain;
}

void AudioMixer::mix(float* out, int frames) {
    std::lock_guard lock(mutex_);
    mix_locked(out, frames);
}

void AudioMixer::mix_locked(float* out, int frames) {
    if (frames <= 0) return;
    // Voices are added on top of each other, so the buffer must start at silence.
    std::fill(out, out + static_cast<size_t>(frames) * 2, 0.0f);
    for (auto& vp : voices_) {
        Voice& v = *vp;
        // A voice that is playing with no stream or an empty one ends here; a stopped one is
        // passed over with its position kept.
        if (!v.playing || !v.stream || v.stream->frame_count() == 0) {
            if (v.playing) {
                v.playing = false;
                v.ended = true;
            }
            continue;
        }
        const AudioStream& s = *v.stream;
        const size_t n = s.frame_count();
        const float gain = db_to_linear(v.volume_db) * chain_gain_locked(v.bus);
        // Source frames to advance per output frame: a 22050 Hz stream at output rate 44100 and
        // rate 1 moves by 0.5. The floor of 0.01 keeps the step positive, so a voice that does not
        // loop reaches its end.
        const double step = static_cast<double>(s.sample_rate) / rate_ * std::max(0.01f, v.rate);
        const bool stereo = s.channels == 2;
        for (int f = 0; f < frames; ++f) {
            size_t i = static_cast<size_t>(v.position);
            float t = static_cast<float>(v.position - static_cast<double>(i));
            // The neighbour to blend with. On the last frame a loop blends towards frame 0, which
            // hides the seam, and other voices reuse the same frame.
            size_t j = i + 1 < n ? i + 1 : (v.loop ? 0 : i);
            float l0 = s.samples[i * s.channels], l1 = s.samples[j * s.channels];
            float r0 = stereo ? s.samples[i * 2 + 1] : l0, r1 = stereo ? s.samples[j * 2 + 1] : l1;
            // Linear interpolation: at position 2.25 between samples 0.4 and 0.8 the value is 0.4
            // + 0.4 * 0.25 = 0.5.
            out[f * 2] += (l0 + (l1 - l0) * t) * gain;
            out[f * 2 + 1] += (r0 + (r1 - r0) * t) * gain;
            v.position += step;
            if (v.position >= static_cast<double>(n)) {
                if (v.loop) {
                    // Keeps the overshoot so the loop stays in time: with 100 frames, 100.5
                    // becomes 0.5. fmod also copes with a step longer than the stream.
                    v.position = std::fmod(v.position, static_cast<double>(n));
                } else {
                    v.playing = false;
                    v.ended = true;
                    v.position = 0.0;
                    break;
                }
            }
        }
    }
    // Clamped after summing, so two voices at 0.7 give 1.0 and not 1.4.
    for (size_t k = 0; k < static_cast<size_t>(frames) * 2; ++k) out[k] = std::clamp(out[k], -1.0f, 1.0f);
}

std::vector<float> AudioMixer::last_output() const {
    std::lock_guard lock(mutex_);
    return scratch_;
}

void AudioMixer::update(double frame_seconds) {
    // Weak handles: a finished handler may free another player that ended in the same frame.
    std::vector<std::weak_ptr<Voice>> ended;
    {
        std::lock_guard lock(mutex_);
        // With a device open the callback advances the voices, and mixing here as well would play
        // them too fast.
        if (device_ == 0 && std::isfinite(frame_seconds) && frame_seconds > 0.0) {
            // Long stalls are not caught up beyond a second of sound.
            pending_frames_ += std::min(frame_seconds, 1.0) * rate_;
            // Just whole frames can be mixed; the fraction waits for the next update. At 48000 Hz,
            // 0.0101 seconds is 484.8 frames, so 484 are mixed and 0.8 carries over.
            int frames = static_cast<int>(pending_frames_);
            pending_frames_ -= frames;
            scratch_.resize(static_cast<size_t>(frames) * 2);
            mix_locked(scratch_.data(), frames);
        }
        for (auto& v : voices_)
            if (v->ended) {
                // Cleared under the lock so that one ending is reported once. A voice without an
                // owner has nobody to tell.
                v->ended = false;
                if (v->owner) ended.push_back(v);
            }
    }
    for (const auto& handle : ended) {
        AudioPlayer* owner = nullptr;
        if (auto v = handle.lock()) {
            std::lock_guard lock(mutex_);
            // Read again at this point, because an earlier handler in this loop may have changed
            // the owner since the list was made.
            owner = v->owner;
        }
        // Emitted without the lock, because a handler may call mixer functions that take it
        // themselves.
        if (owner) owner->finished.emit();
    }
}

}  // namespace eng
