#include "engine/text/image_guard.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <fstream>
#include <iterator>

#include <stb/stb_image.h>

namespace eng {

namespace {

uint32_t be32(const uint8_t* p) { return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3]; }

// Chunks are walked as the decoder walks them: length, type, data, check value.
bool png_safe(const uint8_t* data, size_t size) {
    for (size_t at = 8; size - at >= 8;) {
        const uint32_t len = be32(data + at);
        if (len == 0 && std::memcmp(data + at + 4, "IDAT", 4) == 0) return false;
        // The decoder sizes its buffer from the claimed length before reading: a chunk that
        // claims more than the file holds could make it ask for gigabytes.
        if (len > size - at - 8) return false;
        at += 12 + size_t{len};
        if (at > size) break;
    }
    return true;
}

}  // namespace

bool image_bytes_safe(const uint8_t* data, size_t size) {
    static const uint8_t PNG_SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (!data) return true;
    const bool png = size >= 8 && std::memcmp(data, PNG_SIGNATURE, 8) == 0;
    // The decoder reads PNG only (its JPEG path mishandles hostile data): anything else is refused.
    if (!png || !png_safe(data, size)) return false;
    // Only now may the decoder read the header: reading it parses the tables checked above.
    int w = 0, h = 0, n = 0;
    return !(size <= INT_MAX && stbi_info_from_memory(data, static_cast<int>(size), &w, &h, &n) &&
             static_cast<int64_t>(w) * h > MAX_IMAGE_PIXELS);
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
