#pragma once
// The software mixer: buses with volume and mute that send into one another, and the voices of
// every AudioPlayer. Output is interleaved stereo float. It runs on SDL's audio device when one
// opens; otherwise (headless, no device) update() advances the voices by frame time so playback
// still ends on schedule.
#include "engine/core/system.h"
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio_stream.h"

namespace eng {

class AudioPlayer;

float db_to_linear(float db);

class AudioMixer {
public:
    static constexpr int kDefaultRate = 48000;
    static constexpr const char* kMasterBus = "Master";

    explicit AudioMixer(int output_rate = kDefaultRate);
    ~AudioMixer();
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    // The game's one mixer.

    // True when a real device opened; false leaves the mixer on its frame-driven dummy output.
    bool open_device(bool headless);
    void close_device();
    bool has_device() const { return device_ != 0; }
    int output_rate() const { return rate_; }

    // Bus 0 is "Master" and always exists. Indices are stable: buses are only appended.
    int bus_count() const;
    int find_bus(std::string_view name) const;  // -1 when absent
    int add_bus(const std::string& name);       // an existing name gives its index
    std::string bus_name(int index) const;
    // A send to a bus that does not exist goes to Master.
    void set_bus_send(int index, const std::string& target);
    std::string bus_send(int index) const;
    void set_bus_volume_db(int index, float db);
    float bus_volume_db(int index) const;
    void set_bus_mute(int index, bool mute);
    bool bus_mute(int index) const;

    // Mixes `frames` stereo frames into `out` (overwritten), advancing every playing voice.
    void mix(float* out, int frames);
    // Main thread, once a frame: without a device, advances playback by `frame_seconds`;
    // then emits `finished` of every player whose sound ended.
    void update(double frame_seconds);
    // Without a device: the stereo block the last update() mixed, i.e. what a device would
    // have played in that frame.
    std::vector<float> last_output() const;

private:
    friend class AudioPlayer;

    struct Bus {
        std::string name;
        std::string send = kMasterBus;
        float volume_db = 0.0f;
        bool mute = false;
    };
    struct Voice {
        AudioPlayer* owner = nullptr;
        AudioStreamPtr stream;
        bool loop = false;
        std::string bus = kMasterBus;
        float volume_db = 0.0f;
        float rate = 1.0f;       // playback speed factor
        double position = 0.0;  // in source frames
        bool playing = false;
        bool ended = false;     // finished since the last update()
    };

    static void device_callback(void* self, uint8_t* stream, int len);
    int find_bus_locked(std::string_view name) const;
    const Bus* bus_at(int index) const;
    Bus* bus_at(int index);
    float chain_gain_locked(const std::string& bus) const;
    void mix_locked(float* out, int frames);

    mutable std::mutex mutex_;
    std::vector<Bus> buses_;
    std::vector<std::shared_ptr<Voice>> voices_;
    int rate_;
    uint32_t device_ = 0;  // SDL audio device, 0 when none
    bool sdl_audio_started_ = false;
    double pending_frames_ = 0.0;
    std::vector<float> scratch_;
};

}  // namespace eng
