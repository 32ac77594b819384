#include "engine/render/shader_library.h"

#include <vector>

#include "engine/core/log.h"
#include "engine/render/gl.h"
#include "engine/render/gl_program.h"
#include "engine/render/shader_material.h"
#include "engine/render/shader_source.h"

namespace eng {
namespace {
std::string feature_defines(std::uint32_t f) {
    static const std::pair<std::uint32_t, const char*> names[] = {
        {kUnshaded, "UNSHADED"},          {kVertexColor, "VERTEX_COLOR"},   {kAlbedoTexture, "ALBEDO_TEXTURE"},
        {kNormalMap, "NORMAL_MAP"},       {kRoughnessTexture, "ROUGHNESS_TEXTURE"},
        {kMetallicTexture, "METALLIC_TEXTURE"}, {kTriplanar, "TRIPLANAR"}, {kBillboard, "BILLBOARD"},
        {kKeepScale, "KEEP_SCALE"},       {kSkinned, "SKINNED"},         {kShadowPass, "SHADOW_PASS"},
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
    locations_.emplace(uniform, loc);
    return loc;
}

ShaderProgram* ShaderLibrary::standard(std::uint32_t features) {
    auto it = standard_.find(features);
    if (it != standard_.end()) return it->second.get();
    auto* program = build(feature_defines(features), shader_source::kStandardMaterial, false);
    standard_[features].reset(program);
    return program;
}

ShaderProgram* ShaderLibrary::custom(const std::shared_ptr<ShaderCode>& code, std::uint32_t features) {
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
    std::string vertex = prefix_ + defines + "#define VERTEX_STAGE\n" + kCommon;
    if (user_vertex) vertex += "#define USER_VERTEX\n" + user_code + "\n";
    vertex += kVertex;
    const std::string fragment = prefix_ + defines + "#define FRAGMENT_STAGE\n" + kCommon + kFragmentHead + user_code + "\n" + kFragmentMain;
    std::string error;
    GLuint program = build_gl_program(vertex, fragment, error);
    if (!program) {
        log_error("render: shader failed: " + error);
        return nullptr;
    }
    auto* out = new ShaderProgram(program);
    glUseProgram(program);
    const char* samplers[] = {"u_albedo_tex", "u_metallic_tex", "u_roughness_tex", "u_normal_tex"};
    for (int i = 0; i < 4; ++i)
        if (int loc = out->location(samplers[i]); loc >= 0) glUniform1i(loc, i);
    if (int loc = out->location("u_shadow_map"); loc >= 0) glUniform1i(loc, kShadowTextureUnit);
    return out;
}

}  // namespace eng
