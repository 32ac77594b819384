// Fuzz target: sound manifest text through the parser, then the variant path rule.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/io/files.h"
#include "game/services/sound_manifest.h"

using namespace varnhold;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto doc = eng::files::parse_json(std::string(reinterpret_cast<const char*>(data), size));
    if (!doc) return 0;
    SoundManifest manifest;
    manifest.parse(*doc);
    for (const auto& id : manifest.ids())
        for (const auto& file : manifest.find(id)->files) SoundManifest::is_allowed_file(file);
    return 0;
}
