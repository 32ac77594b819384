// Fuzz target: a progress file's text through the defensive progress reader.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "game/stage/progress_save.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    varnhold::read_progress_text(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
