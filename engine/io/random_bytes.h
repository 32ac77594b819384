#pragma once
// Cryptographically random bytes from the kernel.
#include <cstdint>
#include <optional>
#include <vector>

namespace eng {

// nullopt when the kernel cannot supply them.
std::optional<std::vector<uint8_t>> secure_random_bytes(size_t count);

}  // namespace eng
