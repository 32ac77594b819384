#include "engine/audio/audio_stream.h"

#include <SDL.h>

#include <climits>
#include <cstring>
#include <fstream>
#include <iterator>

#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

namespace eng {
namespace {

constexpr size_t kMaxFileBytes = 256u << 20;

void set_error(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

// Keeps at most two channels: extra channels of a surround file are dropped.
AudioStreamPtr make_stream(int rate, int channels, const float* src, size_t frames) {
    auto s = std::make_shared<AudioStream>();
    s->sample_rate = rate;
    s->channels = channels >= 2 ? 2 : 1;
    s->samples.resize(frames * s->channels);
    for (size_t f = 0; f < frames; ++f)
        for (int c = 0; c < s->channels; ++c) s->samples[f * s->channels + c] = src[f * channels + c];
    return s;
}

}  // namespace

AudioStreamPtr decode_wav(const void* data, size_t size, std::string* error) {
    if (!data || size < 12 || size > static_cast<size_t>(INT_MAX)) {
        set_error(error, "not a WAV file");
        return nullptr;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
    SDL_AudioSpec wav{};
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    if (!rw || !SDL_LoadWAV_RW(rw, 1, &wav, &buffer, &length)) {
        set_error(error, SDL_GetError());
        return nullptr;
    }
    AudioStreamPtr result;
    SDL_AudioCVT cvt;
    if (wav.channels < 1 || wav.freq <= 0 ||
        SDL_BuildAudioCVT(&cvt, wav.format, wav.channels, wav.freq, AUDIO_F32SYS, wav.channels, wav.freq) < 0) {
        set_error(error, "unsupported WAV format");
    } else {
        std::vector<Uint8> work(static_cast<size_t>(length) * static_cast<size_t>(cvt.len_mult));
        if (length > 0) std::memcpy(work.data(), buffer, length);
        cvt.buf = work.data();
        cvt.len = static_cast<int>(length);
        if (cvt.needed && SDL_ConvertAudio(&cvt) < 0) {
            set_error(error, SDL_GetError());
        } else {
            size_t bytes = cvt.needed ? static_cast<size_t>(cvt.len_cvt) : length;
            size_t frames = bytes / (sizeof(float) * wav.channels);
            result = make_stream(wav.freq, wav.channels, reinterpret_cast<const float*>(work.data()), frames);
        }
    }
    SDL_FreeWAV(buffer);
    return result;
}

AudioStreamPtr decode_ogg(const void* data, size_t size, std::string* error) {
    if (!data || size < 4 || size > static_cast<size_t>(INT_MAX)) {
        set_error(error, "not an Ogg Vorbis file");
        return nullptr;
    }
    int channels = 0, rate = 0;
    short* pcm = nullptr;
    int frames = stb_vorbis_decode_memory(static_cast<const unsigned char*>(data), static_cast<int>(size),
                                          &channels, &rate, &pcm);
    if (frames < 0 || channels < 1 || rate <= 0) {
        if (pcm) free(pcm);
        set_error(error, "not an Ogg Vorbis file");
        return nullptr;
    }
    std::vector<float> f(static_cast<size_t>(frames) * channels);
    for (size_t i = 0; i < f.size(); ++i) f[i] = pcm[i] / 32768.0f;
    free(pcm);
    return make_stream(rate, channels, f.data(), static_cast<size_t>(frames));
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
    if (len < 0 || static_cast<size_t>(len) > kMaxFileBytes) {
        set_error(error, "file too large: " + path);
        return nullptr;
    }
    in.seekg(0);
    std::vector<char> bytes(static_cast<size_t>(len));
    if (len > 0 && !in.read(bytes.data(), len)) {
        set_error(error, "cannot read " + path);
        return nullptr;
    }
    return decode_audio(bytes.data(), bytes.size(), error);
}

}  // namespace eng
