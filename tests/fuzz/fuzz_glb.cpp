// Fuzz target: binary glTF model bytes through the model reader.
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/animation/gltf_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    eng::read_glb_memory(std::span<const uint8_t>(data, size), "fuzz.glb");
    return 0;
}
