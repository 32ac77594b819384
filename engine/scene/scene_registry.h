#pragma once
// Scenes are built in code: a scene path maps to a factory that makes the subtree. A scene can
// report its root's stored values without being made. Background loading runs scenes'
// preparation steps one after another on a single worker thread; status and progress can be
// read at any time, and completion callbacks run on the main thread.
#include "engine/core/system.h"
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/value.h"
#include "engine/scene/node.h"

namespace eng {

enum class LoadStatus { NotRequested, InProgress, Loaded, Failed };

class SceneRegistry {
public:
    using Factory = std::function<std::unique_ptr<Node>()>;
    // Heavy work that touches no nodes (warming caches, reading files); reports 0..1 progress.
    // Runs on the loader thread; preparations never run at the same time as each other.
    using Prepare = std::function<bool(const std::function<void(float)>& progress)>;
    // Told Loaded or Failed, on the main thread (from deliver_loads).
    using LoadDone = std::function<void(LoadStatus)>;


    void register_scene(const std::string& path, Factory factory, Value::Dict stored_values = {},
                        Prepare prepare = {});
    void unregister_scene(const std::string& path);
    bool has(const std::string& path) const;
    std::unique_ptr<Node> build_scene(const std::string& path) const;
    // The root's stored values (empty when the scene is unknown).
    Value::Dict stored_values(const std::string& path) const;

    // Queues a background load; false when the scene is unknown. A request for a scene that is
    // already queued or loading joins it (its callback is added, the work is not repeated).
    bool request_load(const std::string& path, LoadDone on_done = {});
    LoadStatus load_status(const std::string& path) const;
    float load_progress(const std::string& path) const;
    // Runs the callbacks of loads finished since the last call. Main thread; the tree calls it
    // every frame.
    void deliver_loads();
    // Forgets the request: a queued load is dropped, a running one finishes unseen.
    void finish_load(const std::string& path);
    // Waits until the queue is empty and the worker idle, then delivers. Main thread.
    void wait_all();

    ~SceneRegistry();

private:
    struct Entry {
        Factory factory;
        Value::Dict stored;
        Prepare prepare;
    };
    struct Load {
        LoadStatus status = LoadStatus::InProgress;  // under the registry's lock
        std::atomic<float> progress{0.0f};
        std::vector<LoadDone> on_done;
        Prepare prepare;
    };
    void worker_loop();

    mutable std::mutex mutex_;
    std::map<std::string, Entry> scenes_;
    std::map<std::string, std::shared_ptr<Load>> loads_;
    std::deque<std::shared_ptr<Load>> queue_;
    std::vector<std::shared_ptr<Load>> finished_;  // done on the worker, callbacks not yet run
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::thread worker_;
    bool busy_ = false;
    bool stopping_ = false;
};

}  // namespace eng
