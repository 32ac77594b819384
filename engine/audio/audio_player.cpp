/*
 * Forwards each call to one voice record that the player shares with the mixer, and holds the
 * mixer's mutex while touching it, since mixing advances the same record. A stream must be set
 * before play() has any effect, and setting one stops and rewinds the voice. The mixer has to
 * outlive its players, because the destructor locks it.
 */
#include "engine/audio/audio_player.h"

#include <algorithm>
#include <cmath>

namespace eng {

AudioPlayer::AudioPlayer(AudioMixer& mixer) : mixer_(mixer), voice_(std::make_shared<AudioMixer::Voice>()) {
    voice_->owner = this;
    std::lock_guard lock(mixer_.mutex_);
    mixer_.voices_.push_back(voice_);
}

AudioPlayer::~AudioPlayer() {
    std::lock_guard lock(mixer_.mutex_);
    // The record is reference-counted, so a holder elsewhere can outlast the erase; a null owner
    // tells it the player is gone.
    voice_->owner = nullptr;
    std::erase(mixer_.voices_, voice_);
}

void AudioPlayer::set_stream(AudioStreamPtr stream) {
    std::lock_guard lock(mixer_.mutex_);
    voice_->stream = std::move(stream);
    voice_->playing = false;
    voice_->ended = false;
    voice_->position = 0.0;
}

AudioStreamPtr AudioPlayer::stream() const {
    std::lock_guard lock(mixer_.mutex_);
    return voice_->stream;
}

void AudioPlayer::set_bus(const std::string& bus) {
    std::lock_guard lock(mixer_.mutex_);
    voice_->bus = bus;
}

std::string AudioPlayer::bus() const {
    std::lock_guard lock(mixer_.mutex_);
    return voice_->bus;
}

void AudioPlayer::set_volume_db(float db) {
    std::lock_guard lock(mixer_.mutex_);
    // One NaN gain would turn the mix it multiplies into NaN; -80 dB is a factor of 0.0001, close
    // to silence.
    voice_->volume_db = std::isnan(db) ? -80.0f : db;
}

float AudioPlayer::volume_db() const {
    std::lock_guard lock(mixer_.mutex_);
    return voice_->volume_db;
}

void AudioPlayer::set_playback_rate(float rate) {
    std::lock_guard lock(mixer_.mutex_);
    voice_->rate = std::isfinite(rate) && rate > 0.0f ? rate : 1.0f;
}

float AudioPlayer::playback_rate() const {
    std::lock_guard lock(mixer_.mutex_);
    return voice_->rate;
}

void AudioPlayer::play(double from_seconds) {
    std::lock_guard lock(mixer_.mutex_);
    auto& v = *voice_;
    if (!v.stream || v.stream->frame_count() == 0) return;
    double start = std::isfinite(from_seconds) ? std::max(0.0, from_seconds) * v.stream->sample_rate : 0.0;
    // A start past the end lands on the last frame: 5 s into 48000 frames at 48 kHz gives 47999,
    // not 240000.
    v.position = std::min(start, static_cast<double>(v.stream->frame_count() - 1));
    v.loop = v.stream->loop;
    v.playing = true;
    v.ended = false;
}

void AudioPlayer::stop() {
    std::lock_guard lock(mixer_.mutex_);
    voice_->playing = false;
    voice_->ended = false;
    voice_->position = 0.0;
}

bool AudioPlayer::is_playing() const {
    std::lock_guard lock(mixer_.mutex_);
    return voice_->playing;
}

double AudioPlayer::position_seconds() const {
    std::lock_guard lock(mixer_.mutex_);
    return voice_->stream && voice_->stream->sample_rate > 0 ? voice_->position / voice_->stream->sample_rate : 0.0;
}

}  // namespace eng
