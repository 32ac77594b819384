#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

namespace eng {

struct ShaderCode;

// Feature bits of the built-in surface shader, chosen per material.
constexpr std::uint32_t FEATURE_UNSHADED = 1u << 0;
constexpr std::uint32_t FEATURE_VERTEX_COLOR = 1u << 1;
constexpr std::uint32_t FEATURE_ALBEDO_TEXTURE = 1u << 2;
constexpr std::uint32_t FEATURE_NORMAL_MAP = 1u << 3;
constexpr std::uint32_t FEATURE_ROUGHNESS_TEXTURE = 1u << 4;
constexpr std::uint32_t FEATURE_METALLIC_TEXTURE = 1u << 5;
constexpr std::uint32_t FEATURE_TRIPLANAR = 1u << 6;
constexpr std::uint32_t FEATURE_BILLBOARD = 1u << 7;
constexpr std::uint32_t FEATURE_KEEP_SCALE = 1u << 8;
constexpr std::uint32_t FEATURE_SKINNED = 1u << 9;
constexpr std::uint32_t FEATURE_SHADOW_PASS = 1u << 10;  // depth only, from the sun

constexpr int MAX_BONES = 64;
constexpr int MAX_SUNS = 2;
constexpr int MAX_POINT_LIGHTS = 8;
constexpr int FIRST_MATERIAL_TEXTURE_UNIT = 4;
constexpr int BONE_TEXTURE_UNIT = 14;    // this frame's bone palettes; material textures stop below it
constexpr int SHADOW_TEXTURE_UNIT = 15;

// A linked program with its uniform locations looked up once.
class ShaderProgram {
public:
    explicit ShaderProgram(std::uint32_t name) : name_(name) {}
    ~ShaderProgram();
    std::uint32_t name() const { return name_; }
    int location(const std::string& uniform);

private:
    std::uint32_t name_;
    std::unordered_map<std::string, int> locations_;
};

// Compiles and caches program variants. A failing program is logged once and cached as null.
class ShaderLibrary {
public:
    explicit ShaderLibrary(std::string prefix) : prefix_(std::move(prefix)) {}
    ShaderProgram* standard(std::uint32_t features);
    ShaderProgram* custom(const std::shared_ptr<ShaderCode>& code, std::uint32_t features);

private:
    ShaderProgram* build(const std::string& defines, const std::string& user_code, bool user_vertex);
    std::string prefix_;
    std::map<std::uint32_t, std::unique_ptr<ShaderProgram>> standard_;
    struct CustomEntry {
        std::shared_ptr<ShaderCode> code;  // held so the key's address stays this code's
        std::unique_ptr<ShaderProgram> program;
    };
    std::map<std::pair<const ShaderCode*, std::uint32_t>, CustomEntry> custom_;
};

}  // namespace eng
