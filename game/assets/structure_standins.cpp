/*
 * Builds simple models for structures, effects and drops out of code. A structure profile is
 * looked up in a table of builder functions, which hang boxes, cylinders, cones and spheres on a
 * node through part() and add pivots and sockets for moving pieces and shots. Meshes and materials
 * are made on first use and then shared by all structures, so a change to one shows wherever it is
 * used. Effects and drops take another path: they register functions under asset paths, and the
 * engine gets the image or model from those.
 */
#include "game/assets/structure_standins.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>

#include "engine/animation/mesh_builder.h"
#include "engine/animation/model_registry.h"
#include "engine/animation/standin_models.h"
#include "engine/core/system.h"
#include "engine/render/glsl_material.h"
#include "engine/render/image.h"
#include "engine/render/material.h"
#include "engine/render/mesh_node.h"
#include "engine/render/primitives.h"
#include "engine/render/texture.h"

namespace varnhold {

namespace {

constexpr float PI = 3.14159265f;

// A pale grain the palette colours tint; the re-skin needs an albedo texture to blend from.
std::shared_ptr<eng::Texture> grain_texture() {
    static const auto t = [] {
        eng::Image img(32, 32);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                // Unsigned arithmetic wraps on overflow, so this mix of x and y is well defined
                // and gives the same speckle on every run.
                const uint32_t h = (static_cast<uint32_t>(x) * 73856093u) ^ (static_cast<uint32_t>(y) * 19349663u);
                // The sine gives bands that run mainly along x, and the hash adds speckle. The sum
                // stays between 0.70 and just under 1.0, so the grain darkens a palette colour
                // slightly and never clips.
                const float v = 0.82f + 0.12f * std::sin(y * 0.9f + x * 0.15f) + 0.06f * ((h >> 8) % 100) / 100.0f;
                img.set_pixel(x, y, {v, v, v, 1.0f});
            }
        auto tex = eng::Texture::from_image(std::move(img));
        tex->set_repeat(true);
        return tex;
    }();
    return t;
}

enum class Paint { Wood, DarkWood, LightWood, Stone, DarkStone, Iron, Gold, Red, Thatch, Tile, Plaster, Jade, Black, Cloth };

std::shared_ptr<eng::SurfaceMaterial> paint(Paint p) {
    static std::map<Paint, std::shared_ptr<eng::SurfaceMaterial>> made;
    // The reference points into the map, so filling m further down also fills the cache. A second
    // call with the same paint returns the same material, and editing it would recolour every part
    // that uses it.
    auto& m = made[p];
    if (m) return m;
    static const std::map<Paint, uint32_t> colours = {
        {Paint::Wood, 0x8a6a45},  {Paint::DarkWood, 0x5a4331}, {Paint::LightWood, 0xb08a58}, {Paint::Stone, 0x9a948a},
        {Paint::DarkStone, 0x6f6a63}, {Paint::Iron, 0x5f6368}, {Paint::Gold, 0xd4a73a}, {Paint::Red, 0xa8332a},
        {Paint::Thatch, 0xc8a55e}, {Paint::Tile, 0x7a3b2e},    {Paint::Plaster, 0xe0d6c2}, {Paint::Jade, 0x4fb8a8},
        {Paint::Black, 0x2e2a28}, {Paint::Cloth, 0x2f5d8a}};
    // at() throws for a paint without a colour, so a new Paint value needs an entry in the table
    // above.
    const uint32_t c = colours.at(p);
    m = std::make_shared<eng::SurfaceMaterial>();
    m->albedo_color = {((c >> 16) & 255) / 255.0f, ((c >> 8) & 255) / 255.0f, (c & 255) / 255.0f, 1.0f};
    m->albedo_texture = grain_texture();
    // Iron and gold are the two metals: they get a lower roughness here and a metallic share on
    // the next line.
    m->roughness = p == Paint::Iron || p == Paint::Gold ? 0.45f : 0.85f;
    m->metallic = p == Paint::Iron || p == Paint::Gold ? 0.6f : 0.0f;
    return m;
}

enum class Shape { Box, Cylinder, Cone, Sphere };

std::shared_ptr<eng::Mesh> unit(Shape s) {
    // Each shape measures one unit along every axis, which lets part() use its scale as the
    // finished size. A cylinder scaled by {0.38, 2.1, 0.38} is 0.38 thick and 2.1 tall.
    static const auto box = eng::make_box_mesh(glm::vec3(1.0f));
    static const auto cylinder = eng::make_cylinder_mesh(0.5f, 0.5f, 1.0f, 12);
    static const auto cone = eng::make_cylinder_mesh(0.0f, 0.5f, 1.0f, 10);
    static const auto sphere = eng::make_sphere_mesh(0.5f, 1.0f, 12, 6);
    switch (s) {
        case Shape::Box: return box;
        case Shape::Cylinder: return cylinder;
        case Shape::Cone: return cone;
        case Shape::Sphere: return sphere;
    }
    return box;
}

// One part: a unit shape scaled to `size`, centred at `at`, turned by `euler`.
eng::MeshNode* part(eng::Node& parent, const std::string& name, Shape shape, Paint p, glm::vec3 at, glm::vec3 size,
                    glm::vec3 euler = glm::vec3(0.0f)) {
    auto* m = parent.make_child<eng::MeshNode>(name);
    m->set_mesh(unit(shape));
    // The mesh is shared between parts, so the paint goes on the node as an override and not into
    // the mesh.
    m->set_surface_override(0, paint(p));
    m->set_rotation(euler);
    m->set_scale(size);
    // The position is the centre of the part. To stand on the ground, a part needs y at half its
    // height, as with the palisade logs: 2.1 tall, placed at 1.05.
    m->set_position(at);
    return m;
}

eng::WorldNode* pivot(eng::Node& parent, const std::string& name, glm::vec3 at, glm::vec3 euler = glm::vec3(0.0f)) {
    // The node has no mesh. Parts added beneath it are placed relative to it and follow when it
    // turns.
    auto* n = parent.make_child<eng::WorldNode>(name);
    n->set_position(at);
    n->set_rotation(euler);
    return n;
}

// A socket whose own −y points along `outward` (one of the four ground axes).
void socket(eng::Node& parent, const std::string& name, glm::vec3 at, glm::vec3 outward) {
    // A turn of +90 degrees about z carries -y to +x, and the other cases work alike. Any
    // direction that matches none of the first three tests, a vertical or zero one included, ends
    // up facing +z.
    glm::vec3 e(0.0f);
    if (outward.x > 0.5f) e = {0, 0, PI / 2};
    else if (outward.x < -0.5f) e = {0, 0, -PI / 2};
    else if (outward.z < -0.5f) e = {PI / 2, 0, 0};
    else e = {-PI / 2, 0, 0};
    pivot(parent, name, at, e);
}

void stakes(eng::WorldNode& m, Paint spike, Paint tip) {
    part(m, "Beam", Shape::Box, Paint::DarkWood, {0, 0.35f, 0}, {2.0f, 0.16f, 0.16f});
    for (int i = 0; i < 5; ++i) {
        const float x = -0.8f + 0.4f * static_cast<float>(i);
        // The sign s mirrors each spike across the beam. The 0.75 radian lean, about 43 degrees,
        // tips its upper end toward its own side, so the two rows cross near the beam.
        for (float s : {-1.0f, 1.0f}) {
            part(m, "Spike", Shape::Box, spike, {x, 0.45f, 0.18f * s}, {0.09f, 1.1f, 0.09f}, {0.75f * s, 0, 0});
            part(m, "Tip", Shape::Cone, tip, {x, 0.85f, 0.45f * s}, {0.1f, 0.22f, 0.1f}, {0.75f * s, 0, 0});
        }
    }
}

void palisade(eng::WorldNode& m, bool banded) {
    for (int i = 0; i < 9; ++i) {
        // Nine logs 0.425 apart run from -1.7 to 1.7. With their thickness they span 3.78,
        // matching the 3.8 rail and the 3.8 length of the other walls.
        const float x = -1.7f + 0.425f * static_cast<float>(i);
        part(m, "Log", Shape::Cylinder, Paint::Wood, {x, 1.05f, 0}, {0.38f, 2.1f, 0.38f});
        // The log ends at 2.1 and the tip is 0.4 tall, so its centre at 2.3 sets it right on top.
        part(m, "LogTip", Shape::Cone, Paint::LightWood, {x, 2.3f, 0}, {0.38f, 0.4f, 0.38f});
    }
    part(m, "Rail", Shape::Box, Paint::DarkWood, {0, 1.4f, -0.22f}, {3.8f, 0.16f, 0.1f});
    if (banded)
        for (float y : {0.5f, 1.6f}) part(m, "Band", Shape::Box, Paint::Iron, {0, y, 0.2f}, {3.8f, 0.14f, 0.06f});
}

// The height leaves out the merlons, which add 0.44. The stone wall, given 2.4, reaches 2.84 in
// total.
void masonry_wall(eng::WorldNode& m, Paint body, Paint trim, float height, float depth, bool studs) {
    part(m, "Wall", Shape::Box, body, {0, height / 2, 0}, {3.8f, height, depth});
    // Merlons and plinth are a little deeper than the wall body, so their faces do not share a
    // plane with it and flicker.
    for (int i = 0; i < 5; ++i)
        part(m, "Merlon", Shape::Box, trim, {-1.6f + 0.8f * static_cast<float>(i), height + 0.22f, 0},
             {0.5f, 0.44f, depth + 0.05f});
    part(m, "Plinth", Shape::Box, Paint::DarkStone, {0, 0.15f, 0}, {3.9f, 0.3f, depth + 0.12f});
    // The plates are centred on the +z face, so half of their 0.05 thickness sinks into the wall
    // and half shows.
    if (studs)
        for (int i = 0; i < 4; ++i)
            part(m, "Plate", Shape::Box, Paint::Iron, {-1.4f + 0.93f * static_cast<float>(i), height * 0.55f, depth / 2},
                 {0.5f, 0.7f, 0.05f});
}

void royal_wall(eng::WorldNode& m) {
    // The heights are stacked by hand: the wall ends at 2.9, the cap covers 2.9 to 3.2 and the
    // gold blocks start at 3.2. Changing one means moving those above it.
    part(m, "Wall", Shape::Box, Paint::Red, {0, 1.6f, 0}, {3.8f, 2.6f, 0.9f});
    part(m, "Base", Shape::Box, Paint::Plaster, {0, 0.25f, 0}, {3.9f, 0.5f, 1.0f});
    part(m, "Cap", Shape::Box, Paint::Tile, {0, 3.05f, 0}, {4.0f, 0.3f, 1.2f});
    for (int i = 0; i < 5; ++i)
        part(m, "GoldCap", Shape::Box, Paint::Gold, {-1.6f + 0.8f * static_cast<float>(i), 3.35f, 0}, {0.35f, 0.3f, 0.35f});
}

void crossbow_turret(eng::WorldNode& m) {
    part(m, "Mesh_Base", Shape::Cylinder, Paint::Wood, {0, 0.6f, 0}, {2.0f, 1.2f, 2.0f});
    part(m, "Ring", Shape::Cylinder, Paint::Iron, {0, 1.22f, 0}, {2.05f, 0.08f, 2.05f});
    // Base and ring belong to the model, while everything that aims hangs on this pivot, so
    // turning it leaves the base still.
    auto* p = pivot(m, "Pivot_Turret", {0, 1.3f, 0});
    part(*p, "Mesh_Turret", Shape::Box, Paint::DarkWood, {0, 0.25f, 0.1f}, {0.45f, 0.35f, 1.5f});
    part(*p, "Bow", Shape::Box, Paint::Wood, {0, 0.3f, 0.7f}, {1.7f, 0.08f, 0.1f}, {0, 0, 0});
    part(*p, "Bolt", Shape::Box, Paint::Iron, {0, 0.45f, 0.5f}, {0.06f, 0.06f, 1.1f});
    // Made with pivot() and no turn, so this muzzle keeps the turret's own axes. The watchtower's
    // muzzle comes from socket() and has its -y along the shot instead.
    pivot(*p, "Socket_Muzzle", {0, 0.45f, 0.95f});
}

void watchtower(eng::WorldNode& m) {
    for (float x : {-0.8f, 0.8f})
        for (float z : {-0.8f, 0.8f}) part(m, "Leg", Shape::Box, Paint::Wood, {x, 1.6f, z}, {0.22f, 3.2f, 0.22f});
    part(m, "Mesh_Tower", Shape::Box, Paint::LightWood, {0, 3.3f, 0}, {2.1f, 0.25f, 2.1f});
    part(m, "Brace", Shape::Box, Paint::DarkWood, {0, 1.6f, 0.8f}, {1.9f, 0.12f, 0.12f}, {0, 0, 0.9f});
    part(m, "Roof", Shape::Cone, Paint::Thatch, {0, 5.0f, 0}, {2.8f, 1.1f, 2.8f});
    for (float x : {-0.9f, 0.9f})
        for (float z : {-0.9f, 0.9f}) part(m, "Post", Shape::Box, Paint::DarkWood, {x, 4.0f, z}, {0.12f, 1.3f, 0.12f});
    part(m, "PennantPole", Shape::Cylinder, Paint::DarkWood, {0, 5.9f, 0}, {0.06f, 0.9f, 0.06f});
    part(m, "Pennant", Shape::Box, Paint::Red, {0.3f, 6.15f, 0}, {0.55f, 0.3f, 0.03f});
    // The pitch pivot is a child of the yaw pivot: yaw swings the whole ballista, while pitch
    // tilts just the body, arms and muzzle. The heights add up, so the body sits at 3.45 + 0.4 =
    // 3.85 above the ground.
    auto* yaw = pivot(m, "Pivot_Yaw", {0, 3.45f, 0});
    part(*yaw, "Mesh_Ballista_Base", Shape::Cylinder, Paint::DarkWood, {0, 0.15f, 0}, {0.6f, 0.3f, 0.6f});
    auto* pitch = pivot(*yaw, "Pivot_Pitch", {0, 0.4f, 0});
    part(*pitch, "Mesh_Ballista_Body", Shape::Box, Paint::Wood, {0, 0, 0.2f}, {0.3f, 0.22f, 1.2f});
    part(*pitch, "Arms", Shape::Box, Paint::Iron, {0, 0.05f, 0.6f}, {1.3f, 0.07f, 0.07f});
    socket(*pitch, "Socket_Muzzle", {0, 0.1f, 0.85f}, {0, 0, 1});
}

void gatehouse(eng::WorldNode& m) {
    part(m, "Mesh_Fort", Shape::Box, Paint::Stone, {0, 1.5f, 0}, {3.6f, 3.0f, 4.2f});
    part(m, "Upper", Shape::Box, Paint::Wood, {0, 3.6f, 0}, {3.2f, 1.2f, 3.8f});
    part(m, "Roof", Shape::Box, Paint::Tile, {0, 4.45f, 0}, {3.9f, 0.4f, 4.6f});
    part(m, "Ridge", Shape::Box, Paint::Tile, {0, 4.85f, 0}, {2.2f, 0.4f, 3.0f});
    // The fort's front face is at z = 2.1, and the gate stands out from it by 0.035 so that it
    // stays visible.
    part(m, "Gate", Shape::Box, Paint::DarkWood, {0, 0.9f, 2.11f}, {1.3f, 1.8f, 0.05f});
    part(m, "BannerPole", Shape::Cylinder, Paint::DarkWood, {0, 5.6f, 0}, {0.08f, 1.5f, 0.08f});
    part(m, "Banner", Shape::Box, Paint::Red, {0.42f, 6.05f, 0}, {0.75f, 0.5f, 0.03f});
    // The four sockets lie 0.05 outside the upper storey, whose half sizes are 1.6 and 1.9. East
    // is +x and north is -z.
    socket(m, "Socket_Arrow_E", {1.65f, 3.6f, 0}, {1, 0, 0});
    socket(m, "Socket_Arrow_W", {-1.65f, 3.6f, 0}, {-1, 0, 0});
    socket(m, "Socket_Arrow_N", {0, 3.6f, -1.95f}, {0, 0, -1});
    socket(m, "Socket_Arrow_S", {0, 3.6f, 1.95f}, {0, 0, 1});
}

void trebuchet(eng::WorldNode& m) {
    part(m, "Mesh_Frame", Shape::Box, Paint::Wood, {0, 0.25f, 0}, {3.2f, 0.5f, 2.2f});
    for (float x : {-0.9f, 0.9f}) part(m, "Upright", Shape::Box, Paint::Wood, {x, 1.8f, 0}, {0.25f, 3.0f, 0.25f});
    // The positive turn about x lowers the +z end to about 2.19 and raises the -z end to about
    // 4.0. Counterweight and sling are placed to suit those ends, so they must move if the angle
    // changes.
    part(m, "Mesh_Beam", Shape::Box, Paint::DarkWood, {0, 3.1f, 0}, {0.25f, 0.25f, 4.2f}, {0.45f, 0, 0});
    part(m, "Counterweight", Shape::Box, Paint::DarkStone, {0, 2.1f, 1.6f}, {0.9f, 0.9f, 0.9f});
    part(m, "Sling", Shape::Sphere, Paint::Stone, {0, 4.3f, -1.7f}, {0.5f, 0.5f, 0.5f});
}

void repeater(eng::WorldNode& m) {
    part(m, "Mesh_Base", Shape::Cylinder, Paint::Stone, {0, 0.5f, 0}, {2.2f, 1.0f, 2.2f});
    part(m, "Mesh_Mount", Shape::Cylinder, Paint::Wood, {0, 1.2f, 0}, {0.8f, 0.4f, 0.8f});
    part(m, "Mesh_Body", Shape::Box, Paint::DarkWood, {0, 1.6f, 0.2f}, {0.7f, 0.5f, 1.5f});
    part(m, "Magazine", Shape::Box, Paint::Iron, {0, 2.0f, 0.0f}, {0.5f, 0.4f, 0.6f});
}

void cannon(eng::WorldNode& m) {
    part(m, "Mesh_Base", Shape::Cylinder, Paint::DarkStone, {0, 0.4f, 0}, {2.1f, 0.8f, 2.1f});
    part(m, "Mesh_Deck", Shape::Box, Paint::Wood, {0, 0.85f, 0}, {1.6f, 0.1f, 1.6f});
    part(m, "Mesh_Carriage", Shape::Box, Paint::DarkWood, {0, 1.1f, 0}, {0.8f, 0.4f, 1.0f});
    // A cylinder stands along y. A quarter turn would lay it flat along +z, and taking off 0.25
    // radians leaves the muzzle raised by about 14 degrees.
    part(m, "Mesh_Barrel", Shape::Cylinder, Paint::Black, {0, 1.45f, 0.35f}, {0.42f, 1.6f, 0.42f}, {PI / 2 - 0.25f, 0, 0});
}

void heavy_ballista(eng::WorldNode& m) {
    part(m, "Mesh_Base", Shape::Box, Paint::DarkStone, {0, 0.45f, 0}, {3.0f, 0.9f, 3.0f});
    part(m, "Mesh_Collar", Shape::Cylinder, Paint::Iron, {0, 1.05f, 0}, {1.2f, 0.3f, 1.2f});
    part(m, "Mesh_Ballista", Shape::Box, Paint::DarkWood, {0, 1.5f, 0.3f}, {0.6f, 0.45f, 2.4f});
    part(m, "Arms", Shape::Box, Paint::Iron, {0, 1.6f, 1.1f}, {2.8f, 0.12f, 0.12f});
    part(m, "Mesh_Bolt", Shape::Box, Paint::Iron, {0, 1.85f, 0.6f}, {0.12f, 0.12f, 2.6f});
}

void woodpile(eng::WorldNode& m) {
    // The rows hold 4, 3 and 2 logs. Each row shifts by 0.2, half the spacing, and rises 0.34,
    // less than a log's 0.38 thickness, so the logs rest in the gaps below.
    for (int row = 0; row < 3; ++row)
        for (int i = 0; i < 4 - row; ++i)
            part(m, "Log", Shape::Cylinder, i % 2 ? Paint::Wood : Paint::LightWood,
                 {-0.6f + 0.4f * static_cast<float>(i) + 0.2f * static_cast<float>(row), 0.2f + 0.34f * static_cast<float>(row), 0},
                 {0.38f, 0.9f, 0.38f}, {PI / 2, 0, 0});
    part(m, "Axe", Shape::Box, Paint::Iron, {0.7f, 0.6f, 0.3f}, {0.06f, 0.9f, 0.06f}, {0, 0, 0.5f});
}

void pole_with_flag(eng::WorldNode& m, float height, Paint flag, float flag_w) {
    part(m, "Foot", Shape::Box, Paint::Stone, {0, 0.15f, 0}, {0.9f, 0.3f, 0.9f});
    part(m, "Mesh_Pole", Shape::Cylinder, Paint::Wood, {0, height / 2, 0}, {0.14f, height, 0.14f});
    // The pole's radius is 0.07, so adding it to half the flag's width puts the flag's edge
    // against the pole. A width of 0.9 gives a flag from x = 0.07 to 0.97.
    part(m, "Flag", Shape::Box, flag, {flag_w / 2 + 0.07f, height - 0.6f, 0}, {flag_w, 0.8f, 0.04f});
    part(m, "Finial", Shape::Sphere, Paint::Gold, {0, height + 0.1f, 0}, {0.2f, 0.2f, 0.2f});
}

void shed(eng::WorldNode& m) {
    for (float x : {-1.9f, 1.9f})
        for (float z : {-1.8f, 1.8f}) part(m, "Post", Shape::Box, Paint::Wood, {x, 1.2f, z}, {0.2f, 2.4f, 0.2f});
    // The turn about x makes the roof slope down toward +z.
    part(m, "Roof", Shape::Box, Paint::Thatch, {0, 2.55f, 0}, {4.3f, 0.2f, 4.1f}, {0.18f, 0, 0});
    for (int i = 0; i < 3; ++i)
        part(m, "Crate", Shape::Box, Paint::LightWood, {-1.0f + 1.0f * static_cast<float>(i), 0.4f, 0.3f * static_cast<float>(i % 2)},
             {0.8f, 0.8f, 0.8f});
    part(m, "Sack", Shape::Sphere, Paint::Plaster, {1.2f, 0.35f, -1.0f}, {0.8f, 0.7f, 0.8f});
}

void hut(eng::WorldNode& m, const char* body_name, glm::vec2 half, Paint walls, Paint roof) {
    // Here half is half the footprint. The walls take 90 percent of it and the roof hangs over:
    // with 2.1 the walls are 3.78 wide and the roof 5.46.
    part(m, body_name, Shape::Box, walls, {0, 1.2f, 0}, {half.x * 1.8f, 2.4f, half.y * 1.8f});
    part(m, "Roof", Shape::Cone, roof, {0, 3.2f, 0}, {half.x * 2.6f, 1.6f, half.y * 2.6f});
    // The wall face lies at 0.9 of half.y, so 0.91 brings the door slightly in front of it.
    part(m, "Door", Shape::Box, Paint::DarkWood, {0, 0.8f, half.y * 0.91f}, {0.8f, 1.6f, 0.05f});
}

void armory(eng::WorldNode& m) {
    part(m, "node_0", Shape::Box, Paint::Stone, {0, 1.5f, 0}, {7.0f, 3.0f, 5.4f});
    part(m, "Roof", Shape::Box, Paint::Tile, {0, 3.3f, 0}, {7.4f, 0.6f, 5.8f});
    part(m, "Ridge", Shape::Box, Paint::Tile, {0, 3.8f, 0}, {6.0f, 0.5f, 3.4f});
    for (int i = 0; i < 4; ++i)
        part(m, "Spear", Shape::Box, Paint::Iron, {-1.5f + 1.0f * static_cast<float>(i), 1.1f, 2.85f}, {0.07f, 2.2f, 0.07f}, {0, 0, 0.12f});
    // The thin cylinder is turned a quarter about x so that its round face looks along z, just
    // clear of the wall at 2.7.
    part(m, "Shield", Shape::Cylinder, Paint::Red, {2.6f, 1.2f, 2.75f}, {0.9f, 0.08f, 0.9f}, {PI / 2, 0, 0});
}

void market(eng::WorldNode& m) {
    for (float x : {-1.7f, 1.7f})
        for (float z : {-1.6f, 1.6f}) part(m, "Post", Shape::Box, Paint::Wood, {x, 1.1f, z}, {0.15f, 2.2f, 0.15f});
    // The strips are as wide as their spacing, 0.6, so they join into one awning from -1.8 to 1.8
    // with alternating colours.
    for (int i = 0; i < 6; ++i)
        part(m, "Awning", Shape::Box, i % 2 ? Paint::Red : Paint::Plaster, {-1.5f + 0.6f * static_cast<float>(i), 2.3f, 0},
             {0.6f, 0.08f, 3.6f}, {0.1f, 0, 0});
    part(m, "Table", Shape::Box, Paint::LightWood, {0, 0.7f, 0.6f}, {3.0f, 0.12f, 1.0f});
    for (int i = 0; i < 3; ++i)
        part(m, "Coins", Shape::Cylinder, Paint::Gold, {-0.8f + 0.8f * static_cast<float>(i), 0.85f, 0.6f}, {0.4f, 0.18f, 0.4f});
}

void palace_foundation(eng::WorldNode& m) {
    part(m, "Mesh_Platform", Shape::Box, Paint::Plaster, {0, 0.4f, 0}, {7.8f, 0.8f, 7.8f});
    part(m, "Steps", Shape::Box, Paint::Stone, {0, 0.2f, 4.1f}, {2.4f, 0.4f, 0.6f});
    part(m, "PennantPole", Shape::Cylinder, Paint::DarkWood, {3.6f, 2.0f, 3.6f}, {0.1f, 2.4f, 0.1f});
    part(m, "Pennant", Shape::Box, Paint::Gold, {3.95f, 2.9f, 3.6f}, {0.65f, 0.4f, 0.03f});
    // Each stage is a group of its own under the model, so it can be shown or hidden as a whole.
    // Platform, steps and pennant stay outside the groups. No stage is hidden here.
    auto* s1 = m.make_child<eng::WorldNode>("Stage1");
    for (float x : {-3.0f, 3.0f}) part(*s1, "Pillar", Shape::Cylinder, Paint::Red, {x, 1.3f, 2.8f}, {0.5f, 1.0f, 0.5f});
    part(*s1, "Mesh_Scaffold", Shape::Box, Paint::Wood, {0, 2.0f, 0}, {6.4f, 0.12f, 6.4f});
    auto* s2 = m.make_child<eng::WorldNode>("Stage2");
    for (float x : {-3.0f, -1.0f, 1.0f, 3.0f})
        part(*s2, "Pillar", Shape::Cylinder, Paint::Red, {x, 2.0f, 2.8f}, {0.5f, 2.4f, 0.5f});
    part(*s2, "Beam", Shape::Box, Paint::Wood, {0, 3.3f, 2.8f}, {7.0f, 0.3f, 0.4f});
    // The four pillars of Stage2 are made again in the same places, so this stage is complete even
    // while Stage2 is hidden.
    auto* s3 = m.make_child<eng::WorldNode>("Stage3");
    for (float x : {-3.0f, -1.0f, 1.0f, 3.0f})
        part(*s3, "Pillar", Shape::Cylinder, Paint::Red, {x, 2.0f, 2.8f}, {0.5f, 2.4f, 0.5f});
    part(*s3, "Hall", Shape::Box, Paint::Plaster, {0, 2.0f, -0.4f}, {6.4f, 2.4f, 5.0f});
    part(*s3, "Roof", Shape::Box, Paint::Tile, {0, 3.6f, 0}, {7.6f, 0.6f, 7.0f});
    part(*s3, "Ridge", Shape::Box, Paint::Gold, {0, 4.1f, 0}, {5.0f, 0.3f, 0.4f});
}

void powder_magazine(eng::WorldNode& m) {
    part(m, "Shed", Shape::Box, Paint::DarkWood, {0, 1.0f, -0.3f}, {2.6f, 2.0f, 1.6f});
    part(m, "Roof", Shape::Box, Paint::Tile, {0, 2.15f, -0.3f}, {2.9f, 0.25f, 2.0f});
    for (int i = 0; i < 3; ++i)
        part(m, "Barrel", Shape::Cylinder, Paint::Black, {-0.8f + 0.8f * static_cast<float>(i), 0.4f, 0.9f}, {0.6f, 0.8f, 0.6f});
    // The shed's front is at z = 0.5, so the sign at 0.51 stands out from it by 0.03.
    part(m, "Warning", Shape::Box, Paint::Red, {0, 1.4f, 0.51f}, {0.5f, 0.5f, 0.04f});
}

const std::map<std::string_view, std::function<void(eng::WorldNode&)>>& builders() {
    // The keys are views of string literals, which live as long as the program, so the map never
    // holds a dangling name. A builder only adds children to the node it is given.
    static const std::map<std::string_view, std::function<void(eng::WorldNode&)>> b = {
        {"wood_stakes", [](eng::WorldNode& m) { stakes(m, Paint::Wood, Paint::LightWood); }},
        {"reinforced_stakes", [](eng::WorldNode& m) { stakes(m, Paint::Wood, Paint::Iron); }},
        {"iron_stakes", [](eng::WorldNode& m) { stakes(m, Paint::Iron, Paint::Iron); }},
        {"wall_slot", [](eng::WorldNode& m) { palisade(m, false); }},
        {"reinforced_wall", [](eng::WorldNode& m) { palisade(m, true); }},
        {"stone_wall", [](eng::WorldNode& m) { masonry_wall(m, Paint::Stone, Paint::Stone, 2.4f, 0.8f, false); }},
        {"iron_wall", [](eng::WorldNode& m) { masonry_wall(m, Paint::DarkStone, Paint::Iron, 2.6f, 0.9f, true); }},
        {"royal_wall", royal_wall},
        {"crossbow_turret", crossbow_turret},
        {"woodpile_structure", woodpile},
        {"flagpole_structure", [](eng::WorldNode& m) { pole_with_flag(m, 3.4f, Paint::Red, 0.9f); }},
        {"storage_shed_structure", shed},
        {"annex_hut_structure", [](eng::WorldNode& m) { hut(m, "node_0", {2.1f, 2.1f}, Paint::LightWood, Paint::Thatch); }},
        {"watchtower_structure", watchtower},
        {"gatehouse_structure", gatehouse},
        {"trebuchet_structure", trebuchet},
        {"repeater_turret", repeater},
        {"cannon_turret", cannon},
        {"heavy_ballista", heavy_ballista},
        {"armory_structure", armory},
        {"market_structure", market},
        {"palace_foundation_structure", palace_foundation},
        {"powder_magazine_structure", powder_magazine},
        {"fortified_banner_structure", [](eng::WorldNode& m) { pole_with_flag(m, 4.4f, Paint::Cloth, 1.3f); }},
    };
    return b;
}

}  // namespace

