#include "engine/animation/model_registry.h"


namespace eng {

// Makes spellings of one asset equal: "././props/crate.glb" becomes "props/crate".
std::string normalized_asset_path(std::string_view path) {
    while (path.starts_with("./")) path.remove_prefix(2);
    if (path.ends_with(".glb")) path.remove_suffix(4);
    return std::string(path);
}

void ModelRegistry::add(std::string_view path, Factory factory) {
    SharedFactory shared;
    // An empty factory is left empty, because a wrapper around it would look callable to get.
    if (factory) shared = [f = std::move(factory)] { return std::make_shared<const ModelData>(f()); };
    add_shared(path, std::move(shared));
}

void ModelRegistry::add_shared(std::string_view path, SharedFactory factory) {
    // Replaces an earlier entry together with its built object, so the next get runs the new
    // factory.
    entries_[normalized_asset_path(path)] = Entry{std::move(factory), nullptr};
}

bool ModelRegistry::remove(std::string_view path) { return entries_.erase(normalized_asset_path(path)) > 0; }

// Also true for an entry with an empty factory, for which get returns nullptr.
bool ModelRegistry::has(std::string_view path) const { return entries_.count(normalized_asset_path(path)) > 0; }

std::shared_ptr<const ModelData> ModelRegistry::get(std::string_view path) {
    auto it = entries_.find(normalized_asset_path(path));
    if (it == entries_.end() || !it->second.factory) return nullptr;
    if (!it->second.built) it->second.built = it->second.factory();
    return it->second.built;
}

void ModelRegistry::clear() { entries_.clear(); }

void ClipLibraryRegistry::add(std::string_view path, Factory factory) {
    entries_[normalized_asset_path(path)] = Entry{std::move(factory), nullptr};
}

bool ClipLibraryRegistry::remove(std::string_view path) { return entries_.erase(normalized_asset_path(path)) > 0; }

bool ClipLibraryRegistry::has(std::string_view path) const { return entries_.count(normalized_asset_path(path)) > 0; }

ClipLibraryRef ClipLibraryRegistry::get(std::string_view path) {
    auto it = entries_.find(normalized_asset_path(path));
    if (it == entries_.end() || !it->second.factory) return nullptr;
    // A null result isn't remembered, so the factory runs again on the next call.
    if (!it->second.built) it->second.built = it->second.factory();
    return it->second.built;
}

void ClipLibraryRegistry::clear() { entries_.clear(); }

}  // namespace eng
