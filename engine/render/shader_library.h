#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

namespace eng {

struct ShaderCode;

// Features of the built-in surface shader, chosen per material.
enum ShaderFeature : std::uint32_t {
    kUnshaded = 1u << 0,
    kVertexColor = 1u << 1,
    kAlbedoTexture = 1u << 2,
    kNormalMap = 1u << 3,
    kRoughnessTexture = 1u << 4,
    kMetallicTexture = 1u << 5,
    kTriplanar = 1u << 6,
    kBillboard = 1u << 7,
    kKeepScale = 1u << 8,
    kSkinned = 1u << 9,
    kShadowPass = 1u << 10,  // depth only, from the sun
};

constexpr int kMaxBones = 64;
constexpr int kMaxSuns = 2;
constexpr int kMaxPointLights = 8;
constexpr int kFirstMaterialTextureUnit = 4;
constexpr int kShadowTextureUnit = 15;  // material textures stop below it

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