std::unique_ptr<eng::WorldNode> make_structure_model(std::string_view profile) {
    auto model = std::make_unique<eng::WorldNode>("Model");
    auto it = builders().find(profile);
    // An unknown profile is not an error: the caller gets a bare "Model" node without children,
    // never a null pointer.
    if (it != builders().end()) it->second(*model);
    return model;
}

std::unique_ptr<eng::WorldNode> make_slot_marker(float half_x, float half_z) {
    // The mesh carries its see-through material and is shared by all markers. Just the scale
    // differs between them.
    static const auto plate = [] {
        auto m = std::make_shared<eng::SurfaceMaterial>();
        m->albedo_color = {0.85f, 0.78f, 0.55f, 0.45f};
        m->transparent = true;
        m->unshaded = true;
        return eng::make_box_mesh(glm::vec3(1.0f), m);
    }();
    auto marker = std::make_unique<eng::MeshNode>("SlotMarker");
    marker->set_mesh(plate);
    // The arguments are half sizes and the mesh is one unit wide, hence the doubling: 2 by 1 gives
    // a plate of 4 by 2. It fills the heights 0.01 to 0.05, so it does not lie in the ground
    // plane.
    marker->set_scale({half_x * 2.0f, 0.04f, half_z * 2.0f});
    marker->set_position({0, 0.03f, 0});
    return marker;
}

}  // namespace varnhold

