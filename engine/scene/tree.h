#pragma once
// The node tree and its frame loop: fixed 60 Hz ticks with a catch-up limit, frame callbacks,
// timers, tweens, deferred calls and frees; groups; pause; services; scene switching.
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/scene/detail/tree_waits.h"
#include "engine/scene/node.h"
#include "engine/scene/process_list.h"
#include "engine/scene/timer.h"
#include "engine/scene/tween.h"

namespace eng {

class NodeTree {
public:
    static constexpr double TICK_RATE = 60.0;
    static constexpr double TICK_SECONDS = 1.0 / TICK_RATE;
    static constexpr int MAX_TICKS_PER_FRAME = 8;

    NodeTree();
    ~NodeTree();
    NodeTree(const NodeTree&) = delete;
    NodeTree& operator=(const NodeTree&) = delete;

    Node* root() const { return root_.get(); }

    // Runs one frame of dt seconds.
    void step(double dt);

    // Pause.
    void set_paused(bool p);
    bool paused() const { return paused_; }

    // Counters and the last frame's delta.
    uint64_t frame_count() const { return frame_count_; }
    uint64_t tick_count() const { return tick_count_; }
    double frame_delta() const { return frame_delta_; }
    // Fraction of a tick accumulated but not yet run (for interpolation).
    double tick_fraction() const { return tick_accumulator_ / TICK_SECONDS; }

    // Groups in join order.
    std::vector<Node*> group_members(const std::string& group) const;
    Node* first_in_group(const std::string& group) const;
    size_t group_size(const std::string& group) const;
    void for_each_in_group(const std::string& group, const std::function<void(Node*)>& fn) const;

    // Deferred calls run at the end of the frame in order.
    void defer(std::function<void()> fn);

    // One-shot timers.
    TimerRef start_timer(double seconds, bool keep_running_when_paused = false);
    // Tweens owned by a node.
    TweenRef make_tween(Node* owner);

    // Awaitables. Frame and tick waits resume on the first frame (tick) in which the node that
    // runs the task would process, so they hold while it is paused; timers count during a pause
    // only when asked to.
    detail::SecondsAwaiter wait_seconds(double seconds, bool keep_running_when_paused = false) {
        return detail::SecondsAwaiter(start_timer(seconds, keep_running_when_paused));
    }
    detail::StepAwaiter next_frame() { return detail::StepAwaiter(&frame_waiters_); }
    detail::StepAwaiter next_tick() { return detail::StepAwaiter(&tick_waiters_); }

    // Engine servers (physics, rendering, audio) hook into the loop.
    void add_after_tick_hook(std::function<void(double)> fn) { after_tick_hooks_.push_back(std::move(fn)); }
    void add_after_frame_hook(std::function<void(double)> fn) { after_frame_hooks_.push_back(std::move(fn)); }

    // One service object per type, owned by the tree, destroyed after the nodes.
    template <class T>
    T* install_service(std::unique_ptr<T> s) {
        T* raw = s.get();
        services_[std::type_index(typeid(T))] = std::shared_ptr<void>(s.release(), [](void* p) { delete static_cast<T*>(p); });
        service_order_.push_back(std::type_index(typeid(T)));
        return raw;
    }
    template <class T>
    T* get_service() const {
        auto it = services_.find(std::type_index(typeid(T)));
        return it == services_.end() ? nullptr : static_cast<T*>(it->second.get());
    }

    // Input: first-chance pass on nodes, then the interface handler, then the unhandled pass.
    void dispatch_input(UserInput& event);
    void set_ui_input_handler(std::function<void(UserInput&)> fn) { ui_input_handler_ = std::move(fn); }

    // Scenes.
    Node* current_scene() const;
    // Replaces the current scene with a node made elsewhere (at the end of the frame).
    void set_current_scene(std::unique_ptr<Node> scene);
    // Switches to a registered scene path at the end of the frame; false when it is unknown.
    bool switch_scene(const std::string& path);
    bool reload_scene();
    const std::string& current_scene_path() const { return current_scene_path_; }

    // Statistics.
    size_t node_count() const { return node_count_; }

private:
    // The tree most recently made: a node outside any tree defers its calls there.
    static NodeTree* newest();
    friend class Node;
    void node_entered(Node* n);
    void node_exited(Node* n);
    void group_add(Node* n, const std::string& group);
    void group_remove(Node* n, const std::string& group);
    void queue_destroy(Node* n);
    void run_ticks(double dt);
    void run_frame_callbacks(double dt);
    void advance_timers(double dt);
    void advance_tweens(double dt);
    void flush_deferred();
    void flush_destroys();
    // Whether a task run by this node would process now (no owner: whether the tree runs).
    bool owner_processes(ObjectId owner) const;
    void resume_waiters(detail::StepQueue& queue);
    void collect_input_nodes(Node* n, std::vector<Node*>& out, bool unhandled) const;
    void apply_scene_change();

    std::unique_ptr<Node> root_;
    bool paused_ = false;
    uint64_t frame_count_ = 0;
    uint64_t tick_count_ = 0;
    double frame_delta_ = 0.0;
    double tick_accumulator_ = 0.0;
    size_t node_count_ = 0;

    std::unordered_map<std::string, std::vector<Node*>> groups_;
    ProcessList frame_list_{&Node::frame_listed_, &Node::frame_enabled_};
    ProcessList tick_list_{&Node::tick_listed_, &Node::tick_enabled_};

    struct Deferred {
        ObjectId owner;  // 0: none
        std::function<void()> fn;
    };
    std::vector<Deferred> deferred_;
    std::vector<ObjectId> destroy_queue_;
    std::vector<TimerRef> timers_;
    std::vector<TweenRef> tweens_;
    detail::StepQueue frame_waiters_;
    detail::StepQueue tick_waiters_;
    std::vector<std::function<void(double)>> after_tick_hooks_;
    std::vector<std::function<void(double)>> after_frame_hooks_;
    std::function<void(UserInput&)> ui_input_handler_;
    std::unordered_map<std::type_index, std::shared_ptr<void>> services_;
    std::vector<std::type_index> service_order_;

    ObjectId current_scene_ = 0;
    std::string current_scene_path_;
    bool scene_change_pending_ = false;
    std::unique_ptr<Node> pending_scene_;
    std::string pending_scene_path_;
};

}  // namespace eng
