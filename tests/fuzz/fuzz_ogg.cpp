// Fuzz target: Ogg Vorbis bytes through our header checks and the decoder.
#include <cstddef>
#include <cstdint>

#include "engine/audio/audio_stream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    eng::decode_ogg(data, size);
    return 0;
}
