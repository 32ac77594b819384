/*
 * Compiles both stages, links them and hands the program to the caller, who owns it. Each failure
 * path deletes what was made so far and leaves one line in `error`.
 */
#include "engine/render/gl_program.h"

#include <algorithm>
#include <vector>

namespace eng {
namespace {

std::string first_line_of(const std::string& s) {
    auto end = s.find('\n');
    return end == std::string::npos ? s : s.substr(0, end);
}

GLuint compile_stage(GLenum stage, const std::string& text, std::string& error) {
    GLuint shader = glCreateShader(stage);
    const char* src = text.c_str();
    glShaderSource(shader, 1, &src, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok) return shader;
    GLint len = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &len);
    // The reported length counts the closing zero. At least one byte is kept, so a driver that
    // reports 0 still yields a valid empty string.
    std::vector<char> log(static_cast<std::size_t>(std::max(len, 1)), '\0');
    glGetShaderInfoLog(shader, static_cast<GLsizei>(log.size()), nullptr, log.data());
    error = std::string(stage == GL_VERTEX_SHADER ? "vertex: " : "fragment: ") + first_line_of(log.data());
    glDeleteShader(shader);
    return 0;
}

}  // namespace

GLuint build_gl_program(const std::string& vertex, const std::string& fragment, std::string& error) {
    GLuint vs = compile_stage(GL_VERTEX_SHADER, vertex, error);
    if (!vs) return 0;
    GLuint fs = compile_stage(GL_FRAGMENT_SHADER, fragment, error);
    if (!fs) {
        glDeleteShader(vs);
        return 0;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // Attached shaders are only marked here and go away with the program, so the failure path
    // below has just the program to delete.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok) return program;
    char log[512] = {0};
    // Cut at 511 characters, which leaves the last zero in place; only the first line is used.
    glGetProgramInfoLog(program, sizeof(log) - 1, nullptr, log);
    error = std::string("link: ") + first_line_of(log);
    glDeleteProgram(program);
    return 0;
}

}  // namespace eng
