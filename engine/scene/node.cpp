/*
 * Keeps the ownership tree of nodes and runs their life cycle. Adding a child links it, enters its
 * subtree from the top down, then runs ready hooks from the bottom up; taking it away exits
 * children before their parent and hands ownership back. Hooks and signals may change the tree
 * midway, so the walks go by index and check again after calling out. While inside a tree, a node
 * also passes changes of groups, priority and callback switches on to the NodeTree.
 */
#include "engine/scene/node.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/scene/tree.h"
#include "engine/scene/world_node.h"

namespace eng {

Node::Node(std::string name) : name_(std::move(name)) {}

// Children are popped from the back, which fixes the order as last to first; a vector's own
// destructor promises no order.
Node::~Node() {
    // Coroutines go first: their frames may reference children.
    tasks_.clear();
    // Children are already out of the tree (destroy_now / take_child / tree teardown exit first).
    while (!children_.empty()) children_.pop_back();
}

void Node::set_name(std::string name) {
    if (name == name_) return;
    name_ = std::move(name);
    renamed.emit();
}

Node* Node::add_child(std::unique_ptr<Node> child) {
    if (!child) return nullptr;
    if (child->parent_) {
        log_error("scene: not added, the node already has a parent: " + child->name_);
        return nullptr;
    }
    Node* raw = child.get();
    raw->parent_ = this;
    // The size before the push is the index the child is about to get.
    raw->index_hint_ = children_.size();
    children_.push_back(std::move(child));
    raw->on_parent_changed();
    WorldNode::mark_placed_below(raw);
    // The whole subtree enters before the first ready hook runs, so such a hook finds its
    // descendants inside the tree.
    if (tree_) {
        raw->enter_tree(tree_);
        raw->run_ready();
    }
    return raw;
}

void Node::add_child_later(std::unique_ptr<Node> child) {
    if (!child) return;
    // A lambda that owns a unique_ptr cannot be copied, as std::function demands; the shared
    // wrapper makes it copyable. If this node is gone when it runs, the child is freed along with
    // the lambda.
    auto shared = std::make_shared<std::unique_ptr<Node>>(std::move(child));
    ObjectId self = id();
    auto fn = [self, shared] {
        if (auto* me = static_cast<Node*>(object_from_id(self))) me->add_child(std::move(*shared));
    };
    if (tree_) tree_->defer(std::move(fn));
    else fn();
}

std::unique_ptr<Node> Node::take_child(Node* child) {
    auto it = std::find_if(children_.begin(), children_.end(), [child](const auto& c) { return c.get() == child; });
    if (it == children_.end()) return nullptr;
    if (child->tree_) child->exit_tree();
    // The exit hooks may have reordered the children: look again.
    it = std::find_if(children_.begin(), children_.end(), [child](const auto& c) { return c.get() == child; });
    if (it == children_.end()) return nullptr;
    std::unique_ptr<Node> out = std::move(*it);
    size_t from = size_t(it - children_.begin());
    children_.erase(it);
    // Later siblings moved down by one: taking index 1 of 4 turns 2 and 3 into 1 and 2.
    renumber_children(from);
    out->parent_ = nullptr;
    out->on_parent_changed();
    WorldNode::mark_placed_below(out.get());
    return out;
}

void Node::move_child(Node* child, size_t index) {
    auto it = std::find_if(children_.begin(), children_.end(), [child](const auto& c) { return c.get() == child; });
    if (it == children_.end()) return;
    std::unique_ptr<Node> keep = std::move(*it);
    children_.erase(it);
    // The index counts after the removal: moving A in [A, B, C] to 1 gives [B, A, C]. Larger
    // values mean the end.
    index = std::min(index, children_.size());
    children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(index), std::move(keep));
    renumber_children(0);
    // Equal priorities run in tree order, so the callback lists must be rebuilt. No enter or exit
    // hooks run for a move.
    if (tree_) {
        tree_->frame_list_.invalidate();
        tree_->tick_list_.invalidate();
    }
}

void Node::reparent(Node* new_parent) {
    // Moving below itself would cut the branch off in a cycle. A node without a parent is owned
    // elsewhere, so it cannot be taken from here.
    if (!parent_ || !new_parent || new_parent == parent_ || is_ancestor_of(new_parent) || new_parent == this) return;
    // The local pointer keeps the node alive between parents. Inside a tree it exits and enters
    // again, but on_ready does not repeat because ready_done_ stays set.
    auto self = parent_->take_child(this);
    new_parent->add_child(std::move(self));
}

