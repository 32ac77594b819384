// Fuzz target: a configuration service answer (or the cached copy) through its parser.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/io/files.h"
#include "game/services/remote_config.h"

using namespace varnhold;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view body(reinterpret_cast<const char*>(data), size);
    RemoteConfig::parse_answer(body);
    if (auto doc = eng::files::parse_json(std::string(body))) RemoteConfig::taken_keys(*doc);
    return 0;
}
