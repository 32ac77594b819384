#pragma once
// Interface shaders written as text and compiled by the GL side when first
// drawn. The source declares its uniforms and defines
//     vec4 shade(vec4 color, vec2 uv, vec2 local)
// where color is the textured, tinted colour, uv the texture coordinate and
// local runs 0..1 across the drawn item.
#include "engine/text/bitmap.h"

#include <glm/glm.hpp>

#include <map>
#include <memory>
#include <string>
#include <variant>

namespace eng {

class UiShader {
public:
    explicit UiShader(std::string source);
    const std::string& source() const { return source_; }
    uint64_t serial() const { return serial_; }

private:
    std::string source_;
    uint64_t serial_;
};

using UiParam = std::variant<float, int, bool, glm::vec2, glm::vec3, glm::vec4, std::shared_ptr<Bitmap>>;

class UiMaterial {
public:
    explicit UiMaterial(std::shared_ptr<UiShader> shader) : shader_(std::move(shader)) {}
    const std::shared_ptr<UiShader>& shader() const { return shader_; }

    void set_param(const std::string& name, UiParam value) { params_[name] = std::move(value); }
    const UiParam* param(const std::string& name) const;
    const std::map<std::string, UiParam>& params() const { return params_; }

private:
    std::shared_ptr<UiShader> shader_;
    std::map<std::string, UiParam> params_;
};

}  // namespace eng
