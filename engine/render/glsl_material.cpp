#include "engine/render/glsl_material.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/log.h"
#include "engine/render/texture.h"

namespace eng {
namespace {
std::map<std::string, std::string>& stand_ins() {
    static std::map<std::string, std::string> table;
    return table;
}

std::string file_for(const std::string& path) {
    std::filesystem::path p(path);
    // Appends rather than replaces an extension: "shaders/a.b" becomes "shaders/a.b.glsl".
    if (p.extension() != ".glsl") p += ".glsl";
    if (p.is_absolute()) return p.string();
    return (std::filesystem::path(VH_DATA_DIR) / p).string();
}

std::optional<std::string> read_file(const std::string& file) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}
}  // namespace

std::shared_ptr<ShaderCode> ShaderCode::from_source(std::string path, std::string source) {
    auto code = std::make_shared<ShaderCode>();
    code->path = std::move(path);
    const std::string first_line = source.substr(0, source.find('\n'));
    // The prefix is 9 characters long, so the words start at index 9. "// modes: blend_add
    // cull_disabled" gives transparent, BlendMode::Add and double_sided; an unknown word is logged
    // and skipped.
    if (first_line.rfind("// modes:", 0) == 0) {
        std::istringstream words(first_line.substr(9));
        for (std::string w; words >> w;) {
            if (w == "unshaded") code->unshaded = true;
            else if (w == "blend_mix") code->transparent = true;
            else if (w == "blend_add") code->transparent = true, code->blend_mode = BlendMode::Add;
            else if (w == "cull_disabled") code->double_sided = true;
            else if (w == "depth_test_disabled") code->no_depth_test = true;
            else log_warning("render: unknown shader mode '" + w + "' in " + code->path);
        }
    }
    // A plain text search for this exact spelling; it must come before the source is moved away
    // below.
    code->has_vertex_function = source.find("vertex_material(") != std::string::npos;
    code->source = std::move(source);
    return code;
}

std::shared_ptr<ShaderCode> ShaderCode::load(const std::string& path) {
    static std::map<std::string, std::weak_ptr<ShaderCode>> cache;
    // The cache holds weak pointers: a path is shared while someone keeps its code and read again
    // after the last user lets go. Failed loads are not stored, so a later call tries anew.
    if (auto it = cache.find(path); it != cache.end())
        if (auto alive = it->second.lock()) return alive;
    std::optional<std::string> text = read_file(file_for(path));
    if (!text) {
        if (auto it = stand_ins().find(path); it != stand_ins().end()) text = it->second;
    }
    if (!text) {
        log_warning("render: shader not found: " + path);
        return nullptr;
    }
    auto code = from_source(path, std::move(*text));
    cache[path] = code;
    return code;
}

void ShaderCode::register_stand_in(const std::string& path, std::string source) { stand_ins()[path] = std::move(source); }

// Each call makes a new material with its own parameters, while the code behind one path is
// shared.
std::shared_ptr<GlslMaterial> GlslMaterial::load(const std::string& path) {
    auto code = ShaderCode::load(path);
    if (!code) return nullptr;
    return std::make_shared<GlslMaterial>(std::move(code));
}

std::optional<ShaderParam> GlslMaterial::param(const std::string& name) const {
    auto it = params_.find(name);
    if (it == params_.end()) return std::nullopt;
    return it->second;
}

}  // namespace eng