namespace varnhold {

namespace {

// A soft radial picture: a ring when `ring` is above 0 (its radius as a share of the half size).
eng::Image radial_image(glm::vec3 colour, float ring, float softness) {
    constexpr int SIZE = 64;
    eng::Image img(SIZE, SIZE);
    for (int y = 0; y < SIZE; ++y)
        for (int x = 0; x < SIZE; ++x) {
            // Pixel centres are mapped to -1..1 around the middle of the picture. The corners
            // therefore have a radius of nearly 1.4, beyond the fade.
            const float dx = (x + 0.5f) / (SIZE / 2.0f) - 1.0f, dy = (y + 0.5f) / (SIZE / 2.0f) - 1.0f;
            const float r = std::sqrt(dx * dx + dy * dy);
            // With ring 0.8 and softness 0.18, alpha peaks at radius 0.8 and reaches zero at 0.62
            // and 0.98, just inside the picture's edge. Without a ring it falls from the centre to
            // zero at the softness radius.
            float a = ring > 0.0f ? 1.0f - std::abs(r - ring) / softness : 1.0f - r / softness;
            // The clamp has to come before the squaring, since a negative value squared would turn
            // positive and light up the corners.
            a = std::clamp(a, 0.0f, 1.0f);
            img.set_pixel(x, y, {colour, a * a});
        }
    return img;
}

// A long streak along x, for the piercing flashes.
eng::Image streak_image() {
    constexpr int W = 64, H = 32;
    eng::Image img(W, H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const float u = x / float(W - 1), v = std::abs(y / float(H - 1) - 0.5f) * 2.0f;
            // The streak grows brighter and narrower with x. At the left end it has 0.3 strength
            // and fades out at v = 0.83, while at the right end it has full strength and fades out
            // at v = 0.45.
            const float a = std::clamp((1.0f - v * (1.2f + u)) * (0.3f + 0.7f * u), 0.0f, 1.0f);
            img.set_pixel(x, y, {1.0f, 1.0f, 1.0f, a});
        }
    return img;
}

// A thin streak along x that fades out toward its tail (x = 0), for the arrows' trails.
eng::Image trail_image(glm::vec3 colour) {
    constexpr int W = 128, H = 8;
    eng::Image img(W, H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const float u = x / float(W - 1), v = std::abs(y / float(H - 1) - 0.5f) * 2.0f;
            // Squaring u keeps the tail faint: halfway along, the middle rows have an alpha of
            // about 0.21, against 0.83 at the head. The first and last rows are fully transparent,
            // so the trail has soft sides.
            img.set_pixel(x, y, {colour, std::clamp((1.0f - v * v) * u * u, 0.0f, 1.0f) * 0.85f});
        }
    return img;
}

// The effects' dissolve: the picture is eaten away through a two-octave value noise as the
// sprite's opacity falls, with a hot rim on the edge about to go. The engine multiplies the
// result by the sprite's colour afterwards, so the alpha here is divided by the opacity: the
// noise threshold alone fades the picture.
constexpr const char* DISSOLVE_SOURCE = R"(// modes: unshaded blend_mix cull_disabled
uniform sampler2D effect_texture;
float dissolve_hash(vec2 p) { return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453); }
float dissolve_noise(vec2 p) {
    vec2 i = floor(p), f = fract(p);
    f = f * f * (3.0 - 2.0 * f);
    float a = dissolve_hash(i), b = dissolve_hash(i + vec2(1.0, 0.0));
    float c = dissolve_hash(i + vec2(0.0, 1.0)), d = dissolve_hash(i + vec2(1.0, 1.0));
    return mix(mix(a, b, f.x), mix(c, d, f.x), f.y);
}
void material(inout Surface s) {
    vec4 picture = texture(effect_texture, s.uv);
    float opacity = clamp(v_inst_color.a, 0.0, 1.0);
    float n = dissolve_noise(s.uv * 7.0) * 0.65 + dissolve_noise(s.uv * 19.0 + 3.1) * 0.35;
    const float EDGE = 0.12;
    float threshold = mix(-EDGE, 1.0, 1.0 - opacity);
    float kept = smoothstep(threshold, threshold + EDGE, n);
    float rim = kept * (1.0 - smoothstep(threshold + EDGE, threshold + 2.5 * EDGE, n)) * (1.0 - opacity);
    s.albedo = picture.rgb;
    s.emission = picture.rgb * v_inst_color.rgb * rim * 0.8;
    s.alpha = picture.a * kept / max(opacity, 0.001);
}
)";

}  // namespace

