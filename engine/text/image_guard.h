#pragma once
// Our own checks of PNG/JPEG bytes before the image decoder sees them: input classes that the
// system's stb_image handles unsafely are refused here.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace eng {

// Image files larger than this are not read.
constexpr size_t MAX_IMAGE_FILE_BYTES = size_t{64} << 20;
// Pictures of more pixels than this (4096 x 4096) are refused: a file of a few hundred bytes can
// claim one of 16384 x 16384 and keep the decoder busy for seconds.
constexpr int64_t MAX_IMAGE_PIXELS = int64_t{1} << 24;

// False for a picture over MAX_IMAGE_PIXELS and for input the decoder mishandles: a JPEG Huffman table whose code counts add up to
// more than the 256 symbols a table has (it would write past its fixed-size table); a PNG with
// an empty image-data chunk (it would copy from a null buffer) or with a chunk claiming more
// bytes than the file holds (it would allocate that much first). Anything else, including
// bytes that are no image at all, is left for the decoder to judge.
bool image_bytes_safe(const uint8_t* data, size_t size);

// A whole image file, or nullopt when it cannot be read or is over MAX_IMAGE_FILE_BYTES.
std::optional<std::vector<uint8_t>> read_image_file(const std::string& path);

}  // namespace eng
