/*
 * Turns WAV or Ogg Vorbis bytes into a mono or stereo float stream held in memory. A file is read
 * whole, its first four bytes pick the decoder, and sizes and formats are checked before samples
 * are converted. The WAV path converts straight from the input bytes, while the Ogg path has its
 * headers vetted before stb_vorbis opens the data. A failure gives a null stream and, where the
 * caller passed a string, a reason.
 */
#include "engine/audio/audio_stream.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>

#include "engine/audio/vorbis_headers.h"

#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

namespace eng {
namespace {

// 256 MiB, tested before the buffer for the file is allocated.
constexpr size_t kMaxFileBytes = 256u << 20;
constexpr uint16_t WAV_PCM = 1;
constexpr uint16_t WAV_FLOAT = 3;
constexpr uint16_t WAV_EXTENSIBLE = 0xFFFE;
constexpr uint32_t WAV_MAX_RATE = 384000;
constexpr int WAV_MAX_CHANNELS = 8;

void set_error(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

uint16_t le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
// Built byte by byte, so neither alignment nor the host's byte order matters: 80 BB 00 00 gives
// 128 + 47872 = 48000. The top byte is widened first because shifting it by 24 as a signed int
// could reach the sign bit.
uint32_t le32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t{p[3]} << 24); }

struct WavFormat {
    uint16_t channels = 0;
    uint32_t rate = 0;
    uint16_t block_align = 0;
    uint16_t bits = 0;
    bool is_float = false;
};

// Fills fmt as it goes, so its contents count only when this returns true.
bool read_wav_format(const uint8_t* p, uint32_t len, WavFormat& fmt) {
    if (len < 16) return false;
    uint16_t tag = le16(p);
    fmt.channels = le16(p + 2);
    fmt.rate = le32(p + 4);
    fmt.block_align = le16(p + 12);
    fmt.bits = le16(p + 14);
    // The extensible form names its real format in the first two bytes of its sub-format id.
    if (tag == WAV_EXTENSIBLE && len >= 26) tag = le16(p + 24);
    fmt.is_float = tag == WAV_FLOAT;
    if (tag != WAV_PCM && tag != WAV_FLOAT) return false;
    if (fmt.is_float ? fmt.bits != 32 : (fmt.bits != 8 && fmt.bits != 16 && fmt.bits != 24 && fmt.bits != 32)) return false;
    // The exact block size is what later code relies on: it is never zero as a divisor, and every
    // channel's sample lies inside its frame. Stereo 16-bit must say 2 * (16 / 8) = 4.
    return fmt.channels >= 1 && fmt.channels <= WAV_MAX_CHANNELS && fmt.rate >= 1 && fmt.rate <= WAV_MAX_RATE &&
           fmt.block_align == fmt.channels * (fmt.bits / 8);
}

// Walks the RIFF chunks for "fmt " and "data"; every chunk size is checked against the file.
bool read_wav_chunks(const uint8_t* data, size_t size, WavFormat& fmt, const uint8_t*& samples, size_t& sample_bytes,
                     std::string* error) {
    if (!data || size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0) {
        set_error(error, "not a WAV file");
        return false;
    }
    bool have_format = false;
    // The subtraction is unsigned, so at must never exceed size here.
    for (size_t at = 12; size - at >= 8;) {
        const uint8_t* id = data + at;
        const uint32_t len = le32(data + at + 4);
        at += 8;
        // Compared with what is left rather than as at + len, which could wrap where size_t is 32
        // bits.
        if (len > size - at) {
            set_error(error, "WAV chunk runs past the end of the file");
            return false;
        }
        if (std::memcmp(id, "fmt ", 4) == 0) {
            if (!read_wav_format(data + at, len, fmt)) {
                set_error(error, "unsupported WAV format");
                return false;
            }
            have_format = true;
        } else if (std::memcmp(id, "data", 4) == 0) {
            // Samples cannot be read without a format, so a data chunk that comes first ends the
            // walk with the missing-format error.
            if (!have_format) break;
            samples = data + at;
            sample_bytes = len;
            return true;
        }
        at += len + (len & 1u);  // chunks are padded to even sizes
        // An odd-sized last chunk without its pad byte puts at one past size; without this break,
        // size - at would wrap to a huge number and the loop would read outside the buffer.
        if (at > size) break;
    }
    set_error(error, have_format ? "WAV file has no sound data" : "WAV file has no format chunk");
    return false;
}

float wav_sample(const uint8_t* p, int bits, bool is_float) {
    if (is_float) {
        float f;
        std::memcpy(&f, p, 4);
        // NaN and infinities become silence, so they cannot spread through the mix.
        return std::isfinite(f) ? std::clamp(f, -1.0f, 1.0f) : 0.0f;
    }
    switch (bits) {
        // 8-bit WAV is unsigned with its midpoint at 128: 0 gives -1, 128 gives 0 and 255 gives
        // about 0.992.
        case 8: return (p[0] - 128) / 128.0f;
        case 16: return static_cast<int16_t>(le16(p)) / 32768.0f;
        // The three bytes go into the top of the word, so the sample's sign bit becomes the int's
        // and the 32-bit divisor fits: 00 00 80 gives -1.
        case 24: return static_cast<int32_t>((uint32_t{p[0]} << 8) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 24)) / 2147483648.0f;
        default: return static_cast<int32_t>(le32(p)) / 2147483648.0f;
    }
}

}  // namespace

