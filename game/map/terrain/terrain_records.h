#pragma once
// The records a terrain layout is made of: pads, hero paths, wards, pillars, rift branches,
// bridges, props and leap spots, plus the two small results of the height field.
// Ground points are (x, z) in metres, x east, z south; heights grow upward.
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace varnhold {

using Polyline = std::vector<glm::vec2>;

// A circular platform (a tower pad).
struct TerrainPad {
    glm::vec2 point{0.0f};
    float radius = 3.0f;    // m
    float level = 0.0f;     // height of its top
    bool enemy_ok = false;  // counts as enemy ground
    float priority = 40.0f; // weight in the floor blend
    float band = 0.0f;      // fade band in m; 0: the map's default pad band
};

// A path only the hero walks: rises from from_height to to_height over the first 85 % of its length.
struct HeroPath {
    Polyline line;
    float half_width = 1.0f;
    float from_height = 0.0f;
    float to_height = 0.0f;
};

// An axis-aligned terrace between low (smaller x and z) and high.
struct TerrainWard {
    glm::vec2 low{0.0f};
    glm::vec2 high{0.0f};
    float height = 0.0f;
    bool enemy_ok = false;
};

// A rock column or mound rising from a chasm.
struct TerrainPillar {
    glm::vec2 point{0.0f};
    float radius = 4.0f;
    float top = 0.0f;
};

// A further rift line joined to the main one; one half width per point.
struct RiftBranch {
    Polyline line;
    std::vector<float> half_widths;
};

enum class BridgeKind { StoneBridge, StoneArch };
// "stone_bridge" or "stone_arch".
std::string_view bridge_kind_name(BridgeKind kind);

struct BridgeSpan {
    BridgeKind kind = BridgeKind::StoneBridge;
    glm::vec2 from{0.0f};
    glm::vec2 to{0.0f};
};

// A scenery model: kind is its prop id ("outer_gate", "lava_stone", ...).
struct TerrainProp {
    std::string_view kind;
    glm::vec2 point{0.0f};
    float yaw = 0.0f;             // radians about +y
    glm::vec3 scale{1.0f};
    float base_y = 0.0f;          // world height of the model's origin
    float pitch = 0.0f;           // radians about the model's own x axis
};

// Take-off and landing of a leaping enemy.
struct LeapSpot {
    glm::vec2 take_off{0.0f};
    glm::vec2 landing{0.0f};
};

// Everything the height and the masks of one ground point are made from.
struct SurfaceSample {
    double mask = 0.0;        // walkable, 0..1
    double floor = 0.0;       // priority-weighted level of the walkable features
    double reference = 0.0;   // level the outside terrain is measured from
    double forbidden = 0.0;   // strongest non-enemy feature, 0..1
    double enemy_mask = 0.0;  // enemy ground, 0..1, cut by the forbidden features
    double flank_low = 0.0;
    double flank_high = 0.0;
    double rift_inside = 0.0; // metres inside the rift (negative outside)
};

// The nearest point of one road: distance, distance along the road, and the blended half width
// and level there.
struct RoadHit {
    double distance = 0.0;
    double along = 0.0;
    double half_width = 0.0;
    double level = 0.0;
};

// A hairpin: its centre and where the road enters it; recipes give each a bend pad.
struct BendRecord {
    glm::vec2 centre{0.0f};
    glm::vec2 start{0.0f};
};

}  // namespace varnhold
