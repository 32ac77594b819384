#pragma once
// Decoded sound data: interleaved float samples at the file's own rate, kept whole in memory.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

struct AudioStream {
    int sample_rate = 0;
    int channels = 0;              // 1 or 2
    std::vector<float> samples;    // interleaved, channels per frame
    bool loop = false;             // read when a player starts it

    size_t frame_count() const { return channels > 0 ? samples.size() / static_cast<size_t>(channels) : 0; }
    double length_seconds() const {
        return sample_rate > 0 ? static_cast<double>(frame_count()) / sample_rate : 0.0;
    }
};

using AudioStreamPtr = std::shared_ptr<AudioStream>;

// Each returns nullptr (with a reason in `error` when given) on anything that is not playable audio.
AudioStreamPtr decode_wav(const void* data, size_t size, std::string* error = nullptr);
AudioStreamPtr decode_ogg(const void* data, size_t size, std::string* error = nullptr);
// Picks the decoder from the first bytes ("RIFF" or "OggS").
AudioStreamPtr decode_audio(const void* data, size_t size, std::string* error = nullptr);
AudioStreamPtr load_audio_file(const std::string& path, std::string* error = nullptr);

}  // namespace eng
