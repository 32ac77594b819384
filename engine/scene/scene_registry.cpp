#include "engine/scene/scene_registry.h"

#include "engine/core/log.h"

namespace eng {

SceneRegistry& SceneRegistry::instance() {
    static SceneRegistry r;
    return r;
}

SceneRegistry::~SceneRegistry() { wait_all(); }

void SceneRegistry::register_scene(const std::string& path, Factory factory, Value::Dict stored, Prepare prepare) {
    std::lock_guard lock(mutex_);
    scenes_[path] = Entry{std::move(factory), std::move(stored), std::move(prepare)};
}

void SceneRegistry::unregister_scene(const std::string& path) {
    std::lock_guard lock(mutex_);
    scenes_.erase(path);
}

bool SceneRegistry::has(const std::string& path) const {
    std::lock_guard lock(mutex_);
    return scenes_.count(path) > 0;
}

std::unique_ptr<Node> SceneRegistry::instantiate(const std::string& path) const {
    Factory f;
    {
        std::lock_guard lock(mutex_);
        auto it = scenes_.find(path);
        if (it == scenes_.end()) {
            log_error("scene not found: " + path);
            return nullptr;
        }
        f = it->second.factory;
    }
    auto node = f ? f() : nullptr;
    if (!node) log_error("scene could not be made: " + path);
    return node;
}

Value::Dict SceneRegistry::stored_values(const std::string& path) const {
    std::lock_guard lock(mutex_);
    auto it = scenes_.find(path);
    return it == scenes_.end() ? Value::Dict{} : it->second.stored;
}

bool SceneRegistry::request_load(const std::string& path) {
    std::lock_guard lock(mutex_);
    auto it = scenes_.find(path);
    if (it == scenes_.end()) return false;
    if (loads_.count(path)) return true;
    auto load = std::make_unique<Load>();
    Load* raw = load.get();
    Prepare prepare = it->second.prepare;
    raw->worker = std::thread([raw, prepare] {
        bool ok = true;
        if (prepare) ok = prepare([raw](float p) { raw->progress.store(std::clamp(p, 0.0f, 1.0f)); });
        raw->progress.store(1.0f);
        raw->status.store(static_cast<int>(ok ? LoadStatus::Loaded : LoadStatus::Failed));
    });
    loads_[path] = std::move(load);
    return true;
}

LoadStatus SceneRegistry::load_status(const std::string& path) const {
    std::lock_guard lock(mutex_);
    auto it = loads_.find(path);
    if (it == loads_.end()) return LoadStatus::NotRequested;
    return static_cast<LoadStatus>(it->second->status.load());
}

float SceneRegistry::load_progress(const std::string& path) const {
    std::lock_guard lock(mutex_);
    auto it = loads_.find(path);
    return it == loads_.end() ? 0.0f : it->second->progress.load();
}

void SceneRegistry::finish_load(const std::string& path) {
    std::unique_ptr<Load> load;
    {
        std::lock_guard lock(mutex_);
        auto it = loads_.find(path);
        if (it == loads_.end()) return;
        load = std::move(it->second);
        loads_.erase(it);
    }
    if (load->worker.joinable()) load->worker.join();
}

void SceneRegistry::wait_all() {
    std::map<std::string, std::unique_ptr<Load>> loads;
    {
        std::lock_guard lock(mutex_);
        loads.swap(loads_);
    }
    for (auto& [p, l] : loads)
        if (l->worker.joinable()) l->worker.join();
}

}  // namespace eng