AudioStreamPtr decode_wav(const void* data, size_t size, std::string* error) {
    WavFormat fmt;
    const uint8_t* samples = nullptr;
    size_t sample_bytes = 0;
    if (!read_wav_chunks(static_cast<const uint8_t*>(data), size, fmt, samples, sample_bytes, error)) return nullptr;
    const size_t bytes_per_sample = fmt.bits / 8;
    // Rounds down, dropping a partial last frame: 1003 bytes at 4 per frame give 250 frames. An
    // empty data chunk gives a stream of no frames, which AudioPlayer::play() ignores.
    const size_t frames = sample_bytes / fmt.block_align;
    // The cap counts frames, not time, so at 96 kHz it is reached after five minutes.
    if (frames > MAX_DECODED_FRAMES) {
        set_error(error, "WAV sound too long");
        return nullptr;
    }
    auto s = std::make_shared<AudioStream>();
    s->sample_rate = static_cast<int>(fmt.rate);
    // With more than two channels only the first two are kept, not mixed down; the copy below
    // still steps by the full block size.
    s->channels = fmt.channels >= 2 ? 2 : 1;
    s->samples.resize(frames * s->channels);
    for (size_t f = 0; f < frames; ++f)
        for (int c = 0; c < s->channels; ++c)
            s->samples[f * s->channels + c] =
                wav_sample(samples + f * fmt.block_align + c * bytes_per_sample, fmt.bits, fmt.is_float);
    return s;
}

AudioStreamPtr decode_ogg(const void* data, size_t size, std::string* error) {
    // The decoder takes its length as an int, so a larger size could not be passed to it.
    if (!data || size < 4 || size > static_cast<size_t>(INT_MAX)) {
        set_error(error, "not an Ogg Vorbis file");
        return nullptr;
    }
    const auto* bytes = static_cast<const unsigned char*>(data);
    // The decoder trusts its headers; ours are read first so it only sees bounded ones.
    VorbisHeaderInfo headers = check_vorbis_headers(bytes, size);
    if (!headers.ok) {
        set_error(error, headers.error);
        return nullptr;
    }
    // Must outlive every use of v, whose memory lies inside it. The samples are copied into the
    // stream's own vector, so the result does not depend on the arena.
    std::unique_ptr<char[]> arena(new char[VORBIS_ARENA_BYTES]);
    stb_vorbis_alloc alloc{arena.get(), static_cast<int>(VORBIS_ARENA_BYTES)};
    int failure = 0;
    stb_vorbis* v = stb_vorbis_open_memory(bytes, static_cast<int>(size), &failure, &alloc);
    if (!v) {
        set_error(error, "Ogg Vorbis cannot be decoded");
        return nullptr;
    }
    stb_vorbis_info info = stb_vorbis_get_info(v);
    auto s = std::make_shared<AudioStream>();
    s->sample_rate = static_cast<int>(info.sample_rate);
    s->channels = info.channels >= 2 ? 2 : 1;
    bool too_long = false;
    for (;;) {
        int channels = 0;
        float** pcm = nullptr;
        int n = stb_vorbis_get_frame_float(v, &channels, &pcm);
        if (n <= 0 || channels < 1) break;
        // Tested before appending, so the stream never holds more than the cap even for a moment.
        if (s->frame_count() + static_cast<size_t>(n) > MAX_DECODED_FRAMES) {
            too_long = true;
            break;
        }
        // The decoder gives one array per channel, interleaved here. The min repeats the last
        // channel if a block has fewer than the stream was opened with.
        for (int f = 0; f < n; ++f)
            for (int c = 0; c < s->channels; ++c) s->samples.push_back(pcm[std::min(c, channels - 1)][f]);
    }
    stb_vorbis_close(v);  // its memory is all in the arena
    if (too_long || s->sample_rate <= 0) {
        set_error(error, too_long ? "Ogg Vorbis sound too long" : "not an Ogg Vorbis file");
        return nullptr;
    }
    return s;
}

AudioStreamPtr decode_audio(const void* data, size_t size, std::string* error) {
    const char* bytes = static_cast<const char*>(data);
    if (data && size >= 4 && std::memcmp(bytes, "RIFF", 4) == 0) return decode_wav(data, size, error);
    if (data && size >= 4 && std::memcmp(bytes, "OggS", 4) == 0) return decode_ogg(data, size, error);
    set_error(error, "unknown audio format");
    return nullptr;
}

AudioStreamPtr load_audio_file(const std::string& path, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        set_error(error, "cannot open " + path);
        return nullptr;
    }
    in.seekg(0, std::ios::end);
    std::streamoff len = in.tellg();
    // A failed tellg() gives -1, which is refused here before the cast could make it a huge size.
    if (len < 0 || static_cast<size_t>(len) > kMaxFileBytes) {
        set_error(error, "file too large: " + path);
        return nullptr;
    }
    in.seekg(0);
    std::vector<char> bytes(static_cast<size_t>(len));
    // An empty file skips the read and is refused by decode_audio() as an unknown format.
    if (len > 0 && !in.read(bytes.data(), len)) {
        set_error(error, "cannot read " + path);
        return nullptr;
    }
    return decode_audio(bytes.data(), bytes.size(), error);
}

}  // namespace eng
