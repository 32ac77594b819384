#pragma once
// Scenes are built in code: a scene path maps to a factory that makes the subtree. A scene can
// report its root's stored values without being made. Background loading runs a scene's
// preparation step on a worker thread and reports status and progress.
#include <algorithm>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "engine/core/value.h"
#include "engine/scene/node.h"

namespace eng {

enum class LoadStatus { NotRequested, InProgress, Loaded, Failed };

class SceneRegistry {
public:
    using Factory = std::function<std::unique_ptr<Node>()>;
    // Heavy work that touches no nodes (warming caches, reading files); reports 0..1 progress.
    using Prepare = std::function<bool(const std::function<void(float)>& progress)>;

    static SceneRegistry& instance();

    void register_scene(const std::string& path, Factory factory, Value::Dict stored_values = {},
                        Prepare prepare = {});
    void unregister_scene(const std::string& path);
    bool has(const std::string& path) const;
    std::unique_ptr<Node> instantiate(const std::string& path) const;
    // The root's stored values (empty when the scene is unknown).
    Value::Dict stored_values(const std::string& path) const;

    // Background loading.
    bool request_load(const std::string& path);
    LoadStatus load_status(const std::string& path) const;
    float load_progress(const std::string& path) const;
    // Waits for the worker, then forgets the request (call after Loaded or Failed).
    void finish_load(const std::string& path);
    void wait_all();

    ~SceneRegistry();

private:
    struct Entry {
        Factory factory;
        Value::Dict stored;
        Prepare prepare;
    };
    struct Load {
        std::atomic<int> status{static_cast<int>(LoadStatus::InProgress)};
        std::atomic<float> progress{0.0f};
        std::thread worker;
    };
    mutable std::mutex mutex_;
    std::map<std::string, Entry> scenes_;
    std::map<std::string, std::unique_ptr<Load>> loads_;
};

}  // namespace eng