void register_effect_standins(std::string_view vfx_dir, std::string_view dissolve_shader) {
    // In the shader the threshold starts at -EDGE, so at full opacity no noise value is cut away
    // and the picture is whole. At opacity 0.5 it is 0.44: noise below that is gone and noise
    // above 0.56 is kept in full. The lower bound of 0.001 avoids dividing by zero.
    eng::ShaderCode::register_stand_in(std::string(dissolve_shader), DISSOLVE_SOURCE);
    // File names are appended directly, so vfx_dir has to end with its separator.
    const std::string dir(vfx_dir);
    eng::Texture::register_stand_in(dir + "shockwave_ring.png", [] { return radial_image(glm::vec3(1.0f), 0.8f, 0.18f); });
    eng::Texture::register_stand_in(dir + "smoke_puff.png", [] { return radial_image({0.8f, 0.78f, 0.74f}, 0.0f, 1.0f); });
    eng::Texture::register_stand_in(dir + "ember_spark.png", [] { return radial_image({1.0f, 0.75f, 0.35f}, 0.0f, 0.7f); });
    eng::Texture::register_stand_in(dir + "explosion_burst.png", [] { return radial_image({1.0f, 0.6f, 0.2f}, 0.0f, 0.95f); });
    eng::Texture::register_stand_in(dir + "pierce_burst.png", streak_image);
    // The hero arrow's trails: a thin streak, warm for the explosive arrow.
    eng::Texture::register_stand_in(dir + "trail_pierce.png", [] { return trail_image(glm::vec3(1.0f)); });
    eng::Texture::register_stand_in(dir + "trail_fire.png", [] { return trail_image({1.0f, 0.62f, 0.25f}); });
}

}  // namespace varnhold


