/*
 * Maps scene paths to factories and runs their preparation steps on one worker thread.
 * request_load queues a Load, worker_loop prepares it and puts it in finished_, and deliver_loads
 * calls the waiting callbacks on the calling thread. One mutex guards the maps, queues and flags,
 * and is released while factories, preparations and callbacks run, so these can call back into the
 * registry.
 */
#include "engine/scene/scene_registry.h"

#include <algorithm>

#include "engine/core/log.h"

namespace eng {

SceneRegistry::~SceneRegistry() {
    {
        // Set under the lock so the worker cannot test its wait condition just before the change
        // and miss the wake-up. A preparation already running is not interrupted: join() waits for
        // it.
        std::lock_guard lock(mutex_);
        stopping_ = true;
        queue_.clear();
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
}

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

std::unique_ptr<Node> SceneRegistry::build_scene(const std::string& path) const {
    Factory f;
    {
        std::lock_guard lock(mutex_);
        auto it = scenes_.find(path);
        if (it == scenes_.end()) {
            log_error("scene: not registered: " + path);
            return nullptr;
        }
        // Copied so the factory can run unlocked, even if the entry is unregistered meanwhile.
        f = it->second.factory;
    }
    auto node = f ? f() : nullptr;
    if (!node) log_error("scene: the factory made no node: " + path);
    return node;
}

Value::Dict SceneRegistry::stored_values(const std::string& path) const {
    std::lock_guard lock(mutex_);
    auto it = scenes_.find(path);
    return it == scenes_.end() ? Value::Dict{} : it->second.stored;
}

bool SceneRegistry::request_load(const std::string& path, LoadDone on_done) {
    std::lock_guard lock(mutex_);
    auto it = scenes_.find(path);
    if (it == scenes_.end()) return false;
    // Creates a null pointer for a path not asked for yet. A load that is done, even a failed one,
    // is not prepared again until finish_load forgets it.
    auto& load = loads_[path];
    if (load) {
        // Already asked for: join it, or hear the outcome at once if it is known.
        if (on_done) {
            load->on_done.push_back(std::move(on_done));
            if (load->status != LoadStatus::InProgress &&
                std::find(finished_.begin(), finished_.end(), load) == finished_.end())
                finished_.push_back(load);
        }
        return true;
    }
    load = std::make_shared<Load>();
    load->prepare = it->second.prepare;
    if (on_done) load->on_done.push_back(std::move(on_done));
    queue_.push_back(load);
    if (!worker_.joinable()) worker_ = std::thread([this] { worker_loop(); });
    wake_.notify_one();
    return true;
}

void SceneRegistry::worker_loop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (stopping_) return;
        std::shared_ptr<Load> load = std::move(queue_.front());
        queue_.pop_front();
        busy_ = true;
        Prepare prepare = std::move(load->prepare);
        lock.unlock();
        bool ok = true;
        // The local shared_ptr keeps the Load alive for this pointer even if finish_load forgets
        // it meanwhile.
        Load* raw = load.get();
        if (prepare) ok = prepare([raw](float p) { raw->progress.store(std::clamp(p, 0.0f, 1.0f)); });
        lock.lock();
        load->progress.store(1.0f);
        load->status = ok ? LoadStatus::Loaded : LoadStatus::Failed;
        finished_.push_back(std::move(load));
        busy_ = false;
        idle_.notify_all();
    }
}

LoadStatus SceneRegistry::load_status(const std::string& path) const {
    std::lock_guard lock(mutex_);
    auto it = loads_.find(path);
    return it == loads_.end() ? LoadStatus::NotRequested : it->second->status;
}

float SceneRegistry::load_progress(const std::string& path) const {
    std::lock_guard lock(mutex_);
    auto it = loads_.find(path);
    return it == loads_.end() ? 0.0f : it->second->progress.load();
}

void SceneRegistry::deliver_loads() {
    std::vector<std::pair<LoadStatus, std::vector<LoadDone>>> calls;
    {
        std::lock_guard lock(mutex_);
        if (finished_.empty()) return;
        // Moving the callbacks out empties on_done, so a load listed again later calls just those
        // added since.
        for (auto& load : finished_) calls.emplace_back(load->status, std::move(load->on_done));
        finished_.clear();
    }
    // Outside the lock: a callback may request another load.
    for (auto& [status, fns] : calls)
        for (auto& fn : fns) fn(status);
}

void SceneRegistry::finish_load(const std::string& path) {
    std::lock_guard lock(mutex_);
    auto it = loads_.find(path);
    if (it == loads_.end()) return;
    std::shared_ptr<Load> load = std::move(it->second);
    loads_.erase(it);
    // The worker may still hold this load and list it as finished; with no callbacks left,
    // delivering it does nothing.
    load->on_done.clear();
    std::erase(queue_, load);
    std::erase(finished_, load);
}

void SceneRegistry::wait_all() {
    {
        std::unique_lock lock(mutex_);
        // busy_ covers the load already taken off the queue. The worker lists it in finished_
        // under the same lock that clears busy_, so the delivery below includes it.
        idle_.wait(lock, [this] { return queue_.empty() && !busy_; });
    }
    deliver_loads();
}

}  // namespace eng
