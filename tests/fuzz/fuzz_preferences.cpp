// Fuzz target: a preference file's bytes read from the user folder and parsed the way the
// language, display and sound preferences read theirs.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "engine/io/files.h"
#include "game/services/display_settings.h"
#include "game/services/varnhold_locale.h"

using namespace varnhold;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string dir = [] {
        std::string d = "/tmp/vh-fuzz-preferences-" + std::to_string(::getpid());
        eng::files::set_user_dir(d);
        return d;
    }();
    const std::string path = eng::files::user_path("preferences.json");
    eng::files::write_text(path, std::string(reinterpret_cast<const char*>(data), size));
    if (auto text = eng::files::read_text(path)) {
        eng::files::parse_json(*text);
        VarnholdLocale::parse_language(*text);
        DisplaySettings::parse_frame_rate(*text);
    }
    return 0;
}
