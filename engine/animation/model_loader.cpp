#include "engine/animation/model_loader.h"

#include <map>

#include "engine/animation/blend_shape_writer.h"
#include "engine/animation/bone_follower.h"
#include "engine/animation/clip_player.h"
#include "engine/animation/gltf_reader.h"
#include "engine/animation/model_registry.h"
#include "engine/animation/skeleton.h"
#include "engine/io/files.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_node.h"

namespace eng {

namespace {

// Keyed by normalized path, so "props/crate" and "./props/crate.glb" share an entry.
std::map<std::string, LoadedModel, std::less<>>& model_cache() {
    static std::map<std::string, LoadedModel, std::less<>> cache;
    return cache;
}

// library is null when the file existed but could not be read. standin tells load_clip_library to
// ask the registry again before it reuses the entry.
struct CachedLibrary {
    ClipLibraryRef library;
    bool standin = false;
};

std::map<std::string, CachedLibrary, std::less<>>& library_cache() {
    static std::map<std::string, CachedLibrary, std::less<>> cache;
    return cache;
}

// Installs the pair of functions that set and read a blend-shape weight on a node, once per
// process. build_tree calls it first, so the pair is in place before a tree with clips is handed
// out. A node that isn't a MeshNode gives false or nullopt.
void install_mesh_blend_writer() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    set_blend_shape_writer(
        [](Node* node, std::string_view shape, float weight) {
            auto* mesh = dynamic_cast<MeshNode*>(node);
            return mesh && mesh->set_blend_shape_weight(std::string(shape), weight);
        },
        [](const Node* node, std::string_view shape) -> std::optional<float> {
            auto* mesh = dynamic_cast<const MeshNode*>(node);
            const int index = mesh && mesh->mesh() ? mesh->mesh()->find_blend_shape(std::string(shape)) : -1;
            if (index < 0) return std::nullopt;
            return mesh->blend_shape_weight(index);
        });
}

std::shared_ptr<Material> make_material(const ModelMaterial& m) {
    auto mat = std::make_shared<SurfaceMaterial>();
    mat->albedo_color = m.albedo;
    mat->vertex_color_as_albedo = m.vertex_colors;
    mat->roughness = m.roughness;
    mat->metallic = m.metallic;
    mat->emission_enabled = m.emission != glm::vec3(0.0f);
    mat->emission = m.emission;
    mat->unshaded = m.unshaded;
    // An albedo alpha of 0.5 makes the material blend even when the model doesn't flag it as
    // transparent.
    mat->transparent = m.transparent || m.albedo.a < 1.0f;
    mat->double_sided = m.double_sided;
    return mat;
}

SurfaceArrays surface_arrays(const MeshData& g, const std::vector<std::string>& shape_names) {
    SurfaceArrays a;
    a.positions = g.positions;
    a.normals = g.normals;
    a.uvs = g.uvs;
    a.colors = g.colors;
    if (g.skinned()) {
        a.bone_indices.reserve(g.joints.size());
        for (const auto& j : g.joints) a.bone_indices.emplace_back(glm::ivec4(j));
        a.bone_weights = g.weights;
    }
    a.indices = g.indices;
    // One target is pushed per mesh-wide name, even when this surface lacks the shape, so target
    // numbers agree with the name list on each surface. A missing shape gets the base positions
    // and so moves nothing.
    for (const auto& name : shape_names) {
        BlendShapeTarget t;
        t.positions = g.positions;
        int s = g.find_blend_shape(name);
        if (s >= 0) {
            const auto& shape = g.blend_shapes[s];
            if (shape.position_offsets.size() == t.positions.size()) {
                // Targets hold finished positions, not offsets: a coordinate of 1.0 with an offset
                // of 0.2 is stored as 1.2.
                for (size_t v = 0; v < t.positions.size(); ++v) t.positions[v] += shape.position_offsets[v];
            }
            if (shape.normal_offsets.size() == g.normals.size() && !g.normals.empty()) {
                t.normals = g.normals;
                for (size_t v = 0; v < t.normals.size(); ++v) t.normals[v] = glm::normalize(t.normals[v] + shape.normal_offsets[v]);
            }
        }
        a.blend_shapes.push_back(std::move(t));
    }
    return a;
}

}  // namespace

