/*
 * Builds small sound files for the audio tests, as bytes in memory or on disk. WAV files are put
 * together by hand from a header and samples, written low byte first whatever the host's byte
 * order. Ogg files come from the real Vorbis encoder, which is fed a sine in chunks and whose
 * packets are gathered into pages.
 */
#include "tests/engine/audio/sound_fixtures.h"

#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace vh_test {
namespace {

void put_u32(Bytes& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void put_u16(Bytes& b, uint16_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}
// Reads exactly four characters, so a shorter name needs padding, as in the tag with a trailing
// space.
void put_tag(Bytes& b, const char* t) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(t[i]));
}

// Writes the 44 bytes that come before the samples. The caller must then add exactly data_bytes
// bytes. The RIFF size leaves out its own first 8 bytes, hence 36 plus the data. Format 1 is
// integer PCM and 3 is float.
Bytes wav_header(int rate, int channels, int bits, uint16_t format, uint32_t data_bytes) {
    Bytes b;
    put_tag(b, "RIFF");
    put_u32(b, 36 + data_bytes);
    put_tag(b, "WAVE");
    put_tag(b, "fmt ");
    put_u32(b, 16);
    put_u16(b, format);
    put_u16(b, static_cast<uint16_t>(channels));
    put_u32(b, static_cast<uint32_t>(rate));
    put_u32(b, static_cast<uint32_t>(rate * channels * bits / 8));
    put_u16(b, static_cast<uint16_t>(channels * bits / 8));
    put_u16(b, static_cast<uint16_t>(bits));
    put_tag(b, "data");
    put_u32(b, data_bytes);
    return b;
}

}  // namespace

Bytes make_wav_pcm16(int rate, int channels, int frames, float level) {
    Bytes b = wav_header(rate, channels, 16, 1, static_cast<uint32_t>(frames * channels * 2));
    // The level must lie between -1 and 1 to fit in 16 bits. For example, 0.5 becomes 16384.
    auto v = static_cast<int16_t>(std::lround(level * 32767.0f));
    for (int i = 0; i < frames * channels; ++i) put_u16(b, static_cast<uint16_t>(v));
    return b;
}

// The samples are interleaved by channel, so their number should be a multiple of the channel
// count.
Bytes make_wav_float(int rate, int channels, const std::vector<float>& samples) {
    Bytes b = wav_header(rate, channels, 32, 3, static_cast<uint32_t>(samples.size() * 4));
    for (float s : samples) {
        uint32_t u;
        // Copies the bits of the float, since a plain conversion would round its value to a whole
        // number.
        std::memcpy(&u, &s, 4);
        put_u32(b, u);
    }
    return b;
}

// Returns an empty result if the encoder does not accept the settings. Otherwise the order is
// fixed by libvorbis: the three header packets, then the audio, then an empty write that ends the
// stream.
Bytes make_ogg_sine(int rate, int channels, double seconds, double hz, float amp) {
    Bytes out;
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, channels, rate, 0.6f) != 0) return out;
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 7);
    ogg_packet h, hc, hcode;
    vorbis_analysis_headerout(&vd, &vc, &h, &hc, &hcode);
    ogg_stream_packetin(&os, &h);
    ogg_stream_packetin(&os, &hc);
    ogg_stream_packetin(&os, &hcode);
    ogg_page og;
    // Copies the page at once, because it points into memory that the stream reuses on the next
    // call.
    auto append = [&](const ogg_page& p) {
        out.insert(out.end(), p.header, p.header + p.header_len);
        out.insert(out.end(), p.body, p.body + p.body_len);
    };
    while (ogg_stream_flush(&os, &og)) append(og);

    const int total = static_cast<int>(seconds * rate);
    const int chunk = 1024;
    // Takes out whatever the encoder has ready, which may be nothing after a small write. Only
    // full pages are written here, and the rest waits for the flush at the end.
    auto drain = [&] {
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet op;
            while (vorbis_bitrate_flushpacket(&vd, &op)) {
                ogg_stream_packetin(&os, &op);
                while (ogg_stream_pageout(&os, &og)) append(og);
            }
        }
    };
    for (int done = 0; done < total; done += chunk) {
        // The last chunk is usually shorter: 22050 frames make 21 chunks of 1024 and one of 546.
        int n = std::min(chunk, total - done);
        float** buf = vorbis_analysis_buffer(&vd, n);
        for (int i = 0; i < n; ++i) {
            // The phase is taken from the frame's place in the whole sound, so the sine runs on
            // smoothly from chunk to chunk.
            float s = amp * static_cast<float>(std::sin(2.0 * M_PI * hz * (done + i) / rate));
            for (int c = 0; c < channels; ++c) buf[c][i] = s;
        }
        vorbis_analysis_wrote(&vd, n);
        drain();
    }
    // Writing zero samples tells the encoder that the sound is over, so it releases the blocks it
    // was still holding back.
    vorbis_analysis_wrote(&vd, 0);
    drain();
    while (ogg_stream_flush(&os, &og)) append(og);
    ogg_stream_clear(&os);
    // The block and encoder states refer to the settings, so those are cleared last.
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}

bool write_file(const std::string& path, const Bytes& bytes) {
    std::error_code ec;
    // The error code stops this call from throwing. If the directory could not be made, opening
    // the file fails and the function returns false.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(f);
}

}  // namespace vh_test
