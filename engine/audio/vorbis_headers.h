#pragma once
// Our own reading of an Ogg Vorbis file's three header packets, done before the decoder sees the
// file: it refuses streams whose header fields or codebooks would make decoding allocate or work
// without bound.
#include <cstddef>
#include <cstdint>
#include <string>

namespace eng {

constexpr int VORBIS_MAX_CHANNELS = 8;
constexpr int VORBIS_MAX_RATE = 192000;  // Hz
// Header packets larger than this are refused (real setup headers are a few kilobytes).
constexpr size_t VORBIS_MAX_HEADER_BYTES = 1u << 20;
// Codebook set-up work: every entry, plus every value of its expanded lookup table, over all
// codebooks. Encoder-made files stay far below it (tens of thousands).
constexpr uint64_t VORBIS_MAX_SETUP_WORK = 1u << 21;

// Longer codewords are refused: the decoder builds their masks as a signed 1 << length, which
// overflows from 31 bits on. Encoders stay far shorter.
constexpr int VORBIS_MAX_CODEWORD_BITS = 30;

struct VorbisHeaderInfo {
    bool ok = false;
    std::string error;       // why it was refused, when not ok
    int channels = 0;
    int sample_rate = 0;     // Hz
    int codebooks = 0;
    uint64_t setup_work = 0; // codebook entries plus lookup values, as counted so far
};

// Reads the first logical stream's identification, comment and setup headers (the codebook
// part of the setup). Never reads outside [data, data + size).
VorbisHeaderInfo check_vorbis_headers(const uint8_t* data, size_t size);

}  // namespace eng
