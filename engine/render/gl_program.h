#pragma once
// One vertex + fragment program compiled and linked on the current GL context.
#include <string>

#include "engine/render/gl.h"

namespace eng {

// The linked program, or 0 with the driver's first message line in `error` (which stage failed
// comes first: "vertex: ...", "fragment: ..." or "link: ...").
GLuint build_gl_program(const std::string& vertex, const std::string& fragment, std::string& error);

}  // namespace eng
