/*
 * Turns a terrain's height field into one ground mesh with its material, and turns that mesh back
 * into plain triangles for collision and navigation. The build lays a regular vertex grid over the
 * map, fills in heights, then normals, then colours, lowers the ground at bridge holes on maps
 * with water, and finally adds indices and material. Vertices, normals, colours and the baked
 * heights share the index row * columns + column, and the steps depend on that. The generator is
 * only read, and its setup() must have run first.
 */
#include "game/map/terrain_mesh_builder.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/os.h"
#include "engine/render/glsl_material.h"
#include "engine/render/mesh.h"
#include "engine/render/texture.h"
#include "game/map/terrain/varnhold_terrain_generator.h"

namespace varnhold {

namespace {

struct GroundTextureRow {
    std::string_view id;
    std::string_view path;
    glm::vec2 road_tile{16.0f, 16.0f};
};

// The count has to match the rows: spare entries would have empty ids, and looking up an empty id
// would then find one of them instead of nothing.
constexpr std::array<GroundTextureRow, 8> GROUND_TEXTURES = {{
    {"battle", "assets/ground/grass_ground_battle.png"},
    {"cool", "assets/ground/grass_ground_cool.png"},
    {"patchy", "assets/ground/grass_ground.png"},
    {"dirt", "assets/ground/dirt_ground.png", {16.0f, 16.0f}},
    {"rock", "assets/ground/valley_rock_ground.png", {8.0f, 8.0f}},
    {"gravel", "assets/ground/valley_gravel_road.png", {16.0f, 16.0f}},
    {"stone", "assets/ground/stone_pad_tile.png", {6.0f, 3.0f}},
    {"lava", "assets/ground/lava_ground.png"},
}};

const GroundTextureRow* ground_row(std::string_view id) {
    for (const GroundTextureRow& row : GROUND_TEXTURES)
        if (row.id == id) return &row;
    return nullptr;
}

// Eases from 0 at a to 1 at b and holds those values outside; a and b must differ. With a = 0, b =
// 4 and x = 1, t is 0.25 and the result 0.0625 * 2.5 = 0.15625.
double smoothstep(double a, double b, double x) {
    const double t = std::clamp((x - a) / (b - a), 0.0, 1.0);
    return t * t * (3.0 - 2.0 * t);
}

// The normal from the grid's heights; a border vertex stands in for its missing neighbour.
glm::vec3 grid_normal(const std::vector<glm::vec3>& v, int columns, int rows, int column, int row, float spacing) {
    auto h = [&](int c, int r) {
        c = std::clamp(c, 0, columns - 1);
        r = std::clamp(r, 0, rows - 1);
        return v[static_cast<size_t>(r) * columns + c].y;
    };
    // Height differences across two cells, left unscaled by putting 2 * spacing in y, which also
    // keeps the length above zero. Ground climbing 1 m per metre toward +x at 1 m spacing gives
    // (-2, 2, 0), a 45 degree tilt.
    const glm::vec3 n{h(column - 1, row) - h(column + 1, row), 2.0f * spacing, h(column, row - 1) - h(column, row + 1)};
    return glm::normalize(n);
}

// An unknown id gives a null texture, while road_tile_size falls back to 16 by 16 for the same id.
std::shared_ptr<eng::Texture> texture_of(std::string_view id) {
    const GroundTextureRow* row = ground_row(id);
    return row ? eng::Texture::load(std::string(row->path)) : nullptr;
}

glm::vec3 tint_or_white(const std::optional<glm::vec3>& tint) { return tint.value_or(glm::vec3(1.0f)); }

}  // namespace

std::string_view ground_texture_path(std::string_view id) {
    const GroundTextureRow* row = ground_row(id);
    return row ? row->path : std::string_view{};
}

glm::vec2 road_tile_size(std::string_view id) {
    const GroundTextureRow* row = ground_row(id);
    return row ? row->road_tile : glm::vec2(16.0f, 16.0f);
}

// Packs the shader's paint weights: red road, green steepness, blue pad. Steepness comes from the
// normal passed in, so a changed normal needs a new colour.
glm::vec4 VarnholdTerrainMeshBuilder::vertex_color(const VarnholdTerrainGenerator& generator, double x, double z,
                                                   glm::vec3 normal) {
    // Rounding can leave a unit normal's y just above 1, where acos would give NaN.
    const double slope = glm::degrees(std::acos(std::clamp(static_cast<double>(normal.y), -1.0, 1.0)));
    return {static_cast<float>(generator.road_surface(x, z)),
            static_cast<float>(smoothstep(STEEP_FROM_DEG, STEEP_FULL_DEG, slope)),
            static_cast<float>(generator.pad_surface(x, z)), 1.0f};
}

VarnholdTerrainMeshBuilder::Grid VarnholdTerrainMeshBuilder::build_grid(const VarnholdTerrainGenerator& generator,
                                                                        float spacing) {
    Grid g;
    g.spacing = spacing;
    // One more vertex than cells: 128 m at 1 m gives 129 columns. A spacing that does not divide
    // the map is rounded to whole cells, so 3 m gives 43 cells covering 129 m.
    g.columns = static_cast<int>(std::lround(generator.map_size.x / spacing)) + 1;
    g.rows = static_cast<int>(std::lround(generator.map_size.y / spacing)) + 1;
    g.origin = glm::vec2(generator.center.x, generator.center.z) - generator.map_size * 0.5f;
    const size_t count = static_cast<size_t>(g.columns) * static_cast<size_t>(g.rows);
    g.vertices.resize(count);
    g.normals.resize(count);
    g.colours.resize(count);
    const std::vector<float>* heights = nullptr;
    // The baked heights are read with this grid's own index, so both spacing and size must match;
    // otherwise each vertex takes the analytic height.
    if (std::abs(spacing - VarnholdTerrainGenerator::HEIGHT_GRID_SPACING) < 1e-4) {
        const glm::ivec2 size = generator.height_grid_size();
        if (size.x == g.columns && size.y == g.rows) heights = &generator.height_grid();
    }
    for (int row = 0; row < g.rows; ++row)
        for (int column = 0; column < g.columns; ++column) {
            const float x = g.origin.x + static_cast<float>(column) * spacing;
            const float z = g.origin.y + static_cast<float>(row) * spacing;
            const size_t i = static_cast<size_t>(row) * g.columns + column;
            const float y = heights ? (*heights)[i] : static_cast<float>(generator.height_at(x, z));
            g.vertices[i] = {x, y, z};
        }
    // A second pass, because grid_normal also reads the next column and row, whose heights must
    // already be in place.
    for (int row = 0; row < g.rows; ++row)
        for (int column = 0; column < g.columns; ++column) {
            const size_t i = static_cast<size_t>(row) * g.columns + column;
            const glm::vec3& p = g.vertices[i];
            g.normals[i] = heights ? grid_normal(g.vertices, g.columns, g.rows, column, row, spacing)
                                   : generator.normal_at(p.x, p.z);
            g.colours[i] = vertex_color(generator, p.x, p.z, g.normals[i]);
        }
    // Without water the level is NaN, which would spread through the carve floor into the vertex
    // heights.
    if (!generator.bridges.empty() && generator.has_water())
        carve_bridge_holes(generator, g.vertices, g.normals, g.colours, g.columns, g.rows, spacing);
    return g;
}

// Blends vertices toward a floor below the water by their carve weight. With water at -5 the floor
// is -8, and ground at 0 with weight 0.5 drops to -4. Collision and navigation take their
// triangles from this mesh, so they get the hole too.
void VarnholdTerrainMeshBuilder::carve_bridge_holes(const VarnholdTerrainGenerator& generator,
                                                    std::vector<glm::vec3>& vertices, std::vector<glm::vec3>& normals,
                                                    std::vector<glm::vec4>& colours, int columns, int rows,
                                                    float spacing) {
    const float floor = generator.water_level - static_cast<float>(VarnholdTerrainGenerator::BRIDGE_HOLE_DEPTH);
    std::vector<uint8_t> carved(vertices.size(), 0);
    bool any = false;
    for (size_t i = 0; i < vertices.size(); ++i) {
        glm::vec3& p = vertices[i];
        const double weight = generator.bridge_carve_at({p.x, p.z});
        // Ground already below the floor is skipped, since the blend would raise it.
        if (weight <= 0.0 || p.y <= floor) continue;
        p.y = static_cast<float>(p.y + (floor - p.y) * weight);
        carved[i] = 1;
        any = true;
    }
    if (!any) return;
    auto is_carved = [&](int c, int r) {
        return c >= 0 && r >= 0 && c < columns && r < rows && carved[static_cast<size_t>(r) * columns + c];
    };
    // A lowered vertex changes its own normal and those of its four side neighbours; diagonal ones
    // never read it.
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column) {
            if (!is_carved(column, row) && !is_carved(column - 1, row) && !is_carved(column + 1, row) &&
                !is_carved(column, row - 1) && !is_carved(column, row + 1))
                continue;
            const size_t i = static_cast<size_t>(row) * columns + column;
            normals[i] = grid_normal(vertices, columns, rows, column, row, spacing);
            colours[i] = vertex_color(generator, vertices[i].x, vertices[i].z, normals[i]);
        }
}