namespace varnhold {

namespace {

// Splits a 0xRRGGBB value into its channels, always fully opaque.
glm::vec4 hex(uint32_t c) { return {((c >> 16) & 255) / 255.0f, ((c >> 8) & 255) / 255.0f, (c & 255) / 255.0f, 1.0f}; }

// A pickup about a metre across before the drop's own 0.42 scale.
eng::MeshData drop_mesh(std::string_view kind) {
    eng::MeshBuilder mb;
    using B = eng::MeshBuilder;
    if (kind == "wood") {
        // The builder's turns are in degrees, unlike those of part(), which are in radians.
        for (int i = 0; i < 3; ++i) mb.cylinder(B::at({-0.3f + 0.3f * i, 0.2f, -0.5f}, {90, 0, 0}), 0.18f, 0.18f, 1.0f, hex(0x8a6a45));
    } else if (kind == "stone") {
        mb.sphere(B::at({0, 0.3f, 0}), 0.45f, hex(0x9a948a), -1, 3, 6);
    } else if (kind == "iron") {
        mb.box(B::at({0, 0.25f, 0}, {0, 30, 0}), {0.8f, 0.45f, 0.5f}, hex(0x6f7379));
    } else if (kind == "gunpowder") {
        mb.cylinder(B::at({0, 0, 0}), 0.35f, 0.3f, 0.7f, hex(0x2e2a28));
        mb.box(B::at({0, 0.4f, 0}), {0.5f, 0.08f, 0.5f}, hex(0xa8332a));
    } else if (kind == "xuantie") {
        mb.box(B::at({0, 0.2f, 0}), {0.9f, 0.35f, 0.4f}, hex(0x3a3f55));
    } else if (kind == "coin") {
        mb.cylinder(B::at({0, 0.3f, 0}, {90, 0, 0}), 0.45f, 0.45f, 0.12f, hex(0xd4a73a), -1, 12);
    } else if (kind == "crystal") {
        // Both cones are placed at the same point and the second is turned over, which gives a
        // crystal with a point at each end.
        mb.cone(B::at({0, 0.5f, 0}), 0.3f, 0.6f, hex(0x7fd7f0), -1, 6);
        mb.cone(B::at({0, 0.5f, 0}, {180, 0, 0}), 0.3f, 0.5f, hex(0x5fb7e0), -1, 6);
    } else if (kind == "experience") {
        mb.sphere(B::at({0, 0.4f, 0}), 0.35f, hex(0x8ee06a), -1, 4, 8);
    } else {
        // Any kind not named above gets this shape, so an unfamiliar drop still has something to
        // show.
        mb.sphere(B::at({0, 0.3f, 0}), 0.32f, hex(0xc8a55e), -1, 4, 8);
        mb.sphere(B::at({0, 0.75f, 0}), 0.2f, hex(0xc8a55e), -1, 4, 8);
        mb.box(B::at({0, 0.55f, 0}), {0.3f, 0.06f, 0.3f}, hex(0xa8332a));
    }
    return mb.take();
}

}  // namespace

void register_drop_standins(const std::vector<std::pair<std::string, std::string>>& kinds_and_paths) {
    auto& models = eng::system<eng::ModelRegistry>();
    // The strings are copied into the function, because the registry may call it after the
    // caller's vector is gone. If a path occurs twice, the first kind listed for it is the one
    // that counts.
    for (const auto& [kind, path] : kinds_and_paths)
        if (!models.has(path)) models.add(path, [kind = kind, path = path] { return eng::make_static_model(path, drop_mesh(kind)); });
}

}  // namespace varnhold