// Fills the mutable caches on demand: all materials on the first valid call, each mesh when it is
// first asked for. Surfaces with the same material index share one Material object, so a change to
// it shows on all of them. An index out of range gives nullptr.
std::shared_ptr<Mesh> ModelAsset::render_mesh(int index) const {
    const ModelData& d = *data_;
    if (index < 0 || index >= static_cast<int>(d.meshes.size())) return nullptr;
    if (meshes_.size() != d.meshes.size()) meshes_.resize(d.meshes.size());
    if (materials_.size() != d.materials.size()) {
        materials_.clear();
        for (const auto& m : d.materials) materials_.push_back(make_material(m));
    }
    if (!meshes_[index]) {
        auto mesh = std::make_shared<Mesh>();
        const ModelMesh& mm = d.meshes[index];
        mesh->set_blend_shape_names(mm.blend_shape_names);
        for (const auto& surf : mm.surfaces) {
            auto mat = surf.material >= 0 && surf.material < static_cast<int>(materials_.size()) ? materials_[surf.material] : nullptr;
            mesh->add_surface(surface_arrays(surf.geometry, mm.blend_shape_names), mat);
        }
        meshes_[index] = std::move(mesh);
    }
    return meshes_[index];
}

std::string ModelLoader::packaged_file(std::string_view path) {
    std::string p = normalized_asset_path(path);
    size_t slash = p.rfind('/');
    size_t dot = p.rfind('.');
    // Only a dot after the last slash counts as an extension, so "pack.v2/crate" still becomes
    // "pack.v2/crate.glb".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) p += ".glb";
    return files::data_path(p);
}

LoadedModel ModelLoader::load(std::string_view path) {
    const std::string key = normalized_asset_path(path);
    auto& cache = model_cache();
    if (auto it = cache.find(key); it != cache.end()) {
        // A stand-in withdrawn or replaced since it was loaded is looked up again.
        if (it->second.source != ModelSource::Standin) return it->second;
        auto current = system<ModelRegistry>().get(path);
        if (current && current.get() == &it->second.asset->data()) return it->second;
        cache.erase(it);
    }

    LoadedModel out;
    const std::string file = packaged_file(path);
    if (files::exists(file)) {
        if (auto data = read_glb_file(file)) {
            out.asset = std::make_shared<const ModelAsset>(std::make_shared<const ModelData>(std::move(*data)));
            out.source = ModelSource::PackagedFile;
        } else {
            out.source = ModelSource::Unreadable;
        }
    } else if (auto standin = system<ModelRegistry>().get(path)) {
        // Paths sharing one stand-in object share its asset, so its meshes are built once.
        for (const auto& [other, loaded] : cache)
            if (loaded.source == ModelSource::Standin && &loaded.asset->data() == standin.get()) out = loaded;
        if (!out.asset) out.asset = std::make_shared<const ModelAsset>(standin);
        out.source = ModelSource::Standin;
    } else {
        return out;  // a stand-in may still be registered later
    }
    cache[key] = out;
    return out;
}

std::unique_ptr<WorldNode> ModelLoader::build_tree(const ModelData& data) {
    // The data is copied into a temporary asset, so each call builds its render meshes anew; use
    // the ModelAsset overload to share them.
    ModelAsset asset(std::make_shared<const ModelData>(data));
    return build_tree(asset);
}

