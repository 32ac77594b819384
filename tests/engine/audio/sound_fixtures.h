#pragma once
// Small sound files made in code for the audio tests.
#include <cstdint>
#include <string>
#include <vector>

namespace vh_test {

using Bytes = std::vector<uint8_t>;

// 16-bit PCM WAV holding `frames` frames of the constant `level` on every channel.
Bytes make_wav_pcm16(int rate, int channels, int frames, float level);
// 32-bit float WAV with the given interleaved samples.
Bytes make_wav_float(int rate, int channels, const std::vector<float>& samples);
// Ogg Vorbis of a sine of `hz` at amplitude `amp`, `seconds` long.
Bytes make_ogg_sine(int rate, int channels, double seconds, double hz, float amp);

bool write_file(const std::string& path, const Bytes& bytes);

}  // namespace vh_test
