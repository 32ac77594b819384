#include "engine/text/image_guard.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace eng {

bool image_bytes_safe(const uint8_t* data, size_t size) {
    if (!data || size < 2 || data[0] != 0xFF || data[1] != 0xD8) return true;  // not a JPEG
    // Every FF C4 is taken as a table segment, wherever it stands: no marker walk of ours can
    // then fall out of step with the decoder's. Entropy-coded data never holds FF C4 (FF is
    // always followed by 00 there), so a real file is not refused for a stray match.
    for (size_t at = 2; at + 4 <= size; ++at) {
        if (data[at] != 0xFF || data[at + 1] != 0xC4) continue;
        const size_t len = (size_t{data[at + 2]} << 8) | data[at + 3];
        const size_t end = std::min(size, at + 2 + len);
        for (size_t t = at + 4; t + 17 <= end;) {
            size_t symbols = 0;
            for (size_t i = 1; i <= 16; ++i) symbols += data[t + i];
            if (symbols > 256) return false;
            t += 17 + symbols;
        }
    }
    return true;
}

std::optional<std::vector<uint8_t>> read_image_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return std::nullopt;
    const std::streamoff len = in.tellg();
    if (len < 0 || static_cast<uint64_t>(len) > MAX_IMAGE_FILE_BYTES) return std::nullopt;
    in.seekg(0);
    std::vector<uint8_t> bytes(static_cast<size_t>(len));
    if (len > 0 && !in.read(reinterpret_cast<char*>(bytes.data()), len)) return std::nullopt;
    return bytes;
}

}  // namespace eng
