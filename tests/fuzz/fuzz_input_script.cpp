// Fuzz target: an input script (a tester's file of timed input events) through its parser.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/app/input_script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    eng::parse_input_script(std::string(reinterpret_cast<const char*>(data), size));
    return 0;
}
