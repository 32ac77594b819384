// Fuzz target: WAV bytes through the sound decoder.
#include <cstddef>
#include <cstdint>

#include "engine/audio/audio_stream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    eng::decode_wav(data, size);
    return 0;
}
