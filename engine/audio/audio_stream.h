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

// Longest sound a decode keeps: ten minutes at 48 kHz (longer ones are refused, not cut).
constexpr size_t MAX_DECODED_FRAMES = size_t{48000} * 60 * 10;
// Everything the Vorbis decoder allocates comes from one arena of this size.
constexpr size_t VORBIS_ARENA_BYTES = size_t{16} << 20;

// Each returns nullptr (with a reason in `error` when given) on anything that is not playable audio.
// WAV: PCM of 8, 16, 24 or 32 bits, or 32-bit float; the data chunk must lie inside the file.
// Ogg: Vorbis whose headers pass check_vorbis_headers().
AudioStreamPtr decode_wav(const void* data, size_t size, std::string* error = nullptr);
AudioStreamPtr decode_ogg(const void* data, size_t size, std::string* error = nullptr);
// Picks the decoder from the first bytes ("RIFF" or "OggS").
AudioStreamPtr decode_audio(const void* data, size_t size, std::string* error = nullptr);
AudioStreamPtr load_audio_file(const std::string& path, std::string* error = nullptr);

}  // namespace eng