void Node::renumber_children(size_t from) {
    for (size_t i = from; i < children_.size(); ++i) children_[i]->index_hint_ = i;
}

int Node::index_in_parent() const {
    if (!parent_) return -1;
    const auto& siblings = parent_->children_;
    // Kept up to date by add, take and move; the search is a safety net.
    if (index_hint_ < siblings.size() && siblings[index_hint_].get() == this) return static_cast<int>(index_hint_);
    for (size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i].get() == this) {
            index_hint_ = i;
            return static_cast<int>(i);
        }
    return -1;
}

// A snapshot, so the caller may change the child list while looping; the pointers do not keep the
// nodes alive.
std::vector<Node*> Node::children() const {
    std::vector<Node*> out;
    out.reserve(children_.size());
    for (const auto& c : children_) out.push_back(c.get());
    return out;
}

Node* Node::find_child(std::string_view name) const {
    for (const auto& c : children_)
        if (c->name_ == name) return c.get();
    return nullptr;
}

Node* Node::find_path(std::string_view path) const {
    const Node* cur = this;
    size_t start = 0;
    // "../Door/Lock" steps to the parent, its child Door, then that one's child Lock. Empty parts
    // and "." stay put, so an empty path gives this node. The `<=` admits the empty part after a
    // trailing slash.
    while (cur && start <= path.size()) {
        size_t slash = path.find('/', start);
        std::string_view part = path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (part == "..") cur = cur->parent_;
        else if (!part.empty() && part != ".") cur = cur->find_child(part);
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return const_cast<Node*>(cur);
}

// Each child is tested before its own subtree, and that subtree before the next sibling, so a deep
// match under the first child beats a direct second child.
Node* Node::find_descendant(std::string_view name) const {
    for (const auto& c : children_) {
        if (c->name_ == name) return c.get();
        if (Node* n = c->find_descendant(name)) return n;
    }
    return nullptr;
}

bool Node::is_ancestor_of(const Node* other) const {
    // Starts at the parent, so a node is not its own ancestor.
    for (const Node* p = other ? other->parent_ : nullptr; p; p = p->parent_)
        if (p == this) return true;
    return false;
}

void Node::destroy_later() {
    if (destroy_queued_) return;
    destroy_queued_ = true;
    if (tree_) tree_->queue_destroy(this);
    else destroy_now();
}

void Node::destroy_now() {
    if (parent_) {
        auto self = parent_->take_child(this);
        // This deletes `this`, so no member may be touched afterwards.
        self.reset();
        return;
    }
    // A node with no parent belongs to whoever holds it (or is the tree's root).
    log_warning("scene: destroy_now ignored, the node has no parent: " + name_);
}

// The node keeps its own list, so groups joined outside a tree are registered by enter_tree.
void Node::join_group(const std::string& group) {
    if (in_group(group)) return;
    groups_.push_back(group);
    if (tree_) tree_->group_add(this, group);
}

void Node::leave_group(const std::string& group) {
    auto it = std::find(groups_.begin(), groups_.end(), group);
    if (it == groups_.end()) return;
    groups_.erase(it);
    if (tree_) tree_->group_remove(this, group);
}

bool Node::in_group(const std::string& group) const {
    return std::find(groups_.begin(), groups_.end(), group) != groups_.end();
}

// Overwrites in place or appends, so each key occurs once and lookups can stop at the first match.
void Node::set_meta(const std::string& key, Value v) {
    for (auto& [k, val] : meta_) {
        if (k == key) {
            val = std::move(v);
            return;
        }
    }
    meta_.emplace_back(key, std::move(v));
}

Value Node::get_meta(const std::string& key, const Value& def) const {
    for (const auto& [k, val] : meta_)
        if (k == key) return val;
    return def;
}

bool Node::has_meta(const std::string& key) const {
    for (const auto& [k, val] : meta_)
        if (k == key) return true;
    return false;
}

void Node::remove_meta(const std::string& key) {
    std::erase_if(meta_, [&](const auto& kv) { return kv.first == key; });
}

void Node::set_frame_enabled(bool on) {
    if (on == frame_enabled_) return;
    // The flag changes before the list is told, so the list can read the new state from the node.
    frame_enabled_ = on;
    if (tree_) tree_->frame_list_.switched(this);
}

void Node::set_tick_enabled(bool on) {
    if (on == tick_enabled_) return;
    tick_enabled_ = on;
    if (tree_) tree_->tick_list_.switched(this);
}

void Node::set_input_enabled(bool on) { input_enabled_ = on; }
void Node::set_unhandled_input_enabled(bool on) { unhandled_input_enabled_ = on; }

void Node::set_priority(int p) {
    if (p == priority_) return;
    // Out of the lists under the old priority, back in under the new one.
    if (tree_) {
        tree_->frame_list_.left(this);
        tree_->tick_list_.left(this);
    }
    priority_ = p;
    if (tree_) {
        tree_->frame_list_.entered(this);
        tree_->tick_list_.entered(this);
    }
}

void Node::set_pause_mode(PauseMode m) {
    pause_mode_ = m;
    update_pause_cache();
}

// Caches the inherited answer so can_run needs no walk up the tree. The walk down stops at
// children with a mode of their own: below an Always node, an Inherit child becomes true, while a
// Pausable one and its inheriting children stay false.
void Node::update_pause_cache() {
    if (pause_mode_ == PauseMode::Inherit) effective_always_ = parent_ ? parent_->effective_always_ : false;
    else effective_always_ = pause_mode_ == PauseMode::Always;
    for (auto& c : children_)
        if (c->pause_mode_ == PauseMode::Inherit) c->update_pause_cache();
}

bool Node::can_run() const {
    if (!tree_) return false;
    return !tree_->paused() || effective_always_;
}

void Node::defer(std::function<void()> fn) {
    if (!tree_) {
        // Outside a tree the newest tree's queue is borrowed, with a check that this node still
        // lives. With no tree at all, fn runs at once.
        if (NodeTree* t = NodeTree::newest()) {
            ObjectId self = id();
            t->defer([self, fn = std::move(fn)] {
                if (is_alive(self)) fn();
            });
        } else {
            fn();
        }
        return;
    }
    tree_->deferred_.push_back({id(), std::move(fn)});
}

// Returns 0 for an invalid task; real ids start at 1. Finished tasks stay in the list until a
// later call sweeps them.
uint64_t Node::run(Task<void> task) {
    if (!task.valid()) return 0;
    sweep_finished_tasks();
    uint64_t tid = next_task_id_++;
    tasks_.push_back({tid, std::move(task)});
    // Start it through the handle: the list may grow while it runs.
    auto h = tasks_.back().task.handle();
    // The owner must be set before the first resume, since awaiters read it when the coroutine
    // suspends.
    h.promise().owner = id();
    // Runs up to the first suspension before returning, so the caller does not have the id yet
    // during that stretch.
    h.resume();
    return tid;
}

// Erasing destroys the coroutine, which the language allows just while it is suspended, so a task
// must not cancel itself from its own running body.
void Node::cancel_task(uint64_t task_id) {
    std::erase_if(tasks_, [task_id](const OwnedTask& t) { return t.id == task_id; });
}

void Node::cancel_all_tasks() { tasks_.clear(); }

size_t Node::running_task_count() const {
    size_t n = 0;
    for (const auto& t : tasks_) n += !t.task.done();
    return n;
}

void Node::sweep_finished_tasks() {
    std::erase_if(tasks_, [](const OwnedTask& t) { return t.task.done(); });
}

void Node::enter_tree(NodeTree* tree) {
    tree_ = tree;
    // Parents enter first, so their cached pause state is ready to inherit, and the hooks below
    // see the right value.
    update_pause_cache();
    tree->node_entered(this);
    for (const auto& g : groups_) tree->group_add(this, g);
    on_enter_tree();
    entered_tree.emit();
    // A hook may have removed this node again.
    if (tree_ != tree) return;
    // The size is read anew each round because a hook may add children. Those entered through
    // add_child already have tree_ set and are skipped.
    for (size_t i = 0; i < children_.size(); ++i) {
        Node* c = children_[i].get();
        if (!c->tree_) c->enter_tree(tree);
    }
}

void Node::run_ready() {
    if (!tree_) return;
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->run_ready();
    if (!ready_done_ && tree_) {
        // Set before the hook, so a nested run_ready from inside it cannot run it twice.
        ready_done_ = true;
        on_ready();
        ready.emit();
    }
}

void Node::exit_tree() {
    if (!tree_) return;
    NodeTree* tree = tree_;
    leaving_tree.emit();
    // Goes from last to first; the bounds check inside covers hooks that remove several children
    // at once.
    for (size_t i = children_.size(); i-- > 0;) {
        if (i < children_.size() && children_[i]->tree_) children_[i]->exit_tree();
    }
    // The hook runs while tree_ and the groups are still in place; the node is unregistered after
    // it, and tree_ is cleared last.
    on_exit_tree();
    for (const auto& g : groups_) tree->group_remove(this, g);
    tree->node_exited(this);
    tree_ = nullptr;
}

}  // namespace eng
