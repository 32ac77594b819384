#pragma once
// The look of a terrain map: atmosphere, ground material and scattered scenery.
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

namespace varnhold {

// Weight of one scenery kind ("pine", "dead", "rock", "boulder"); the order of a list matters.
struct SceneryWeight {
    std::string_view kind;
    float weight = 0.0f;
    bool operator==(const SceneryWeight&) const = default;
};

// Every key is optional; an absent key takes its reader's default (listed below).
// Colours are 0xRRGGBB.
// The terrain material's brightness and hue shift are no keys of a theme: no map sets them, so
// the terrain mesh keeps its own defaults for them (brightness 0.98, no hue shift), and themes
// compare and enter the terrain's layout key by the keys below only.
struct MapTheme {
    std::optional<uint32_t> sky;
    std::optional<uint32_t> ambient;
    std::optional<float> ambient_energy;
    std::optional<uint32_t> sun_color;
    std::optional<float> sun_energy;
    std::optional<uint32_t> fog_color;
    std::optional<float> fog_density;
    std::optional<std::string_view> ground;  // ground texture id
    std::optional<std::string_view> road;    // road texture id
    std::optional<glm::vec3> ground_tint;    // RGB multipliers
    std::optional<glm::vec3> road_tint;
    std::optional<glm::vec3> rock_tint;
    std::optional<float> saturation;
    std::vector<SceneryWeight> trees;  // empty: absent
    std::optional<float> tree_density;
    std::optional<std::string_view> water_texture;

    bool empty() const;
    bool operator==(const MapTheme&) const = default;

    // Readers' defaults for absent keys.
    static constexpr uint32_t DEFAULT_SKY = 0x87b5bd;
    static constexpr uint32_t DEFAULT_AMBIENT = 0xb8c4bc;
    static constexpr float DEFAULT_AMBIENT_ENERGY = 0.46f;
    static constexpr uint32_t DEFAULT_SUN_COLOR = 0xffffff;
    static constexpr float DEFAULT_SUN_ENERGY = 0.83f;
    static constexpr uint32_t DEFAULT_FOG_COLOR = 0x87b5bd;
    static constexpr float DEFAULT_FOG_DENSITY = 0.0f;
    static constexpr std::string_view DEFAULT_GROUND = "battle";
    static constexpr std::string_view DEFAULT_ROAD = "gravel";
    static constexpr float DEFAULT_TREE_DENSITY = 0.45f;
    static std::vector<SceneryWeight> default_trees() { return {{"pine", 0.7f}, {"dead", 0.3f}}; }
};

// 0xRRGGBB as RGB in 0..1.
glm::vec3 theme_color_rgb(uint32_t hex);

}  // namespace varnhold