std::vector<uint32_t> VarnholdTerrainMeshBuilder::grid_indices(int columns, int rows) {
    std::vector<uint32_t> out;
    // With no cells there is nothing to index, and a zero size would wrap to a huge reserve below.
    if (columns < 2 || rows < 2) return out;
    out.reserve(static_cast<size_t>(columns - 1) * (rows - 1) * 6);
    for (int row = 0; row + 1 < rows; ++row)
        for (int column = 0; column + 1 < columns; ++column) {
            // In a grid 3 columns wide the first cell has corners 0, 1, 3, 4 and yields 0, 3, 1
            // and 1, 3, 4.
            const uint32_t a = static_cast<uint32_t>(row * columns + column), b = a + 1;
            const uint32_t c = a + static_cast<uint32_t>(columns), d = c + 1;
            // (a, b, c) and (b, d, c) seen from above, reversed for the renderer's front faces.
            out.insert(out.end(), {a, c, b, b, c, d});
        }
    return out;
}

std::shared_ptr<eng::GlslMaterial> VarnholdTerrainMeshBuilder::ground_material(const VarnholdTerrainGenerator& generator) {
    auto material = eng::GlslMaterial::load(std::string(TERRAIN_SHADER));
    if (!material) return nullptr;
    const MapTheme& theme = generator.theme;
    const std::string_view road = theme.road.value_or(MapTheme::DEFAULT_ROAD);
    material->set_param("grass_texture", texture_of(theme.ground.value_or(MapTheme::DEFAULT_GROUND)));
    material->set_param("dirt_texture", texture_of(road));
    material->set_param("road_tile_size", road_tile_size(road));
    material->set_param("grass_tint", tint_or_white(theme.ground_tint));
    material->set_param("road_tint", tint_or_white(theme.road_tint));
    material->set_param("rock_multiply", tint_or_white(theme.rock_tint));
    // Without a theme value the material keeps its own saturation.
    if (theme.saturation) material->set_param("saturation", *theme.saturation);
    material->set_param("rock_texture", texture_of(ROCK_TEXTURE_ID));
    material->set_param("has_rock_texture", true);
    material->set_param("stone_texture", texture_of(STONE_TEXTURE_ID));
    const float centre_y = generator.center.y;
    // A chasm takes precedence over water: centre 0 and depth 20 shade from -2 to -20. In the
    // second branch the drops can only come from a rift line, and the shading ends at the water.
    if (generator.chasm_depth > 0.0f) {
        material->set_param("depth_shade_top", centre_y - 2.0f);
        material->set_param("depth_shade_bottom", centre_y - generator.chasm_depth);
    } else if (generator.has_drops() && generator.has_water()) {
        material->set_param("depth_shade_top", centre_y - 4.0f);
        material->set_param("depth_shade_bottom", generator.water_level);
    }
    float brightness = DEFAULT_BRIGHTNESS;
    // The product comes to WEB_BRIGHTNESS, within float rounding.
    if (eng::os::has_feature("web")) brightness *= WEB_BRIGHTNESS / DEFAULT_BRIGHTNESS;
    material->set_param("brightness", brightness);
    return material;
}

