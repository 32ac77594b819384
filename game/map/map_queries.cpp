// The map manager's ground, walkability, view and placement queries, and the hero walk grid
// with the walls along its edge.
#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

#include "engine/render/mesh_node.h"
#include "engine/scene/tree.h"
#include "engine/physics/static_body.h"
#include "game/map/terrain/varnhold_terrain_generator.h"
#include "game/map/varnhold_map_manager.h"

namespace varnhold {

namespace {

// The first value marks a ray that meets no ground, the second a barrier without a walkable
// sample. Callers test for them with isinf and isnan, since NaN compares unequal even to itself.
constexpr float INF = std::numeric_limits<float>::infinity();
constexpr double NAN_D = std::numeric_limits<double>::quiet_NaN();

// The static queries have no manager at hand and find one through its group; a null tree or an
// empty group gives null, which they treat as no map.
const VarnholdMapManager* first_manager(const eng::NodeTree* tree) {
    if (!tree) return nullptr;
    return dynamic_cast<const VarnholdMapManager*>(tree->first_in_group(VarnholdMapManager::GROUP));
}

// Footprint axes on the ground for a yaw: own x and own z as (x, z).
glm::vec2 axis_x(float yaw) { return {std::cos(yaw), -std::sin(yaw)}; }
// At yaw 0 the axes are (1, 0) and (0, 1); at a quarter turn own x lies on (0, -1) and own z on
// (1, 0).
glm::vec2 axis_z(float yaw) { return {std::sin(yaw), std::cos(yaw)}; }

// The stand test of the hero for one walkable mask value.
bool hero_stand_test(const VarnholdTerrainGenerator& t, glm::vec2 p, double mask) {
    // The strip beside a bridge deck is refused before the mask is read, so a high mask there
    // cannot let the hero stand over the gap.
    if (VarnholdMapManager::bridge_outward(t, p) != glm::vec2(0.0f)) return false;
    // A high enough mask settles it without looking at water or slope; those two decide just for
    // ground off the walkable area.
    if (mask >= VarnholdMapManager::HERO_EDGE_MASK) return true;
    if (t.has_water() && t.sample_height(p.x, p.y) < t.water_level + 0.5) return false;
    return VarnholdMapManager::sampled_slope_deg(t, p) <= VarnholdMapManager::HERO_WALK_SLOPE_DEG;
}

}  // namespace

// Flood fill over the blocked cells. A blocked region that is smaller than HERO_WALK_MIN_BLOCK and
// does not reach the grid's border is opened, so specks of bad ground get no walls around them.
// Larger ones stay blocked.
void VarnholdMapManager::fill_small_blocks(HeroWalkGrid& g) {
    const int w = g.size.x, h = g.size.y;
    std::vector<uint8_t> seen(g.cells.size(), 0);
    std::vector<int> region, stack;
    for (int start = 0; start < w * h; ++start) {
        if (g.cells[static_cast<size_t>(start)] || seen[static_cast<size_t>(start)]) continue;
        region.clear();
        stack.assign(1, start);
        // Marked when pushed rather than when popped, so a cell reached from two neighbours is
        // stacked once.
        seen[static_cast<size_t>(start)] = 1;
        bool touches_border = false;
        while (!stack.empty()) {
            const int i = stack.back();
            stack.pop_back();
            region.push_back(i);
            // Cells are stored row by row: with w = 5, index 13 is column 3 of row 2.
            const int c = i % w, r = i / w;
            if (c == 0 || r == 0 || c == w - 1 || r == h - 1) touches_border = true;
            // Just the four side neighbours connect; blocked cells that touch at a corner are
            // counted as separate regions.
            const int next[4][2] = {{c - 1, r}, {c + 1, r}, {c, r - 1}, {c, r + 1}};
            for (const auto& n : next) {
                if (n[0] < 0 || n[1] < 0 || n[0] >= w || n[1] >= h) continue;
                const size_t j = static_cast<size_t>(n[1]) * w + n[0];
                if (g.cells[j] || seen[j]) continue;
                seen[j] = 1;
                stack.push_back(static_cast<int>(j));
            }
        }
        // A region at the border may go on beyond the map, so it stays blocked whatever its size.
        if (!touches_border && static_cast<int>(region.size()) < VarnholdMapManager::HERO_WALK_MIN_BLOCK)
            for (int i : region) g.cells[static_cast<size_t>(i)] = 1;
    }
}

namespace {

void add_wall(std::vector<glm::vec3>& out, const VarnholdTerrainGenerator& t, glm::vec2 a, glm::vec2 b) {
    const float ha = static_cast<float>(t.sample_height(a.x, a.y)), hb = static_cast<float>(t.sample_height(b.x, b.y));
    // The wall reaches below the lower end and above the higher one, so on sloping ground neither
    // end leaves a gap. It is one upright quad made of two triangles.
    const float bottom = std::min(ha, hb) - VarnholdMapManager::HERO_WALL_BELOW;
    const float top = std::max(ha, hb) + VarnholdMapManager::HERO_WALL_ABOVE;
    const glm::vec3 pa{a.x, bottom, a.y}, pb{b.x, bottom, b.y}, pc{b.x, top, b.y}, pd{a.x, top, a.y};
    out.insert(out.end(), {pa, pb, pc, pa, pc, pd});
}

}  // namespace

// ---- Loaded map ----------------------------------------------------------------------------

bool VarnholdMapManager::has_terrain() const { return map_data && map_data->terrain; }

const VarnholdTerrainGenerator* VarnholdMapManager::terrain() const {
    return map_data ? map_data->terrain.get() : nullptr;
}

double VarnholdMapManager::get_ground_height(double x, double z) const {
    // Without a terrain the ground is the plane y = 0, the same plane that ray_to_ground uses
    // then.
    return has_terrain() ? map_data->terrain->sample_height(x, z) : 0.0;
}

eng::Aabb VarnholdMapManager::camera_bounds() const {
    // The first direct mesh child gives the bounds, so the ground mesh must come before other mesh
    // nodes among the body's children.
    if (terrain_body)
        for (eng::Node* child : terrain_body->children())
            if (auto* mesh = dynamic_cast<eng::MeshNode*>(child)) return mesh->world_aabb();
    return {{-64.0f, -4.0f, -66.0f}, {128.0f, 8.0f, 128.0f}};
}

bool VarnholdMapManager::camera_view_clear(glm::vec3 camera_position, glm::vec3 focus, float camera_clearance) const {
    if (!has_terrain()) return true;
    const float distance = glm::distance(camera_position, focus);
    // Samples lie about half a unit apart, 20 steps for a distance of 10, with at least 2 so that
    // a very near camera still gets a midpoint.
    const int steps = std::max(2, static_cast<int>(distance / 0.5f));
    for (int step = 0; step <= steps; ++step) {
        const float t = static_cast<float>(step) / static_cast<float>(steps);
        const glm::vec3 p = camera_position + (focus - camera_position) * t;
        // The demanded clearance goes from camera_clearance at the camera to 0.3 at the focus,
        // which stands close to the ground: 1.5 at the camera becomes 0.9 halfway.
        const float clearance = camera_clearance + (0.3f - camera_clearance) * t;
        if (p.y < get_ground_height(p.x, p.z) + clearance) return false;
    }
    return true;
}

glm::vec3 VarnholdMapManager::ray_to_ground(glm::vec3 origin, glm::vec3 direction, float max_distance) const {
    const glm::vec3 none{INF, INF, INF};
    if (!has_terrain()) {
        // A nearly level ray would meet the plane y = 0 extremely far away or not at all, so it
        // counts as a miss before the division.
        if (std::abs(direction.y) < 0.0001f) return none;
        const float distance = -origin.y / direction.y;
        // A negative distance lies behind the origin. From y = 10 with a direction y of -0.5 the
        // distance is 20.
        return distance > 0.0f ? origin + direction * distance : none;
    }
    auto below = [&](float d) {
        const glm::vec3 p = origin + direction * d;
        return p.y <= get_ground_height(p.x, p.z);
    };
    float previous = 0.0f;
    // Walks in steps of half a unit until a point is at or under the ground; the crossing then
    // lies between the previous step and this one. The direction must have unit length for the
    // steps and max_distance to be world units.
    for (float d = 0.5f; d <= max_distance; d += 0.5f) {
        if (below(d)) {
            float lo = previous, hi = d;
            // Sixteen halvings shrink the half unit to under 0.00001. hi stays on the ground side
            // throughout, so the returned point is at or just under the surface. A ray that starts
            // underground closes in on its origin.
            for (int i = 0; i < 16; ++i) {
                const float mid = (lo + hi) * 0.5f;
                (below(mid) ? hi : lo) = mid;
            }
            return origin + direction * hi;
        }
        previous = d;
    }
    return none;
}

std::string VarnholdMapManager::build_block_reason(glm::vec3 position, glm::vec2 half_extents, float rotation_y,
                                                   std::string_view building_id) const {
    return block_reason_on(map_data.get(), position, half_extents, rotation_y, building_id);
}

// ---- Static ground queries -------------------------------------------------------------------

double VarnholdMapManager::ground_y(const eng::NodeTree* tree, double x, double z) {
    const VarnholdMapManager* m = first_manager(tree);
    return m && m->map_data ? m->get_ground_height(x, z) : 0.0;
}

bool VarnholdMapManager::fell_off(const eng::NodeTree* tree, glm::vec3 position) {
    const VarnholdMapManager* m = first_manager(tree);
    if (!m || !m->has_terrain()) return false;
    const VarnholdTerrainGenerator& t = *m->map_data->terrain;
    // More than 1.5 under the ground counts as fallen on any terrain; the test below adds a fixed
    // level for maps with drops, where the ground itself goes down with the chasm.
    if (position.y < m->get_ground_height(position.x, position.z) - 1.5) return true;
    if (!t.has_drops()) return false;
    const float floor = t.has_water() ? t.water_level : t.center.y - t.chasm_depth;
    // With the centre at 0 and a chasm 10 deep the limit is -9. Taking at most half the depth
    // keeps the limit below the centre on shallow maps: a floor at -1 gives -0.5, not 0.
    return position.y < floor + std::min(1.0f, (t.center.y - floor) * 0.5f);
}

double VarnholdMapManager::sampled_slope_deg(const VarnholdTerrainGenerator& t, glm::vec2 p) {
    // The two samples of each axis are one unit apart, so their difference is the gradient without
    // a division; a rise of 1 gives 45 degrees.
    const double sx = t.sample_height(p.x - 0.5, p.y) - t.sample_height(p.x + 0.5, p.y);
    const double sz = t.sample_height(p.x, p.y - 0.5) - t.sample_height(p.x, p.y + 0.5);
    return glm::degrees(std::atan(std::sqrt(sx * sx + sz * sz)));
}

// Tells whether the point is in the strip beside a bridge deck, over the rift, and which way leads
// off the bridge. The answer is a unit vector across the bridge, or the zero vector outside such a
// strip, which is what callers compare with.
glm::vec2 VarnholdMapManager::bridge_outward(const VarnholdTerrainGenerator& t, glm::vec2 point) {
    for (const BridgeSpan& b : t.bridges) {
        const float length = glm::distance(b.from, b.to);
        // A span without length has no direction and would divide by zero.
        if (length <= 0.0f) continue;
        const glm::vec2 along = (b.to - b.from) / length;
        const glm::vec2 offset = point - b.from;
        const float d = glm::dot(offset, along);
        if (d < 0.0f || d > length) continue;
        const glm::vec2 perp{along.y, -along.x};
        const float side = glm::dot(offset, perp);
        const float walkable = bridge_model(b.kind).walkable_half_width;
        // The deck itself is not part of the strip, nor is ground from the hole's half width
        // outwards. With a walkable half width of 2 and a hole of 3, a side of 2.4 gives perp,
        // -2.4 gives its opposite and 1 gives zero.
        if (std::abs(side) > walkable && std::abs(side) < VarnholdTerrainGenerator::BRIDGE_HOLE_HALF_WIDTH &&
            t.rift_inside_at(point) > 0.0)
            return perp * (side < 0.0f ? -1.0f : 1.0f);
    }
    return glm::vec2(0.0f);
}

bool VarnholdMapManager::hero_can_stand(const VarnholdTerrainGenerator& terrain, glm::vec2 point) {
    // Reads walkable_mask at the point itself, while the grid below is filled from
    // sample_walkable_mask.
    return hero_stand_test(terrain, point, terrain.walkable_mask(point.x, point.y));
}

namespace {

std::map<std::string, std::unique_ptr<HeroWalkGrid>>& walk_grid_cache() {
    static std::map<std::string, std::unique_ptr<HeroWalkGrid>> cache;  // never emptied
    return cache;
}

}  // namespace

// Built at the first request for a cache key and shared by terrains with the same key. The grids
// sit behind unique_ptr and are not removed, so the returned reference survives later insertions.
const HeroWalkGrid& VarnholdMapManager::hero_walk_grid(const VarnholdTerrainGenerator& terrain) {
    auto& cache = walk_grid_cache();
    const std::string key = terrain.cache_key();
    if (auto it = cache.find(key); it != cache.end()) return *it->second;
    auto g = std::make_unique<HeroWalkGrid>(build_hero_walk_grid(terrain));
    return *cache.emplace(key, std::move(g)).first->second;
}

void VarnholdMapManager::keep_hero_walk_grid(const VarnholdTerrainGenerator& terrain, HeroWalkGrid grid) {
    auto& cache = walk_grid_cache();
    const std::string key = terrain.cache_key();
    // A grid already stored wins and the new one is dropped; replacing it would leave references
    // from hero_walk_grid dangling.
    if (!cache.count(key)) cache.emplace(key, std::make_unique<HeroWalkGrid>(std::move(grid)));
}

HeroWalkGrid VarnholdMapManager::build_hero_walk_grid(const VarnholdTerrainGenerator& terrain) {
    HeroWalkGrid g;
    g.origin = terrain.grid_origin();
    // One more than the number of steps, because both edges carry a point: 128 units at a step of
    // 0.5 would give 257.
    g.size = {static_cast<int>(terrain.map_size.x / HERO_WALK_GRID_STEP) + 1,
              static_cast<int>(terrain.map_size.y / HERO_WALK_GRID_STEP) + 1};
    g.cells.resize(static_cast<size_t>(g.size.x) * g.size.y);
    for (int row = 0; row < g.size.y; ++row)
        for (int column = 0; column < g.size.x; ++column) {
            const glm::vec2 p = g.origin + glm::vec2(column, row) * HERO_WALK_GRID_STEP;
            g.cells[static_cast<size_t>(row) * g.size.x + column] =
                hero_stand_test(terrain, p, terrain.sample_walkable_mask(p.x, p.y)) ? 1 : 0;
        }
    // Done before the grid is handed out, so the walk test and the walls agree on which specks are
    // open.
    fill_small_blocks(g);
    return g;
}

bool VarnholdMapManager::hero_walk_at(const VarnholdTerrainGenerator& terrain, glm::vec2 point) {
    const HeroWalkGrid& g = hero_walk_grid(terrain);
    const glm::vec2 cell = (point - g.origin) / HERO_WALK_GRID_STEP;
    // Takes the nearest grid point, so each one speaks for half a step around it. Points beyond
    // the grid are not walkable.
    const int column = static_cast<int>(std::round(cell.x)), row = static_cast<int>(std::round(cell.y));
    if (column < 0 || row < 0 || column >= g.size.x || row >= g.size.y) return false;
    return g.at(column, row);
}

std::vector<glm::vec3> VarnholdMapManager::hero_wall_faces(const VarnholdTerrainGenerator& terrain) {
    return hero_wall_faces(terrain, hero_walk_grid(terrain));
}

// Marching squares: each square of four grid points gets walls where standing and blocked corners
// meet. Squares whose corners agree get none. Walls end at edge midpoints, so those of
// neighbouring squares join up.
std::vector<glm::vec3> VarnholdMapManager::hero_wall_faces(const VarnholdTerrainGenerator& terrain,
                                                           const HeroWalkGrid& g) {
    std::vector<glm::vec3> out;
    const float s = HERO_WALK_GRID_STEP;
    for (int row = 0; row + 1 < g.size.y; ++row)
        for (int column = 0; column + 1 < g.size.x; ++column) {
            // Corners go round the square, and mid[e] below is the middle of the edge from corner
            // e to the next one; both arrays must keep this order.
            const bool corner[4] = {g.at(column, row), g.at(column + 1, row), g.at(column + 1, row + 1),
                                    g.at(column, row + 1)};
            const int standing = corner[0] + corner[1] + corner[2] + corner[3];
            if (standing == 0 || standing == 4) continue;
            const glm::vec2 base = g.origin + glm::vec2(column, row) * s;
            const glm::vec2 mid[4] = {base + glm::vec2(s / 2, 0), base + glm::vec2(s, s / 2),
                                      base + glm::vec2(s / 2, s), base + glm::vec2(0, s / 2)};
            int crossing[4], count = 0;
            for (int e = 0; e < 4; ++e)
                if (corner[e] != corner[(e + 1) % 4]) crossing[count++] = e;
            // Two changes around the square mean one border through it. If just corner 0 stands,
            // edges 0 and 3 change and the wall runs from (s/2, 0) to (0, s/2).
            if (count == 2) {
                add_wall(out, terrain, mid[crossing[0]], mid[crossing[1]]);
            } else {
                // Four changes mean that two opposite corners stand. Each is cut off by its own
                // wall between its two edges, so the hero cannot slip through diagonally.
                for (int c = 0; c < 4; ++c)
                    if (corner[c]) add_wall(out, terrain, mid[(c + 3) % 4], mid[c]);
            }
        }
    return out;
}

bool VarnholdMapManager::enemy_can_step(const VarnholdTerrainGenerator& t, glm::vec2 point) {
    if (bridge_outward(t, point) != glm::vec2(0.0f)) return false;
    // Ground marked for enemies passes at once; the water and slope tests apply just where the
    // terrain lets them leave the road.
    if (t.sample_enemy_mask(point.x, point.y) >= 0.5) return true;
    if (!t.enemy_off_road) return false;
    if (t.has_water() && t.sample_height(point.x, point.y) < t.water_level + 0.5) return false;
    return sampled_slope_deg(t, point) <= ENEMY_OFF_ROAD_SLOPE_DEG;
}

bool VarnholdMapManager::enemy_can_walk_line(const VarnholdTerrainGenerator& t, glm::vec2 from, glm::vec2 to,
                                             float stop_short) {
    const float distance = glm::distance(from, to);
    const float length = std::max(0.0f, distance - stop_short);
    // Tests a point per unit and then the end itself. A distance of 5.3 with stop_short 1 gives a
    // length of 4.3 and points at 1, 2, 3, 4 and 4.3. The start is not tested, and a length of 0
    // passes.
    const int steps = static_cast<int>(std::ceil(length));
    for (int k = 1; k <= steps; ++k) {
        // The floor of 0.001 keeps the division defined when both ends coincide.
        const float f = std::min(static_cast<float>(k), length) / std::max(distance, 0.001f);
        if (!enemy_can_step(t, from + (to - from) * f)) return false;
    }
    return true;
}

std::vector<glm::vec3> VarnholdMapManager::walkable_faces(const VarnholdTerrainGenerator& t,
                                                          const std::vector<glm::vec3>& faces) {
    std::vector<glm::vec3> out;
    for (size_t i = 0; i + 2 < faces.size(); i += 3) {
        // A triangle is kept or dropped whole by its centre. The mask limit of 0.2 is looser than
        // the 0.5 of enemy_can_step, so triangles across the road's edge stay in.
        const glm::vec3 c = (faces[i] + faces[i + 1] + faces[i + 2]) / 3.0f;
        const glm::vec2 p{c.x, c.z};
        if (t.bridge_hole_at(p) || bridge_outward(t, p) != glm::vec2(0.0f)) continue;
        if (t.sample_enemy_mask(p.x, p.y) > 0.2) out.insert(out.end(), {faces[i], faces[i + 1], faces[i + 2]});
    }
    return out;
}

// ---- Placement ------------------------------------------------------------------------------

bool VarnholdMapManager::is_barrier(std::string_view building_id) {
    return std::find(BARRIER_IDS.begin(), BARRIER_IDS.end(), building_id) != BARRIER_IDS.end();
}

double VarnholdMapManager::barrier_ground_y(const VarnholdTerrainGenerator& t, glm::vec3 position,
                                            glm::vec2 half_extents, float rotation_y) {
    const glm::vec2 centre{position.x, position.z}, ax = axis_x(rotation_y), az = axis_z(rotation_y);
    double lowest = NAN_D;
    for (const glm::vec2& s : BARRIER_SAMPLES) {
        // A sample is a multiple of the half extents along the barrier's own axes: (1, 0) is the
        // middle of its +x end.
        const glm::vec2 p = centre + ax * s.x * half_extents.x + az * s.y * half_extents.y;
        // Samples off the walkable ground do not lower the base; otherwise a barrier with one end
        // over a cliff would sink to the bottom.
        if (t.walkable_mask(p.x, p.y) < BARRIER_WALKABLE_MASK) continue;
        const double h = t.sample_height(p.x, p.y);
        if (std::isnan(lowest) || h < lowest) lowest = h;
    }
    return lowest;
}

std::string VarnholdMapManager::block_reason_on(const VarnholdMapData* data, glm::vec3 position,
                                                glm::vec2 half_extents, float rotation_y,
                                                std::string_view building_id) {
    if (!data || !data->terrain) return "";
    const VarnholdTerrainGenerator& t = *data->terrain;
    const glm::vec2 centre{position.x, position.z}, ax = axis_x(rotation_y), az = axis_z(rotation_y);
    if (is_barrier(building_id)) {
        const double base = barrier_ground_y(t, position, half_extents, rotation_y);
        if (std::isnan(base)) return "要建在路面或空地上";
        for (const glm::vec2& s : BARRIER_SAMPLES) {
            const glm::vec2 p = centre + ax * s.x * half_extents.x + az * s.y * half_extents.y;
            // Here the samples off the road count as well: one that lies too far under the base
            // means that this part would hang in the air.
            if (base - t.sample_height(p.x, p.y) > MAX_BARRIER_DROP) return "一头悬空";
        }
        return "";
    }
    // The allowed height difference grows with the footprint, so an even slope at the limit is not
    // refused for a large building. Half extents of 3 and 4 give a diagonal of 10; with a limit of
    // 20 degrees that allows 10 * 0.364 * 1.1, about 4. The constant is the least allowed.
    const double max_span = std::max(
        static_cast<double>(MAX_BUILD_HEIGHT_SPAN),
        glm::length(half_extents) * 2.0 * std::tan(glm::radians(static_cast<double>(MAX_BUILD_SLOPE_DEG))) * 1.1);
    // The centre and the four corners, in units of the half extents.
    constexpr glm::vec2 POINTS[5] = {{0, 0}, {-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
    double lowest = std::numeric_limits<double>::infinity(), highest = -lowest;
    for (const glm::vec2& s : POINTS) {
        const glm::vec2 p = centre + ax * s.x * half_extents.x + az * s.y * half_extents.y;
        if (t.chasm_depth > 0.0f && t.walkable_mask(p.x, p.y) < 0.5) return "悬崖外不能建造";
        const double h = t.height_at(p.x, p.y);
        lowest = std::min(lowest, h);
        highest = std::max(highest, h);
        // Looks at the slope around each point, while the span after the loop catches a step
        // between points that are each flat enough.
        if (t.slope_deg_at(p.x, p.y, BUILD_SLOPE_SAMPLE_STEP) > MAX_BUILD_SLOPE_DEG) return "坡度过大";
    }
    if (highest - lowest > max_span) return "地面高差过大";
    return "";
}

std::pair<glm::vec2, glm::vec2> VarnholdMapManager::road_point_leaving_base(const VarnholdTerrainGenerator& t,
                                                                            const Polyline& road, double offset) {
    for (size_t i = 0; i + 1 < road.size(); ++i) {
        const glm::vec2 a = road[i], b = road[i + 1];
        // Takes the first segment that crosses the given base distance on its way outwards; one
        // that runs back towards the base is passed over.
        if (!(t.base_distance(a) <= offset && offset <= t.base_distance(b))) continue;
        double lo = 0.0, hi = 1.0;
        for (int k = 0; k < 20; ++k) {
            // Twenty halvings locate the crossing to about a millionth of the segment. This needs
            // the base distance to cross the offset just once on it.
            const double mid = (lo + hi) * 0.5;
            const glm::vec2 p = a + (b - a) * static_cast<float>(mid);
            (t.base_distance(p) < offset ? lo : hi) = mid;
        }
        const glm::vec2 d = b - a;
        const float len = glm::length(d);
        return {a + d * static_cast<float>(lo), len > 0.0f ? d / len : glm::vec2(1.0f, 0.0f)};
    }
    // Without a crossing the road's first point and first direction serve; an empty road gives the
    // origin, and a missing direction becomes +x, so the caller gets a unit vector in each case.
    if (road.empty()) return {glm::vec2(0.0f), glm::vec2(1.0f, 0.0f)};
    glm::vec2 dir(1.0f, 0.0f);
    if (road.size() >= 2 && glm::length(road[1] - road[0]) > 0.0f) dir = glm::normalize(road[1] - road[0]);
    return {road.front(), dir};
}

}  // namespace varnhold
