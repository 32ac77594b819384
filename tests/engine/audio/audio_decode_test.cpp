/*
 * Decodes sound files held in memory and checks rate, channels, length and level for good input,
 * and an error or a bounded result for damaged input. The second half writes Vorbis header packets
 * bit by bit, so that a single field can hold a value an encoder would not produce. BitWriter
 * packs the fields, the packet functions lay them out, and ogg_of wraps the packets in Ogg pages.
 * check_vorbis_headers must refuse the bad ones, and decode_ogg must pass on the same error.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/audio_stream.h"
#include "engine/audio/vorbis_headers.h"
#include "tests/engine/audio/sound_fixtures.h"

namespace {

using vh_test::Bytes;

TEST(AudioDecode, WavFormatsBecomeFloatSamples) {
    struct Case {
        const char* name;
        Bytes bytes;
        int rate, channels;
        size_t frames;
        float first;
    };
    // A frame is one sample for each channel, so the four values of the float row make 2 frames.
    const Case cases[] = {
        {"pcm16 mono", vh_test::make_wav_pcm16(22050, 1, 100, 0.5f), 22050, 1, 100, 0.5f},
        {"pcm16 stereo", vh_test::make_wav_pcm16(44100, 2, 10, -0.25f), 44100, 2, 10, -0.25f},
        {"float stereo", vh_test::make_wav_float(48000, 2, {0.75f, -0.75f, 0.1f, 0.2f}), 48000, 2, 2, 0.75f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto s = eng::decode_audio(c.bytes.data(), c.bytes.size());
        ASSERT_TRUE(s);
        EXPECT_EQ(s->sample_rate, c.rate);
        EXPECT_EQ(s->channels, c.channels);
        EXPECT_EQ(s->frame_count(), c.frames);
        // The tolerance is well above one 16-bit step, which is about 0.00003.
        EXPECT_NEAR(s->samples[0], c.first, 1e-3f);
    }
}

// Vorbis is lossy, so samples are not compared one by one. The root mean square is used instead:
// for a sine of amplitude 0.5 it is 0.5 / sqrt(2), about 0.354.
TEST(AudioDecode, OggVorbisKeepsRateLengthAndLevel) {
    Bytes ogg = vh_test::make_ogg_sine(44100, 2, 0.5, 440.0, 0.5f);
    ASSERT_GT(ogg.size(), 100u);
    auto s = eng::decode_audio(ogg.data(), ogg.size());
    ASSERT_TRUE(s);
    EXPECT_EQ(s->sample_rate, 44100);
    EXPECT_EQ(s->channels, 2);
    EXPECT_NEAR(s->length_seconds(), 0.5, 0.03);
    double sum = 0;
    for (float v : s->samples) sum += double(v) * v;
    EXPECT_NEAR(std::sqrt(sum / s->samples.size()), 0.5 / std::sqrt(2.0), 0.03);
}

TEST(AudioDecode, HostileBytesGiveNothing) {
    Bytes wav = vh_test::make_wav_pcm16(22050, 1, 1000, 0.5f);
    Bytes ogg = vh_test::make_ogg_sine(22050, 1, 0.3, 300.0, 0.5f);
    Bytes bad_fmt = wav;
    // Bytes 22 and 23 are the channel count: 12 bytes of RIFF header, 8 of chunk header and 2 of
    // format code come first.
    bad_fmt[22] = 0;  // zero channels
    bad_fmt[23] = 0;
    Bytes huge_data = wav;  // the data chunk claims 4 GB in a 2 kB file
    // Bytes 40 to 43 are the length of the data chunk, low byte first, so it reads 0xfeffffff
    // while only 2000 bytes of samples follow.
    huge_data[40] = huge_data[41] = huge_data[42] = 0xff;
    huge_data[43] = 0xfe;
    Bytes broken_ogg = ogg;
    // Starting at byte 30 leaves the OggS mark and the rest of the first page header intact, so
    // the data still looks like Ogg and the damage is met further in.
    for (size_t i = 30; i < broken_ogg.size(); i += 7) broken_ogg[i] ^= 0x5a;
    const std::pair<const char*, Bytes> cases[] = {
        {"empty", {}},
        {"text", Bytes{'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!'}},
        {"riff header only", Bytes(wav.begin(), wav.begin() + 12)},
        {"zero channels", bad_fmt},
        {"data chunk past the end", huge_data},
        {"ogg header only", Bytes(ogg.begin(), ogg.begin() + 40)},
        {"scrambled ogg", broken_ogg},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        std::string error;
        auto s = eng::decode_audio(bytes.data(), bytes.size(), &error);
        // Both outcomes pass, but each has a rule: a decoded result must stay short, as the
        // longest source here lasts 0.3 s, and a refusal must say why.
        if (s) {
            // A decoder may salvage part of a damaged file, but never more than it holds.
            EXPECT_LE(s->length_seconds(), 1.0);
        } else {
            EXPECT_FALSE(error.empty());
        }
    }
    EXPECT_FALSE(eng::load_audio_file("/nonexistent/dir/none.wav"));
}

}  // namespace

namespace {

// Vorbis header fields, low bit first.
class BitWriter {
public:
    // Fills each byte from its lowest bit and starts a new zero byte at every multiple of 8. For
    // example, put(8, 4) followed by put(11, 4) gives the byte 0xb8. The bit count must not exceed
    // 32, the width of the value being shifted.
    void put(uint32_t value, int bits) {
        for (int i = 0; i < bits; ++i, ++pos_) {
            if (pos_ % 8 == 0) bytes_.push_back(0);
            bytes_.back() |= static_cast<uint8_t>(((value >> i) & 1u) << (pos_ % 8));
        }
    }
    // Writes the characters without the terminating zero.
    void word(const char* text) {
        for (; *text; ++text) put(static_cast<uint8_t>(*text), 8);
    }
    Bytes bytes() const { return bytes_; }

private:
    Bytes bytes_;
    int pos_ = 0;
};

// Every Vorbis header packet starts with its type byte and the word vorbis. Types 1, 3 and 5 are
// identification, comment and setup, in the order they must appear.
Bytes header_start(int type) {
    BitWriter w;
    w.put(type, 8);
    w.word("vorbis");
    return w.bytes();
}

// The three header packets, one Ogg page each (no CRC: our checks do not read it).
Bytes ogg_of(const std::vector<Bytes>& packets) {
    Bytes out;
    uint32_t seq = 0;
    for (const Bytes& p : packets) {
        // Ogg gives a packet's size as a run of 255s and a final smaller value that marks its end.
        // That last value is needed even when it is 0: 510 bytes become 255, 255, 0. The number of
        // entries must fit in one byte, so a packet has to be shorter than 65025 bytes.
        Bytes lacing(p.size() / 255, 255);
        lacing.push_back(static_cast<uint8_t>(p.size() % 255));
        // The flag 2 marks the first page of the stream. Braced initialisers run from left to
        // right, so the test for seq == 0 is made before seq++ changes it.
        const uint8_t head[27] = {'O', 'g', 'g', 'S', 0, static_cast<uint8_t>(seq == 0 ? 2 : 0), 0, 0, 0, 0, 0, 0, 0, 0,
                                  7, 0, 0, 0, static_cast<uint8_t>(seq++), 0, 0, 0, 0, 0, 0, 0,
                                  static_cast<uint8_t>(lacing.size())};
        out.insert(out.end(), head, head + 27);
        out.insert(out.end(), lacing.begin(), lacing.end());
        out.insert(out.end(), p.begin(), p.end());
    }
    return out;
}

Bytes identification(int channels, uint32_t rate) {
    BitWriter w;
    for (uint8_t b : header_start(1)) w.put(b, 8);
    // The field order is fixed: version, channels, rate, three bitrates, two block sizes as powers
    // of two (256 and 2048) and a framing bit that must be 1.
    w.put(0, 32);
    w.put(channels, 8);
    w.put(rate, 32);
    w.put(0, 32), w.put(0, 32), w.put(0, 32);
    w.put(8, 4), w.put(11, 4), w.put(1, 1);
    return w.bytes();
}

// Writes the two counts but no vendor text or comments behind them. After the vendor length only 5
// bytes remain, so a large claim in either field points past the end of the packet.
Bytes comments(uint32_t vendor_length, uint32_t count) {
    BitWriter w;
    for (uint8_t b : header_start(3)) w.put(b, 8);
    w.put(vendor_length, 32);
    w.put(count, 32);
    w.put(1, 8);
    return w.bytes();
}

// One codebook: `entries` codewords all of length 1 (ordered form), no lookup table.
Bytes setup(uint32_t dimensions, uint32_t entries) {
    BitWriter w;
    for (uint8_t b : header_start(5)) w.put(b, 8);
    w.put(0, 8);  // one codebook
    // The sync pattern that opens every Vorbis codebook.
    w.put(0x564342, 24);
    w.put(dimensions, 16);
    w.put(entries, 24);
    w.put(1, 1);  // ordered
    // Codeword lengths are stored less one, so 0 means length 1.
    w.put(0, 5);
    int bits = 0;
    // Counts the bits needed to write the number of entries, as the ordered form requires. For 16
    // entries that is 5 bits.
    for (uint32_t v = entries; v; v >>= 1) ++bits;
    w.put(entries, bits);
    w.put(0, 4);
    // The packet stops after the codebook, with none of the later setup sections. That is enough
    // for the header check, and the row that passes is not given to the decoder.
    return w.bytes();
}

TEST(VorbisHeaders, FieldsThatWouldUnboundTheDecoderAreRefused) {
    struct Case {
        const char* name;
        Bytes file;
        const char* error_part;  // nullptr: accepted
    };
    // The two codebook rows are too large in different ways: 16777215 entries of one dimension,
    // and only 4096 entries but 60000 dimensions, which makes 245760000 values. A limit on entries
    // alone would miss the second.
    const Case cases[] = {
        {"plain", ogg_of({identification(2, 44100), comments(0, 0), setup(2, 16)}), nullptr},
        {"no channels", ogg_of({identification(0, 44100), comments(0, 0), setup(2, 16)}), "identification"},
        {"rate far too high", ogg_of({identification(1, 4000000), comments(0, 0), setup(2, 16)}), "identification"},
        {"vendor past the packet", ogg_of({identification(1, 8000), comments(0xcd346958u, 0), setup(2, 16)}), "comment"},
        {"comment count past the packet", ogg_of({identification(1, 8000), comments(0, 0x52282034u), setup(2, 16)}), "comment"},
        {"codebook of 16 million entries", ogg_of({identification(1, 8000), comments(0, 0), setup(1, 0xffffff)}), "too large"},
        {"wide codebook", ogg_of({identification(1, 8000), comments(0, 0), setup(60000, 4096)}), "too large"},
        {"cut before the setup", ogg_of({identification(1, 8000), comments(0, 0)}), "ends before"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        eng::VorbisHeaderInfo info = eng::check_vorbis_headers(c.file.data(), c.file.size());
        EXPECT_EQ(info.ok, c.error_part == nullptr) << info.error;
        if (c.error_part) {
            EXPECT_NE(info.error.find(c.error_part), std::string::npos) << info.error;
            std::string error;
            EXPECT_FALSE(eng::decode_ogg(c.file.data(), c.file.size(), &error));
            EXPECT_EQ(error, info.error);  // refused before the decoder ran
        }
    }
    Bytes real = vh_test::make_ogg_sine(22050, 1, 0.2, 300.0, 0.5f);
    eng::VorbisHeaderInfo info = eng::check_vorbis_headers(real.data(), real.size());
    EXPECT_TRUE(info.ok) << info.error;
    EXPECT_EQ(info.channels, 1);
    EXPECT_EQ(info.sample_rate, 22050);
    EXPECT_GT(info.codebooks, 0);
    // Keeps a wide gap between an ordinary encoded file and the limit, so a tighter limit that
    // came near normal files would fail here.
    EXPECT_LT(info.setup_work, eng::VORBIS_MAX_SETUP_WORK / 8);
}

}  // namespace
