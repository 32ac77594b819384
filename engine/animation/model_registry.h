#pragma once
// Stand-ins registered by asset path: models and clip libraries made in code, used when no
// real file exists at that path. Paths are compared without a leading "./" or a ".glb" ending,
// so "models/a" and "./models/a.glb" are one asset.
#include "engine/core/system.h"
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/animation/clip_library.h"
#include "engine/animation/model_data.h"

namespace eng {

std::string normalized_asset_path(std::string_view path);

class ModelRegistry {
public:
    using Factory = std::function<ModelData()>;
    using SharedFactory = std::function<std::shared_ptr<const ModelData>()>;

    // Replaces a stand-in registered at the same path.
    void add(std::string_view path, Factory factory);
    // A stand-in whose model object several paths may share (the factory hands out the same
    // object): the loader then builds its meshes once for all of them, so they draw in one batch.
    void add_shared(std::string_view path, SharedFactory factory);
    bool remove(std::string_view path);
    bool has(std::string_view path) const;
    // Built on first use and kept; nullptr when nothing is registered.
    std::shared_ptr<const ModelData> get(std::string_view path);
    void clear();

private:
    struct Entry {
        SharedFactory factory;
        std::shared_ptr<const ModelData> built;
    };
    std::map<std::string, Entry, std::less<>> entries_;
};

class ClipLibraryRegistry {
public:
    using Factory = std::function<ClipLibraryRef()>;

    void add(std::string_view path, Factory factory);
    bool remove(std::string_view path);
    bool has(std::string_view path) const;
    // Built once and shared by every caller; nullptr when nothing is registered.
    ClipLibraryRef get(std::string_view path);
    void clear();

private:
    struct Entry {
        Factory factory;
        ClipLibraryRef built;
    };
    std::map<std::string, Entry, std::less<>> entries_;
};

}  // namespace eng
