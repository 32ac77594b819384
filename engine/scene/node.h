#pragma once
// Scene node: named, owned by its parent, with groups, metadata, per-frame and fixed-tick
// callbacks, pause behaviour, life-cycle hooks, deferred destruction and owned coroutines.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/signal.h"
#include "engine/core/value.h"
#include "engine/scene/task.h"

namespace eng {

class NodeTree;
class UserInput;

enum class PauseMode {
    Inherit,   // follow the parent (the root counts as Pausable)
    Pausable,  // stops while the tree is paused
    Always,    // keeps running while paused
};

class Node : public Object {
public:
    explicit Node(std::string name = "Node");
    ~Node() override;

    const std::string& name() const { return name_; }
    void set_name(std::string name);

    Node* parent() const { return parent_; }
    NodeTree* tree() const { return tree_; }
    bool is_inside_tree() const { return tree_ != nullptr; }
    bool is_ready() const { return ready_done_; }

    // Children. Adding to a node inside the tree enters the child (and runs its ready hook).
    Node* add_child(std::unique_ptr<Node> child);
    template <class T, class... A>
    T* make_child(A&&... args) {
        return static_cast<T*>(add_child(std::make_unique<T>(std::forward<A>(args)...)));
    }
    // Adds at the end of the frame (for callers in the middle of a callback).
    void add_child_later(std::unique_ptr<Node> child);
    // Removes the child from this node (leaving the tree first) and hands it over.
    std::unique_ptr<Node> take_child(Node* child);
    void move_child(Node* child, size_t index);
    // Moves this node under another parent, keeping it alive.
    void reparent(Node* new_parent);
    size_t child_count() const { return children_.size(); }
    Node* child(size_t index) const { return index < children_.size() ? children_[index].get() : nullptr; }
    int index_in_parent() const;
    std::vector<Node*> children() const;

    Node* find_child(std::string_view name) const;
    // Relative path of names separated by '/', with ".." for the parent.
    Node* find_path(std::string_view path) const;
    // Depth-first search of the whole subtree (not this node).
    Node* find_descendant(std::string_view name) const;
    template <class T>
    T* find_descendant_of() const {
        for (const auto& c : children_) {
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
            if (auto* t = c->template find_descendant_of<T>()) return t;
        }
        return nullptr;
    }
    template <class T>
    void collect_descendants_of(std::vector<T*>& out) const {
        for (const auto& c : children_) {
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
            c->collect_descendants_of<T>(out);
        }
    }
    template <class T>
    T* find_child_of(std::string_view name) const {
        return dynamic_cast<T*>(find_child(name));
    }
    bool is_ancestor_of(const Node* other) const;
    // Whether this node is placed in the 3D world (a WorldNode); lets transform walks skip casts.
    bool is_world_node() const { return world_node_; }

    // Destruction: later runs at the end of the frame and is safe from the node's own callbacks;
    // now is for code outside the node's own callbacks and coroutines.
    void destroy_later();
    void destroy_now();
    bool is_destroy_queued() const { return destroy_queued_; }

    // Groups, kept in join order by the tree.
    void join_group(const std::string& group);
    void leave_group(const std::string& group);
    bool in_group(const std::string& group) const;
    const std::vector<std::string>& groups() const { return groups_; }

    // Metadata.
    void set_meta(const std::string& key, Value v);
    Value get_meta(const std::string& key, const Value& def = {}) const;
    bool has_meta(const std::string& key) const;
    void remove_meta(const std::string& key);

    // Callbacks.
    void set_frame_enabled(bool on);
    bool frame_enabled() const { return frame_enabled_; }
    void set_tick_enabled(bool on);
    bool tick_enabled() const { return tick_enabled_; }
    void set_input_enabled(bool on);
    bool input_enabled() const { return input_enabled_; }
    void set_unhandled_input_enabled(bool on);
    bool unhandled_input_enabled() const { return unhandled_input_enabled_; }
    // Lower runs first within a frame or tick; equal priorities run in tree order.
    void set_priority(int p);
    int priority() const { return priority_; }

    void set_pause_mode(PauseMode m);
    PauseMode pause_mode() const { return pause_mode_; }
    // Whether callbacks run now, given the tree's pause and the effective pause mode.
    bool can_run() const;
    bool runs_when_paused() const { return effective_always_; }

    // Runs fn at the end of the frame, in order; dropped if this node is gone by then.
    void defer(std::function<void()> fn);

    // Starts a coroutine owned by this node. It is destroyed with the node or when cancelled.
    uint64_t run(Task<void> task);
    void cancel_task(uint64_t task_id);
    void cancel_all_tasks();
    size_t running_task_count() const;

    // Signals.
    Signal<> entered_tree;
    Signal<> ready;
    Signal<> leaving_tree;
    Signal<> renamed;

protected:
    virtual void on_enter_tree() {}
    virtual void on_ready() {}
    virtual void on_exit_tree() {}
    virtual void on_frame(double /*dt*/) {}
    virtual void on_tick(double /*dt*/) {}
    virtual void on_input(UserInput& /*event*/) {}
    virtual void on_unhandled_input(UserInput& /*event*/) {}
    virtual void on_parent_changed() {}

    bool world_node_ = false;  // set once by WorldNode's constructor

private:
    friend class NodeTree;
    void enter_tree(NodeTree* tree);
    void run_ready();
    void exit_tree();
    void update_pause_cache();
    void renumber_children(size_t from);
    void sweep_finished_tasks();

    std::string name_;
    Node* parent_ = nullptr;
    NodeTree* tree_ = nullptr;
    std::vector<std::unique_ptr<Node>> children_;
    std::vector<std::string> groups_;
    std::vector<std::pair<std::string, Value>> meta_;
    struct OwnedTask {
        uint64_t id;
        Task<void> task;
    };
    std::vector<OwnedTask> tasks_;
    uint64_t next_task_id_ = 1;

    int priority_ = 0;
    PauseMode pause_mode_ = PauseMode::Inherit;
    bool effective_always_ = false;
    bool frame_enabled_ = false;
    bool tick_enabled_ = false;
    bool input_enabled_ = false;
    bool unhandled_input_enabled_ = false;
    bool ready_done_ = false;
    bool destroy_queued_ = false;
    mutable size_t index_hint_ = 0;  // last known index among the parent's children
    bool frame_listed_ = false;  // in the tree's frame list (maybe switched off since)
    bool tick_listed_ = false;
};

}  // namespace eng
