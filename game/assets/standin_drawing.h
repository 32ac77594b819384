#pragma once
// Drawing for the interface stand-in pictures: colours, blended shapes with soft edges, and the
// framed nine-patch box the panels and buttons are made of. Pixels are RGBA, y down.
#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/render/image.h"

namespace varnhold::standin_drawing {

using Rgba = glm::vec4;
using Pts = std::vector<glm::vec2>;

// 0xRRGGBB with alpha a.
Rgba hex(uint32_t v, float a = 1.0f);
// Source-over blend of `c` with coverage `cover` (0..1).
void blend(eng::Image& img, int x, int y, Rgba c, float cover);
// Signed distance to a rounded box (negative inside).
float round_box_distance(glm::vec2 p, glm::vec2 lo, glm::vec2 hi, float r);
// A rounded box with a border and a vertical fill gradient (top colour to bottom colour).
void round_box(eng::Image& img, glm::vec2 lo, glm::vec2 hi, float r, Rgba top, Rgba bottom, Rgba border, float bw);
void disc(eng::Image& img, glm::vec2 c, float r, Rgba colour);
bool inside(const Pts& poly, glm::vec2 p);
// A filled polygon, 4 x 4 samples a pixel.
void polygon(eng::Image& img, const Pts& poly, Rgba colour);
// A thick line as a quad with round ends.
void line(eng::Image& img, glm::vec2 a, glm::vec2 b, float width, Rgba colour);
Pts moved(Pts pts, glm::vec2 by, float scale = 1.0f);
// A framed box filling the picture, with a faint inner rim so the border reads as carved wood.
eng::Image framed(int w, int h, float radius, Rgba top, Rgba bottom, Rgba border, float bw, Rgba rim = {0, 0, 0, 0});

}  // namespace varnhold::standin_drawing
