#pragma once
// The visible and collidable ground of a terrain: one regular grid mesh whose vertex colours carry
// the surface weights the ground material blends by (R road, G steepness, B pad, A 1).
// Winding: the renderer takes counter-clockwise (seen from the front) as the front face, while
// the collision mesh takes clockwise; the grid's triangles face up for both, so the render index
// list runs (a, c, b), (b, c, d) and terrain_faces() hands out the same triangles as (a, b, c),
// (b, d, c) for collision, navigation and the hero walls.
#include <memory>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace eng {
class GlslMaterial;
class Mesh;
}  // namespace eng

namespace varnhold {

class VarnholdTerrainGenerator;

// Ground texture id to packaged picture; unknown ids have none.
std::string_view ground_texture_path(std::string_view id);
// World size in metres of one road texture tile (16 x 16 for ids without a row).
glm::vec2 road_tile_size(std::string_view id);

class VarnholdTerrainMeshBuilder {
public:
    VarnholdTerrainMeshBuilder() = delete;

    static constexpr std::string_view TERRAIN_SHADER = "shaders/terrain_blend";
    static constexpr std::string_view GRASS_TEXTURE_ID = "battle";
    static constexpr std::string_view ROCK_TEXTURE_ID = "rock";
    static constexpr std::string_view GRAVEL_TEXTURE_ID = "gravel";
    static constexpr std::string_view STONE_TEXTURE_ID = "stone";
    static constexpr float WEB_BRIGHTNESS = 0.55f;
    static constexpr float DEFAULT_BRIGHTNESS = 0.98f;
    static constexpr float UV_REPEAT = 8.0f;  // metres per texture repeat
    static constexpr float STEEP_FROM_DEG = 15.0f, STEEP_FULL_DEG = 28.0f;

    // The grid of one terrain at a spacing in metres: (columns, rows) = size / spacing rounded, + 1.
    struct Grid {
        int columns = 0;
        int rows = 0;
        float spacing = 1.0f;
        glm::vec2 origin{0.0f};  // ground point of vertex (0, 0)
        std::vector<glm::vec3> vertices;  // index row * columns + column
        std::vector<glm::vec3> normals;
        std::vector<glm::vec4> colours;
    };

    // The ground mesh with its material on its single surface.
    static std::shared_ptr<eng::Mesh> build(const VarnholdTerrainGenerator& generator, float spacing);
    // Steps 1-4 of the build: vertices, normals and colours, bridge holes carved.
    static Grid build_grid(const VarnholdTerrainGenerator& generator, float spacing);
    // Lowers the ground under bridges over water toward 3 m below the water; returns the three
    // arrays changed (normals and colours recomputed where a vertex or a neighbour moved).
    static void carve_bridge_holes(const VarnholdTerrainGenerator& generator, std::vector<glm::vec3>& vertices,
                                   std::vector<glm::vec3>& normals, std::vector<glm::vec4>& colours, int columns,
                                   int rows, float spacing);
    static glm::vec4 vertex_color(const VarnholdTerrainGenerator& generator, double x, double z, glm::vec3 normal);
    // Render index list of a grid (front faces up for the renderer).
    static std::vector<uint32_t> grid_indices(int columns, int rows);
    // The ground material with the theme's parameters.
    static std::shared_ptr<eng::GlslMaterial> ground_material(const VarnholdTerrainGenerator& generator);
};

// The triangles of a terrain mesh as world corners, three a triangle, clockwise seen from above
// (the collision mesh's front faces up).
std::vector<glm::vec3> terrain_faces(const eng::Mesh& mesh);

}  // namespace varnhold
