#pragma once
// Walls and stakes laid as a line: the barrier families, the path the pointer draws, and the poses
// of the pieces along it (each overlapping its neighbour a little and turning at most 30 degrees
// from it, at most 40 pieces). All points are ground-plane (x, z) pairs in metres.
#include <optional>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace varnhold {

inline constexpr float LINE_SEGMENT_OVERLAP = 0.08f;  // share of a piece's length
inline constexpr int MAX_LINE_SEGMENTS = 40;
inline constexpr float LINE_PATH_SAMPLE = 0.3f;      // metres between recorded path points
inline constexpr float LINE_MAX_TURN_DEG = 30.0f;
inline constexpr float LINE_PATH_TOLERANCE = 0.6f;   // metres, path simplification
inline constexpr float LINE_SHORT = 0.5f;            // metres: shorter lines are one piece

// "wall" or "stakes"; empty for a building that is no line building.
std::string_view barrier_family(std::string_view building_id);
bool is_line_building(std::string_view building_id);

// Piece length L (2 x the half size along own x), step s = L (1 - overlap) and the corner radius
// R = s / (2 sin 15 deg).
struct LineMetrics {
    float length = 0.0f, step = 0.0f, corner_radius = 0.0f;
};
LineMetrics line_metrics(float half_length);

// A piece's centre (x, z) and its yaw in radians (its own x axis along the line).
struct LinePose {
    glm::vec2 centre{0.0f};
    float yaw = 0.0f;
};

float polyline_length(const std::vector<glm::vec2>& path);
// Beyond the end the point continues along the last segment; a path of fewer than two points
// gives its first point.
glm::vec2 polyline_point_at(const std::vector<glm::vec2>& path, float t);
// The first point at or after distance `from` whose straight distance from origin is `length`;
// the last point when there is none.
glm::vec2 polyline_point_at_chord(const std::vector<glm::vec2>& path, float from, glm::vec2 origin, float length);
// The distance along the path nearest the point, never before `from`.
float polyline_project(const std::vector<glm::vec2>& path, glm::vec2 point, float from);
// Ramer-Douglas-Peucker; paths under three points come back unchanged.
std::vector<glm::vec2> simplify_polyline(const std::vector<glm::vec2>& path, float tolerance);
// Every inner corner replaced by an arc of at most `radius`, neighbouring corners sharing the
// segment between them.
std::vector<glm::vec2> round_line_corners(const std::vector<glm::vec2>& path, float radius);

// The drawn line: start, recorded points, end (3D ground points).
struct LineDraw {
    std::optional<glm::vec3> start;
    glm::vec3 end{0.0f};
    std::vector<glm::vec3> path;

    bool started() const { return start.has_value(); }
    void reset() {
        start.reset();
        end = glm::vec3(0.0f);
        path.clear();
    }
    // A new line at the point.
    void begin(glm::vec3 point);
    // The pointer's ground point now; recorded when 0.3 m or more from the last recorded point.
    void extend(glm::vec3 point);
    // Start, then each recorded point more than 0.01 m from the last taken, then the end likewise.
    std::vector<glm::vec2> path_2d() const;
    // Collapses the line to its start (a turn of the ghost).
    void collapse();
};

// Poses along a drawn line; empty when no line is started. A line shorter than 0.5 m (start to
// end, and along the path) gives one piece at the start with `own_yaw`.
std::vector<LinePose> lay_out_line(const LineDraw& line, const LineMetrics& metrics, float own_yaw);
// Poses along an already simplified and rounded path.
std::vector<LinePose> walk_line(const std::vector<glm::vec2>& path, const LineMetrics& metrics);

}  // namespace varnhold
