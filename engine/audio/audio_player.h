#pragma once
// One voice of the mixer: plays a stream on a bus at a volume and playback rate.
#include <memory>
#include <string>

#include "engine/audio/audio_mixer.h"
#include "engine/core/signal.h"

namespace eng {

class AudioPlayer {
public:
    explicit AudioPlayer(AudioMixer& mixer = system<AudioMixer>());
    ~AudioPlayer();
    AudioPlayer(const AudioPlayer&) = delete;
    AudioPlayer& operator=(const AudioPlayer&) = delete;

    void set_stream(AudioStreamPtr stream);
    AudioStreamPtr stream() const;
    void set_bus(const std::string& bus);
    std::string bus() const;
    void set_volume_db(float db);
    float volume_db() const;
    // Speed factor: 2 plays twice as fast and an octave up; a value not above 0 (or not finite) gives 1.
    void set_playback_rate(float rate);
    float playback_rate() const;

    // Starts from `from_seconds`; the stream's loop flag is taken now. No stream: nothing.
    void play(double from_seconds = 0.0);
    void stop();
    bool is_playing() const;
    double position_seconds() const;

    // Emitted from AudioMixer::update() on the main thread when a non-looping sound ran out.
    Signal<> finished;

    AudioMixer& mixer() const { return mixer_; }

private:
    AudioMixer& mixer_;
    std::shared_ptr<AudioMixer::Voice> voice_;
};

}  // namespace eng
