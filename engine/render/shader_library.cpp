#include "engine/render/shader_library.h"

#include <vector>

#include "engine/core/log.h"
#include "engine/render/gl.h"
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

GLuint compile(GLenum stage, const std::string& text, std::string& error) {
    GLuint shader = glCreateShader(stage);
    const char* src = text.c_str();
    glShaderSource(shader, 1, &src, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &len);
        std::vector<char> log(static_cast<std::size_t>(std::max(len, 1)));
        glGetShaderInfoLog(shader, len, nullptr, log.data());
        error = log.data();
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

std::string first_line_of(const std::string& s) {
    auto end = s.find('\n');
    return end == std::string::npos ? s : s.substr(0, end);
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
    GLuint vs = compile(GL_VERTEX_SHADER, vertex, error);
    if (!vs) {
        log_error("render: vertex shader failed: " + first_line_of(error));
        return nullptr;
    }
    GLuint fs = compile(GL_FRAGMENT_SHADER, fragment, error);
    if (!fs) {
        glDeleteShader(vs);
        log_error("render: fragment shader failed: " + first_line_of(error));
        return nullptr;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[512] = {0};
        glGetProgramInfoLog(program, sizeof(log) - 1, nullptr, log);
        log_error(std::string("render: shader link failed: ") + first_line_of(log));
        glDeleteProgram(program);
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