std::shared_ptr<eng::Mesh> VarnholdTerrainMeshBuilder::build(const VarnholdTerrainGenerator& generator, float spacing) {
    Grid g = build_grid(generator, spacing);
    eng::SurfaceArrays arrays;
    arrays.uvs.reserve(g.vertices.size());
    // World coordinates keep the texture fixed to the ground at any spacing. This must come before
    // the vertices are moved out.
    for (const glm::vec3& p : g.vertices) arrays.uvs.emplace_back(p.x / UV_REPEAT, p.z / UV_REPEAT);
    arrays.indices = grid_indices(g.columns, g.rows);
    arrays.positions = std::move(g.vertices);
    arrays.normals = std::move(g.normals);
    arrays.colors = std::move(g.colours);
    auto mesh = std::make_shared<eng::Mesh>();
    mesh->add_surface(std::move(arrays), ground_material(generator));
    return mesh;
}

// Writes three corners per triangle of surface 0, or nothing without one. Swapping the last two
// undoes the reversal in grid_indices: (a, c, b) becomes (a, b, c) again.
std::vector<glm::vec3> terrain_faces(const eng::Mesh& mesh) {
    std::vector<glm::vec3> out;
    const eng::SurfaceArrays* s = mesh.surface_arrays(0);
    if (!s) return out;
    out.reserve(s->indices.size());
    for (size_t i = 0; i + 2 < s->indices.size(); i += 3) {
        out.push_back(s->positions[s->indices[i]]);
        out.push_back(s->positions[s->indices[i + 2]]);
        out.push_back(s->positions[s->indices[i + 1]]);
    }
    return out;
}

}  // namespace varnhold
