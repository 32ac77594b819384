/*
 * Turns node callbacks into ordered text lines such as "enter A", so a test can compare the whole
 * sequence across nodes that share a journal. Optional hooks let a test act from inside a tick or
 * frame.
 */
#pragma once
// A node that records its callbacks into a shared journal.
#include <string>
#include <vector>

#include "engine/scene/tree.h"

namespace scene_test {

struct Journal {
    std::vector<std::string> lines;
    void add(std::string s) { lines.push_back(std::move(s)); }
};

class Probe : public eng::Node {
public:
    Probe(std::string name, Journal* j) : Node(std::move(name)), journal(j) {}
    // Not owned; it has to outlive the node, since leaving the tree still writes to it.
    Journal* journal;
    std::function<void(Probe*)> on_tick_fn;
    std::function<void(Probe*)> on_frame_fn;

protected:
    void on_enter_tree() override { journal->add("enter " + name()); }
    void on_ready() override { journal->add("ready " + name()); }
    void on_exit_tree() override { journal->add("exit " + name()); }
    void on_tick(double) override {
        journal->add("tick " + name());
        // Runs after the line is written, so whatever the hook sets off is journalled later.
        if (on_tick_fn) on_tick_fn(this);
    }
    void on_frame(double) override {
        journal->add("frame " + name());
        if (on_frame_fn) on_frame_fn(this);
    }
};

inline constexpr double FRAME = 1.0 / 60.0;

}  // namespace scene_test
