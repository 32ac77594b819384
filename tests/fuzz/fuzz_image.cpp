// Fuzz target: PNG and JPEG texture bytes through the image decoder.
#include <cstddef>
#include <cstdint>

#include "engine/render/image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    eng::Image::decode(data, size);
    return 0;
}
