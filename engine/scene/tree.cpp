/*
 * Drives a tree of nodes frame by frame. step() delivers finished loads, runs the fixed-length
 * ticks, then resumes frame waits, calls the nodes, advances timers and tweens, and last applies
 * the work put off during the frame: deferred calls, destroys and a scene change. Nodes may come
 * and go while callbacks run, so walks use process lists with blanked entries, or copies paired
 * with object ids that are checked before each call.
 */
#include "engine/scene/tree.h"

#include <algorithm>

#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/scene/user_input.h"
#include "engine/scene/scene_registry.h"

namespace eng {
namespace {
NodeTree* g_newest_tree = nullptr;
}

NodeTree* NodeTree::newest() { return g_newest_tree; }

NodeTree::NodeTree() {
    root_ = std::make_unique<Node>("root");
    root_->enter_tree(this);
    root_->run_ready();
    g_newest_tree = this;
}

// The nodes are torn down first, while the timers, tweens, deferred calls and services they may
// use still exist.
NodeTree::~NodeTree() {
    pending_scene_.reset();
    root_->exit_tree();
    root_.reset();
    timers_.clear();
    tweens_.clear();
    deferred_.clear();
    // Services go last, newest first.
    for (auto it = service_order_.rbegin(); it != service_order_.rend(); ++it) services_.erase(*it);
    // An older tree that is still alive does not become the newest again; newest() returns null
    // until another is built.
    if (g_newest_tree == this) g_newest_tree = nullptr;
}

void NodeTree::set_paused(bool p) { paused_ = p; }

void NodeTree::node_entered(Node* n) {
    ++node_count_;
    frame_list_.entered(n);
    tick_list_.entered(n);
}

// Blanks its entries so a list being walked never calls a node that left.
void NodeTree::node_exited(Node* n) {
    --node_count_;
    frame_list_.left(n);
    tick_list_.left(n);
}

void NodeTree::group_add(Node* n, const std::string& group) {
    auto& members = groups_[group];
    // Members stay in the order they joined, which is what first_in_group relies on; joining twice
    // has no effect.
    if (std::find(members.begin(), members.end(), n) == members.end()) members.push_back(n);
}

void NodeTree::group_remove(Node* n, const std::string& group) {
    auto it = groups_.find(group);
    if (it == groups_.end()) return;
    auto& members = it->second;
    auto pos = std::find(members.begin(), members.end(), n);
    if (pos != members.end()) members.erase(pos);
}

std::vector<Node*> NodeTree::group_members(const std::string& group) const {
    auto it = groups_.find(group);
    return it == groups_.end() ? std::vector<Node*>{} : it->second;
}

Node* NodeTree::first_in_group(const std::string& group) const {
    auto it = groups_.find(group);
    return it == groups_.end() || it->second.empty() ? nullptr : it->second.front();
}

size_t NodeTree::group_size(const std::string& group) const {
    auto it = groups_.find(group);
    return it == groups_.end() ? 0 : it->second.size();
}

void NodeTree::for_each_in_group(const std::string& group, const std::function<void(Node*)>& fn) const {
    std::vector<Node*> members = group_members(group);
    std::vector<ObjectId> ids;
    ids.reserve(members.size());
    // Ids are taken before the first call, because a callback may destroy later members and their
    // pointers could then no longer be read. A member that merely leaves the group during the walk
    // is still visited, and one that joins is not.
    for (Node* n : members) ids.push_back(n->id());
    for (size_t i = 0; i < members.size(); ++i)
        if (is_alive(ids[i])) fn(members[i]);
}

// Owner 0 ties the call to no node, so flush_deferred runs it without a liveness check.
void NodeTree::defer(std::function<void()> fn) { deferred_.push_back({0, std::move(fn)}); }

TimerRef NodeTree::start_timer(double seconds, bool keep_running_when_paused) {
    auto t = std::make_shared<OneShotTimer>(seconds, keep_running_when_paused);
    timers_.push_back(t);
    return t;
}

TweenRef NodeTree::make_tween(Node* owner) {
    auto t = std::make_shared<Tween>(owner);
    tweens_.push_back(t);
    return t;
}

// Kept as an id, so a node queued twice, or destroyed along with its parent first, is simply not
// found when its turn comes.
void NodeTree::queue_destroy(Node* n) { destroy_queue_.push_back(n->id()); }

// Waits without an owner follow the tree's pause; the others follow their node's own can_run().
bool NodeTree::owner_processes(ObjectId owner) const {
    if (owner == 0) return !paused_;
    auto* n = static_cast<Node*>(object_from_id(owner));  // only Node::run sets an owner
    return n && n->tree_ == this && n->can_run();
}

void NodeTree::resume_waiters(detail::StepQueue& queue) {
    if (queue.empty()) return;
    // Waits whose owner sits out this frame stay queued; waits added while resuming go to the next.
    detail::StepQueue now;
    now.swap(queue);
    detail::StepQueue held;
    for (auto& w : now) {
        // Tested as each turn comes, since resuming an earlier wait can cancel a later one in this
        // batch.
        if (w->cancelled) continue;
        if (!owner_processes(w->owner)) {
            held.push_back(std::move(w));
            continue;
        }
        w->cancelled = true;
        w->handle.resume();
    }
    if (held.empty()) return;
    // Held waits go ahead of those added while resuming, so older waits keep their place.
    held.insert(held.end(), std::make_move_iterator(queue.begin()), std::make_move_iterator(queue.end()));
    queue.swap(held);
}

void NodeTree::run_ticks(double dt) {
    tick_accumulator_ += dt;
    int ticks = 0;
    // The small tolerance lets a sum that rounding left just short of a tick still count. With an
    // empty accumulator and a dt of 2.5 ticks, two ticks run and half a tick carries over,
    // provided the per-frame limit allows two.
    while (tick_accumulator_ + 1e-9 >= TICK_SECONDS && ticks < MAX_TICKS_PER_FRAME) {
        tick_accumulator_ -= TICK_SECONDS;
        ++ticks;
        ++tick_count_;
        resume_waiters(tick_waiters_);
        // Repeated for each tick, so a node switched on during one tick can already run in the
        // next tick of the same frame.
        tick_list_.prepare(*this, root_.get());
        for (size_t i = 0; i < tick_list_.size(); ++i) {
            Node* n = tick_list_.at(i);
            if (n && n->tick_enabled_ && n->can_run()) n->on_tick(TICK_SECONDS);
        }
        for (auto& hook : after_tick_hooks_) hook(TICK_SECONDS);
    }
    // Drop a backlog the machine cannot catch up with.
    if (tick_accumulator_ > TICK_SECONDS) tick_accumulator_ = TICK_SECONDS;
    // The tolerance above can leave a tiny negative rest: a tick started 5e-10 short ends at
    // -5e-10.
    if (tick_accumulator_ < 0) tick_accumulator_ = 0;
}

void NodeTree::run_frame_callbacks(double dt) {
    frame_list_.prepare(*this, root_.get());
    for (size_t i = 0; i < frame_list_.size(); ++i) {
        Node* n = frame_list_.at(i);
        // Rechecked at the moment of the call: an earlier callback in this walk may have removed
        // this node, leaving null, or switched it off.
        if (n && n->frame_enabled_ && n->can_run()) n->on_frame(dt);
    }
}

void NodeTree::advance_timers(double dt) {
    // Timers started during this pass wait for the next frame.
    size_t count = timers_.size();
    for (size_t i = 0; i < count && i < timers_.size(); ++i) {
        // A copy, not a reference: a handler that starts a timer can make timers_ reallocate.
        TimerRef t = timers_[i];
        if (t->finished_) continue;
        if (paused_ && !t->keep_running_when_paused_) continue;
        t->time_left_ -= dt;
        if (t->time_left_ <= 0) {
            t->time_left_ = 0;
            // Marked before the signal so handlers already see the timer as finished. With 0.5
            // left and a dt of 0.6, time_left_ becomes -0.1, is set to 0, and the timer fires
            // once.
            t->finished_ = true;
            t->timed_out.emit();
        }
    }
    // Removed after the loop so the indices hold during it. Cancelled timers go here too, even
    // while the tree is paused.
    std::erase_if(timers_, [](const TimerRef& t) { return t->finished_; });
}

void NodeTree::advance_tweens(double dt) {
    size_t count = tweens_.size();
    for (size_t i = 0; i < count && i < tweens_.size(); ++i) {
        TweenRef t = tweens_[i];
        if (!t->is_running()) continue;
        if (paused_ && !t->keeps_running_when_paused()) {
            Node* owner = static_cast<Node*>(object_from_id(t->owner_id()));
            // While paused, a tween without its own keep-running flag advances just when its owner
            // still exists and runs during a pause.
            if (!owner || !owner->runs_when_paused()) continue;
        }
        t->advance(dt);
    }
    std::erase_if(tweens_, [](const TweenRef& t) { return !t->is_running(); });
}

void NodeTree::flush_deferred() {
    // Calls queued by deferred calls run in the same flush, within reason.
    for (int round = 0; round < 64 && !deferred_.empty(); ++round) {
        // Swapped out because a call may append to deferred_ while the batch is walked. Calls
        // still queued after 64 rounds wait for the next flush.
        std::vector<Deferred> batch;
        batch.swap(deferred_);
        for (auto& d : batch)
            if (d.owner == 0 || is_alive(d.owner)) d.fn();
    }
}

void NodeTree::flush_destroys() {
    for (int round = 0; round < 16 && !destroy_queue_.empty(); ++round) {
        std::vector<ObjectId> batch;
        batch.swap(destroy_queue_);
        for (ObjectId id : batch) {
            auto* n = static_cast<Node*>(object_from_id(id));
            // The root is skipped here; it lives until the tree's destructor.
            if (n && n != root_.get()) n->destroy_now();
        }
    }
}

void NodeTree::step(double dt) {
    // Written as a negated test so that NaN becomes 0 as well as negative values; NaN would
    // otherwise stay in the tick accumulator.
    if (!(dt >= 0)) dt = 0;
    frame_delta_ = dt;
    if (clock::is_simulated()) clock::advance_simulated(dt);
    system<SceneRegistry>().deliver_loads();
    run_ticks(dt);
    // Counted after the ticks, so tick callbacks still see the previous frame's number.
    ++frame_count_;
    resume_waiters(frame_waiters_);
    run_frame_callbacks(dt);
    advance_timers(dt);
    advance_tweens(dt);
    flush_deferred();
    flush_destroys();
    if (scene_change_pending_) apply_scene_change();
    // A second flush, for calls deferred by the destroys and the scene change above.
    flush_deferred();
    for (auto& hook : after_frame_hooks_) hook(dt);
}

void NodeTree::collect_input_nodes(Node* n, std::vector<Node*>& out, bool unhandled) const {
    if (unhandled ? n->unhandled_input_enabled_ : n->input_enabled_) out.push_back(n);
    for (const auto& c : n->children_) collect_input_nodes(c.get(), out, unhandled);
}

void NodeTree::dispatch_input(UserInput& event) {
    // Each pass collects its nodes afresh, so the unhandled pass reflects changes made by the
    // first pass or the UI handler. An event marked handled ends the pass at once and skips the
    // stages after it.
    auto pass = [&](bool unhandled) {
        std::vector<Node*> nodes;
        collect_input_nodes(root_.get(), nodes, unhandled);
        std::vector<ObjectId> ids;
        ids.reserve(nodes.size());
        for (Node* n : nodes) ids.push_back(n->id());
        // Deepest and last first, as the topmost thing on screen comes last.
        for (size_t i = nodes.size(); i-- > 0 && !event.handled;) {
            if (!is_alive(ids[i]) || !nodes[i]->can_run()) continue;
            if (unhandled) nodes[i]->on_unhandled_input(event);
            else nodes[i]->on_input(event);
        }
    };
    pass(false);
    if (!event.handled && ui_input_handler_) ui_input_handler_(event);
    if (!event.handled) pass(true);
}

Node* NodeTree::current_scene() const { return static_cast<Node*>(object_from_id(current_scene_)); }

void NodeTree::set_current_scene(std::unique_ptr<Node> scene) {
    pending_scene_ = std::move(scene);
    // Clearing the path means a scene handed over this way cannot be rebuilt by reload_scene once
    // it is current.
    pending_scene_path_.clear();
    scene_change_pending_ = true;
}

bool NodeTree::switch_scene(const std::string& path) {
    if (!system<SceneRegistry>().has(path)) {
        log_error("scene: cannot switch to an unregistered scene: " + path);
        return false;
    }
    // apply_scene_change prefers a ready-made scene to a path, so an earlier one must be dropped
    // for this request to win.
    pending_scene_.reset();
    pending_scene_path_ = path;
    scene_change_pending_ = true;
    return true;
}

bool NodeTree::reload_scene() {
    if (current_scene_path_.empty()) return false;
    return switch_scene(current_scene_path_);
}

void NodeTree::apply_scene_change() {
    // Cleared first, so a switch requested by the new scene's ready hooks sets it again and is
    // applied in the next step.
    scene_change_pending_ = false;
    if (Node* old = current_scene()) old->destroy_now();
    current_scene_ = 0;
    std::unique_ptr<Node> next = std::move(pending_scene_);
    std::string path = pending_scene_path_;
    // A scene named by path is built here, after the old one is destroyed. If the factory makes no
    // node, the tree is left without a current scene.
    if (!next && !path.empty()) next = system<SceneRegistry>().build_scene(path);
    if (!next) return;
    current_scene_path_ = path;
    current_scene_ = next->id();  // ready hooks may ask for the current scene
    if (!root_->add_child(std::move(next))) current_scene_ = 0;
}

}  // namespace eng
