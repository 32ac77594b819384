#pragma once
// Reads glTF 2.0 binary models (.glb) into ModelData: nodes, meshes, materials, skins and
// clips. Corrupt or hostile input gives nullopt and one log line, never a crash.
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "engine/animation/model_data.h"

namespace eng {

// Files above this are refused unread (the game's models are a few MiB).
inline constexpr uint64_t MAX_GLB_FILE_BYTES = 256ull << 20;

// nullopt with a log line for a missing, unreadable, too large or invalid file.
std::optional<ModelData> read_glb_file(const std::string& path);
std::optional<ModelData> read_glb_memory(std::span<const uint8_t> bytes, const std::string& name);

}  // namespace eng
