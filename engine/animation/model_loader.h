#pragma once
// Loads models by asset path: the packaged .glb when the file exists, else the stand-in
// registered at that path. Loaded models are kept, so their meshes are built once and shared
// by every instance. Neither file nor stand-in: an empty result, without a log line, so the
// caller reports the missing asset in its own words. A stand-in withdrawn from the registry
// counts as missing from then on, even when it was loaded before.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/clip_library.h"
#include "engine/animation/model_data.h"
#include "engine/scene/world_node.h"

namespace eng {

class Mesh;
class Material;

enum class ModelSource {
    PackagedFile,  // the real file
    Standin,       // the registered stand-in
    Missing,       // neither exists
    Unreadable,    // the file exists but cannot be read as a model (logged)
};

// A model ready to instance: its data plus the render meshes made from it on first use.
class ModelAsset {
public:
    explicit ModelAsset(std::shared_ptr<const ModelData> data) : data_(std::move(data)) {}
    const ModelData& data() const { return *data_; }
    // The render mesh of model mesh i (built once).
    std::shared_ptr<Mesh> render_mesh(int index) const;

private:
    std::shared_ptr<const ModelData> data_;
    mutable std::vector<std::shared_ptr<Mesh>> meshes_;
    mutable std::vector<std::shared_ptr<Material>> materials_;
};

struct LoadedModel {
    std::shared_ptr<const ModelAsset> asset;
    ModelSource source = ModelSource::Missing;
    explicit operator bool() const { return asset != nullptr; }
};

class ModelLoader {
public:
    static LoadedModel load(std::string_view path);
    // The node tree of a model: a root named after it holding its nodes; skeletons are
    // Skeleton nodes with their skinned meshes bound; clips go into a "ClipPlayer" rooted at
    // the model root (made only when the model has clips).
    static std::unique_ptr<WorldNode> build_tree(const ModelAsset& asset);
    static std::unique_ptr<WorldNode> build_tree(const ModelData& data);
    // load + build_tree; nullptr when there is nothing to instance (source says why).
    static std::unique_ptr<WorldNode> instance(std::string_view path, ModelSource* source = nullptr);

    // A clip library by path: the clips of a packaged .glb, else the registered stand-in,
    // else nullptr. The same library object is returned each time.
    static ClipLibraryRef load_clip_library(std::string_view path);

    // Where a path's packaged file would be, found or not.
    static std::string packaged_file(std::string_view path);
    // Forgets loaded models and libraries (tests; a new data folder).
    static void clear_cache();
};

}  // namespace eng
