#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include <glm/glm.hpp>

#include "engine/render/material.h"

namespace eng {

class Texture;

// Source of a shader material. The file is GLSL written for this engine: uniform declarations
// plus `void material(inout Surface s)` and optionally `void vertex_material(inout Vertex v)`.
// A first line such as `// modes: unshaded blend_mix cull_disabled depth_test_disabled blend_add`
// sets how it is drawn.
struct ShaderCode {
    std::string path;
    std::string source;
    bool unshaded = false;
    bool transparent = false;
    BlendMode blend_mode = BlendMode::Mix;
    bool double_sided = false;
    bool no_depth_test = false;
    bool has_vertex_function = false;

    // `path` like "shaders/grass_scene" maps to data/shaders/grass_scene.glsl; a missing file falls
    // back to the stand-in registered at the same path; nullptr and a log line when neither exists.
    static std::shared_ptr<ShaderCode> load(const std::string& path);
    static std::shared_ptr<ShaderCode> from_source(std::string path, std::string source);
    static void register_stand_in(const std::string& path, std::string source);
};

using ShaderParam = std::variant<bool, float, glm::vec2, glm::vec3, glm::vec4, std::shared_ptr<Texture>>;

class GlslMaterial : public Material {
public:
    explicit GlslMaterial(std::shared_ptr<ShaderCode> code = nullptr) : code_(std::move(code)) {}
    // nullptr when the shader cannot be found.
    static std::shared_ptr<GlslMaterial> load(const std::string& path);

    std::shared_ptr<Material> copy() const override { return std::make_shared<GlslMaterial>(*this); }
    bool is_transparent() const override { return code_ && code_->transparent; }

    const std::shared_ptr<ShaderCode>& code() const { return code_; }
    void set_code(std::shared_ptr<ShaderCode> code) { code_ = std::move(code); }

    void set_param(const std::string& name, ShaderParam value) { params_[name] = std::move(value); }
    std::optional<ShaderParam> param(const std::string& name) const;
    const std::map<std::string, ShaderParam>& params() const { return params_; }

private:
    std::shared_ptr<ShaderCode> code_;
    std::map<std::string, ShaderParam> params_;
};

}  // namespace eng
