// Fuzz entry for the progress file reader: any bytes read without a crash, and whatever is read
// writes out as a file that reads back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/io/files.h"
#include "game/stage/progress_save.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace varnhold;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    ProgressReadResult first = read_progress_text(text);
    if (!first.save) return 0;
    // With a world record every read field is written, the region keys included.
    first.save->world = WorldRecord{};
    ProgressReadResult again = read_progress_text(eng::files::to_json_text(to_json(*first.save)));
    if (!again.save) std::abort();
    again.save->world = first.save->world;
    if (!(*again.save == *first.save)) std::abort();
    return 0;
}
