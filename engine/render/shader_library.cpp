/*
 * Builds GL programs from feature bits and GLSL text and hands out the same program for the same
 * request. Both lookups search their map first and call build() only on a miss, storing the result
 * even when it is null. build() joins prefix, defines, shared GLSL and material code into a source
 * for each stage, then ties the samplers to fixed texture units.
 */
#include "engine/render/shader_library.h"

#include <vector>

#include "engine/core/log.h"
#include "engine/render/gl.h"
#include "engine/render/gl_program.h"
#include "engine/render/glsl_material.h"
#include "engine/render/shader_source.h"

namespace eng {
namespace {
// Bits missing from the table add no define, yet still count in the cache key. FEATURE_SKINNED |
// FEATURE_SHADOW_PASS (512 + 1024 = 1536) gives two lines, SKINNED then SHADOW_PASS.
std::string feature_defines(std::uint32_t f) {
    static const std::pair<std::uint32_t, const char*> names[] = {
        {FEATURE_UNSHADED, "UNSHADED"},          {FEATURE_VERTEX_COLOR, "VERTEX_COLOR"},   {FEATURE_ALBEDO_TEXTURE, "ALBEDO_TEXTURE"},
        {FEATURE_NORMAL_MAP, "NORMAL_MAP"},       {FEATURE_ROUGHNESS_TEXTURE, "ROUGHNESS_TEXTURE"},
        {FEATURE_METALLIC_TEXTURE, "METALLIC_TEXTURE"}, {FEATURE_TRIPLANAR, "TRIPLANAR"}, {FEATURE_BILLBOARD, "BILLBOARD"},
        {FEATURE_KEEP_SCALE, "KEEP_SCALE"},       {FEATURE_SKINNED, "SKINNED"},         {FEATURE_SHADOW_PASS, "SHADOW_PASS"},
    };
    std::string out;
    for (const auto& [bit, name] : names)
        if (f & bit) out += std::string("#define ") + name + "\n";
    return out;
}

}  // namespace

ShaderProgram::~ShaderProgram() {
    if (name_) glDeleteProgram(name_);
}

int ShaderProgram::location(const std::string& uniform) {
    auto it = locations_.find(uniform);
    if (it != locations_.end()) return it->second;
    const int loc = glGetUniformLocation(name_, uniform.c_str());
    // A missing uniform is remembered as -1 too, which the glUniform calls silently ignore.
    locations_.emplace(uniform, loc);
    return loc;
}

ShaderProgram* ShaderLibrary::standard(std::uint32_t features) {
    auto it = standard_.find(features);
    if (it != standard_.end()) return it->second.get();
    auto* program = build(feature_defines(features), shader_source::SURFACE_MATERIAL_GLSL, false);
    // A null program is stored as well, so a failing set of features is not compiled again on the
    // next draw.
    standard_[features].reset(program);
    return program;
}

ShaderProgram* ShaderLibrary::custom(const std::shared_ptr<ShaderCode>& code, std::uint32_t features) {
    // The key is the object's address, not its text: two ShaderCode objects with equal source get
    // a program each.
    const auto key = std::make_pair(code.get(), features);
    auto it = custom_.find(key);
    if (it != custom_.end()) return it->second.program.get();
    auto* program = build(feature_defines(features), code->source, code->has_vertex_function);
    if (!program) log_error("render: shader material " + code->path + " did not compile");
    custom_[key] = CustomEntry{code, std::unique_ptr<ShaderProgram>(program)};
    return program;
}

ShaderProgram* ShaderLibrary::build(const std::string& defines, const std::string& user_code, bool user_vertex) {
    using namespace shader_source;
    std::string vertex = prefix_ + defines + "#define VERTEX_STAGE\n" + COMMON_GLSL;
    // The user code must come before VERTEX_GLSL, whose main() calls its vertex_material().
    if (user_vertex) vertex += "#define USER_VERTEX\n" + user_code + "\n";
    vertex += VERTEX_GLSL;
    const std::string fragment = prefix_ + defines + "#define FRAGMENT_STAGE\n" + COMMON_GLSL + FRAGMENT_HEAD_GLSL + user_code + "\n" + FRAGMENT_MAIN_GLSL;
    std::string error;
    GLuint program = build_gl_program(vertex, fragment, error);
    if (!program) {
        log_error("render: shader failed: " + error);
        return nullptr;
    }
    auto* out = new ShaderProgram(program);
    // glUniform1i writes to the program in use. The units stay with the program, so setting them
    // once is enough; build() leaves it bound.
    glUseProgram(program);
    const char* samplers[] = {"u_albedo_tex", "u_metallic_tex", "u_roughness_tex", "u_normal_tex"};
    for (int i = 0; i < 4; ++i)
        if (int loc = out->location(samplers[i]); loc >= 0) glUniform1i(loc, i);
    // Samplers start at unit 0, and GL refuses a draw where a shadow sampler and a plain one share
    // a unit.
    if (int loc = out->location("u_shadow_map"); loc >= 0) glUniform1i(loc, SHADOW_TEXTURE_UNIT);
    return out;
}

}  // namespace eng