std::unique_ptr<WorldNode> ModelLoader::build_tree(const ModelAsset& asset) {
    install_mesh_blend_writer();
    const ModelData& d = asset.data();
    auto root = std::make_unique<WorldNode>(d.name.empty() ? "Model" : d.name);
    std::vector<Node*> made(d.nodes.size(), nullptr);
    for (size_t i = 0; i < d.nodes.size(); ++i) {
        const ModelNode& n = d.nodes[i];
        // A parent must come earlier in the list to have been made already. A node whose parent
        // index is -1, its own or a later one hangs from the root.
        Node* parent = n.parent >= 0 && n.parent < static_cast<int>(i) && made[n.parent] ? made[n.parent] : root.get();
        std::unique_ptr<WorldNode> node;
        switch (n.kind) {
            case ModelNodeKind::Skeleton: {
                auto sk = std::make_unique<Skeleton>(n.name);
                if (n.skin >= 0 && n.skin < static_cast<int>(d.skins.size())) sk->set_rig(d.skins[n.skin].rig);
                node = std::move(sk);
                break;
            }
            case ModelNodeKind::Follower: node = std::make_unique<BoneFollower>(n.name, n.bone); break;
            case ModelNodeKind::Mesh: {
                auto mesh = std::make_unique<MeshNode>(n.name);
                mesh->set_mesh(asset.render_mesh(n.mesh));
                node = std::move(mesh);
                break;
            }
            case ModelNodeKind::Empty: node = std::make_unique<WorldNode>(n.name); break;
        }
        if (n.kind != ModelNodeKind::Follower) node->set_transform(n.local);
        // The parent takes ownership; made keeps bare pointers for finding later nodes' parents.
        WorldNode* placed = static_cast<WorldNode*>(parent->add_child(std::move(node)));
        made[i] = placed;
        if (n.kind == ModelNodeKind::Mesh && n.skin >= 0 && n.skin < static_cast<int>(d.skins.size())) {
            // Skinning needs the direct parent to be a Skeleton; otherwise the mesh stays unbound.
            // The callback holds a bare pointer to the mesh node and must not run after that node
            // is gone.
            if (auto* sk = dynamic_cast<Skeleton*>(parent)) {
                auto* mesh = static_cast<MeshNode*>(placed);
                sk->bind_skin(d.skins[n.skin].inverse_binds,
                              [mesh](std::span<const glm::mat4> palette) { mesh->set_bone_palette(palette); }, mesh);
            }
        }
    }
    if (!d.clips.empty()) {
        auto* player = root->make_child<ClipPlayer>("ClipPlayer");
        for (const auto& [name, clip] : d.clips) player->add_clip(name, clip);
    }
    return root;
}

std::unique_ptr<WorldNode> ModelLoader::instance(std::string_view path, ModelSource* source) {
    LoadedModel m = load(path);
    // Set before the null check, so the caller can tell Missing from Unreadable when no tree is
    // returned.
    if (source) *source = m.source;
    return m ? build_tree(*m.asset) : nullptr;
}

ClipLibraryRef ModelLoader::load_clip_library(std::string_view path) {
    const std::string key = normalized_asset_path(path);
    auto& cache = library_cache();
    if (auto it = cache.find(key); it != cache.end()) {
        if (!it->second.standin || system<ClipLibraryRegistry>().get(path) == it->second.library) return it->second.library;
        cache.erase(it);
    }
    CachedLibrary entry;
    const std::string file = packaged_file(path);
    if (files::exists(file)) {
        if (auto data = read_glb_file(file)) {
            entry.library = std::make_shared<ClipLibrary>();
            // Only the clips are kept; nodes and meshes of the file are dropped with data.
            for (const auto& [name, clip] : data->clips) entry.library->add(name, clip);
        }
    } else {
        entry.library = system<ClipLibraryRegistry>().get(path);
        entry.standin = true;
        if (!entry.library) return nullptr;
    }
    cache[key] = entry;
    return entry.library;
}

void ModelLoader::clear_cache() {
    model_cache().clear();
    library_cache().clear();
}

}  // namespace eng
