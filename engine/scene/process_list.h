#pragma once
// The nodes that get a per-frame (or per-tick) callback, in run order: lower priority first, tree
// order within a priority. A change costs what it touches: switching a listed node off or on is a
// flag, a node joins or leaves by binary search in run order, and the list is only rebuilt from
// the tree after a child is moved among its siblings.
#include <cstddef>
#include <vector>

#include "engine/core/object.h"

namespace eng {

class Node;
class NodeTree;

class ProcessList {
public:
    // `listed` is the node's mark for being in this list, `enabled` its callback switch.
    ProcessList(bool Node::*listed, bool Node::*enabled) : listed_(listed), enabled_(enabled) {}

    // A node in the tree switched its callback; takes effect from the next prepare().
    void switched(Node* n);
    // A node entered the tree, or left it (its entry is blanked at once, safe mid-walk).
    void entered(Node* n);
    void left(Node* n);
    // A priority change: call left() before it and entered() after it.
    // Sibling order changed: rebuild from the tree on the next prepare().
    void invalidate() { dirty_ = true; }

    // Applies the changes; call before walking, never during a walk.
    void prepare(const NodeTree& tree, Node* root);
    // Entries may be null (left) or switched off: check both while walking.
    size_t size() const { return list_.size(); }
    Node* at(size_t i) const { return list_[i]; }

private:
    void rebuild(Node* root);
    void insert_pending(const NodeTree& tree);
    void compact();
    size_t position_for(const Node* n) const;
    size_t find(const Node* n) const;  // size() when absent

    bool Node::*listed_;
    bool Node::*enabled_;
    std::vector<Node*> list_;
    std::vector<ObjectId> pending_;  // entered or switched on, not yet placed
    std::vector<Node*> scratch_;
    size_t stale_ = 0;               // entries that are blank or switched off
    bool dirty_ = true;
};

// Run order of two nodes of one tree: priority, then depth-first tree order.
bool runs_before(const Node* a, const Node* b);

}  // namespace eng
