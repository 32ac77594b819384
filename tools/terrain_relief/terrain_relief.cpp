// Writes a relief picture of each chapter map: heights shaded by a light from the north-west,
// water and lava tinted, roads in sand, tower pads in blue, hero paths in white, raised wards in
// grey, the base in red and props as dark dots.
// Usage: terrain_relief OUT_DIR [SIZE]   (SIZE pixels a side, default 256)
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include "game/map/terrain/varnhold_chapter_maps.h"

namespace {

using varnhold::VarnholdTerrainGenerator;

// Renders one square PNG per map id and reports through the exit code whether the files could be
// opened afterwards. For each id, main obtains a terrain generator and hands it to write_map,
// which samples the ground once per pixel, shades it, and blends the map's features over it in a
// fixed order. Later layers cover earlier ones, so the order of the blends decides what stays
// visible. Props are stamped last, straight into the finished pixels.
constexpr const char* MAPS[] = {"gorge", "mountain_valley", "rift", "riverside", "basin", "swamp", "royal_city", "lava"};

// Channels run from 0 to 1 but may exceed 1 after shading; they are clamped only when written as
// bytes.
struct Rgb {
    float r, g, b;
};

Rgb mix(Rgb a, Rgb b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }

// Low ground brown-green, high ground pale.
Rgb height_colour(double h) {
    // Maps heights from -20 to 10 onto 0 to 1, so -5 gives 0.5; anything beyond takes the end
    // colour.
    float t = static_cast<float>(std::clamp((h + 20.0) / 30.0, 0.0, 1.0));
    return mix({0.25f, 0.22f, 0.18f}, {0.78f, 0.8f, 0.66f}, t);
}

void write_map(const VarnholdTerrainGenerator& gen, const std::string& path, int size) {
    const glm::vec2 origin = gen.grid_origin();
    const double metres = gen.map_size.x, cell = metres / size;
    std::vector<unsigned char> pixels(static_cast<size_t>(size) * size * 3);
    for (int py = 0; py < size; ++py)
        for (int px = 0; px < size; ++px) {
            // The half cell samples the middle of the pixel instead of its corner. Picture rows
            // follow world z.
            const double x = origin.x + (px + 0.5) * cell, z = origin.y + (py + 0.5) * cell;
            const double h = gen.sample_height(x, z);
            const double hx = gen.sample_height(x + cell, z) - gen.sample_height(x - cell, z);
            const double hz = gen.sample_height(x, z + cell) - gen.sample_height(x, z - cell);
            // Dividing by the cell size turns height differences into slopes, so the shading
            // strength does not depend on the picture size. Flat ground gets 0.75.
            const double shade = std::clamp(0.75 - (hx + hz) * 0.6 / cell, 0.25, 1.25);
            Rgb c = height_colour(h);
            c = {static_cast<float>(c.r * shade), static_cast<float>(c.g * shade), static_cast<float>(c.b * shade)};
            if (gen.has_water() && h < gen.water_level)
                c = mix(c, {gen.water_deep_color.x, gen.water_deep_color.y, gen.water_deep_color.z}, 0.7f);
            const glm::vec2 p(static_cast<float>(x), static_cast<float>(z));
            // The road value is a blend strength, not a yes or no: 0.5 mixes in 40% sand, which
            // gives roads soft edges.
            c = mix(c, {0.86f, 0.72f, 0.45f}, static_cast<float>(gen.road_surface(x, z)) * 0.8f);
            for (const auto& ward : gen.wards)
                if (VarnholdTerrainGenerator::ward_distance(ward, p) <= 0.0)
                    c = mix(c, ward.enemy_ok ? Rgb{0.86f, 0.72f, 0.45f} : Rgb{0.55f, 0.55f, 0.6f}, 0.35f);
            for (const auto& path_line : gen.hero_paths)
                if (VarnholdTerrainGenerator::closest_on_polyline(path_line.line, p).first < path_line.half_width)
                    c = mix(c, {1.0f, 1.0f, 1.0f}, 0.7f);
            for (const auto& pad : gen.pads)
                if (glm::length(p - pad.point) < pad.radius) c = mix(c, {0.3f, 0.45f, 0.95f}, 0.8f);
            // A weak tint, so roads and pads inside the base stay readable.
            if (gen.base_distance(p) < gen.base_radius) c = mix(c, {0.95f, 0.3f, 0.2f}, 0.25f);
            unsigned char* out = &pixels[(static_cast<size_t>(py) * size + px) * 3];
            // Clamping comes first because shading can reach 1.25, and converting a float beyond
            // the byte's range is undefined.
            out[0] = static_cast<unsigned char>(std::clamp(c.r, 0.0f, 1.0f) * 255.0f);
            out[1] = static_cast<unsigned char>(std::clamp(c.g, 0.0f, 1.0f) * 255.0f);
            out[2] = static_cast<unsigned char>(std::clamp(c.b, 0.0f, 1.0f) * 255.0f);
        }
    // Props as dark dots.
    for (const auto& prop : gen.props) {
        int px = static_cast<int>((prop.point.x - origin.x) / cell), py = static_cast<int>((prop.point.y - origin.y) / cell);
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                int x = px + dx, y = py + dy;
                // A dot is 3 by 3 pixels, so a prop at the border would otherwise write outside
                // the row or the buffer.
                if (x < 0 || y < 0 || x >= size || y >= size) continue;
                unsigned char* out = &pixels[(static_cast<size_t>(y) * size + x) * 3];
                out[0] = 40, out[1] = 20, out[2] = 20;
            }
    }
    if (!stbi_write_png(path.c_str(), size, size, 3, pixels.data(), size * 3))
        std::fprintf(stderr, "terrain_relief: cannot write %s\n", path.c_str());
}

}  // namespace

// Returns 2 for missing arguments, 1 if any picture could not be opened, else 0. A failure does
// not stop the remaining maps. OUT_DIR must already exist, as nothing here creates it.
int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: terrain_relief OUT_DIR [SIZE]\n");
        return 2;
    }
    const std::string dir = argv[1];
    // Text that is not a number reads as 0 and becomes 16; 5000 becomes 2048. The lower bound also
    // keeps the division by size valid.
    const int size = argc > 2 ? std::clamp(std::atoi(argv[2]), 16, 2048) : 256;
    int failures = 0;
    for (const char* id : MAPS) {
        auto gen = varnhold::VarnholdChapterMaps::terrain_for(id);
        const std::string path = dir + "/terrain_" + id + ".png";
        write_map(*gen, path, size);
        std::FILE* f = std::fopen(path.c_str(), "rb");
        if (f) std::fclose(f); else ++failures;
        std::printf("%s\n", path.c_str());
    }
    return failures ? 1 : 0;
}
