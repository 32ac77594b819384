#include "engine/scene/process_list.h"

#include <algorithm>

#include "engine/scene/node.h"

namespace eng {
namespace {

int depth_of(const Node* n) {
    int d = 0;
    for (const Node* p = n->parent(); p; p = p->parent()) ++d;
    return d;
}

// Depth-first order: a parent before its children, siblings in child order.
bool precedes_in_tree(const Node* a, const Node* b) {
    if (a == b) return false;
    int da = depth_of(a), db = depth_of(b);
    const Node* x = a;
    const Node* y = b;
    for (; da > db; --da) {
        x = x->parent();
        if (x == b) return false;  // b is an ancestor of a
    }
    for (; db > da; --db) {
        y = y->parent();
        if (y == a) return true;
    }
    while (x->parent() != y->parent()) {
        x = x->parent();
        y = y->parent();
    }
    if (!x->parent()) return false;
    return x->index_in_parent() < y->index_in_parent();
}

}  // namespace

bool runs_before(const Node* a, const Node* b) {
    if (a->priority() != b->priority()) return a->priority() < b->priority();
    return precedes_in_tree(a, b);
}

void ProcessList::switched(Node* n) {
    if (n->*listed_) {
        if (n->*enabled_) --stale_;
        else ++stale_;
    } else if (n->*enabled_) {
        pending_.push_back(n->id());
    }
}

void ProcessList::entered(Node* n) {
    if (n->*enabled_) pending_.push_back(n->id());
}

void ProcessList::left(Node* n) {
    if (!(n->*listed_)) return;
    n->*listed_ = false;
    size_t at = find(n);
    if (at == list_.size()) return;
    list_[at] = nullptr;
    if (n->*enabled_) ++stale_;  // a switched-off entry was counted already
}

size_t ProcessList::find(const Node* n) const {
    // The list is in run order for the tree as it stands unless a rebuild is due.
    if (!dirty_) {
        size_t m = position_for(n);
        while (m < list_.size() && !list_[m]) ++m;
        if (m < list_.size() && list_[m] == n) return m;
    }
    auto it = std::find(list_.begin(), list_.end(), n);
    return size_t(it - list_.begin());
}

void ProcessList::prepare(const NodeTree& tree, Node* root) {
    if (dirty_) {
        rebuild(root);
        return;
    }
    if (!pending_.empty()) insert_pending(tree);
    // Blank and switched-off entries cost a check a walk: drop them once they are a quarter.
    if (stale_ > 16 && stale_ * 4 > list_.size()) compact();
}

void ProcessList::rebuild(Node* root) {
    for (Node* n : list_)
        if (n) n->*listed_ = false;
    list_.clear();
    // Depth-first in tree order, then a stable sort keeps tree order within a priority.
    std::vector<Node*> stack{root};
    while (!stack.empty()) {
        Node* n = stack.back();
        stack.pop_back();
        if (n->*enabled_) {
            list_.push_back(n);
            n->*listed_ = true;
        }
        for (size_t i = n->child_count(); i-- > 0;) stack.push_back(n->child(i));
    }
    std::stable_sort(list_.begin(), list_.end(), [](Node* a, Node* b) { return a->priority() < b->priority(); });
    pending_.clear();
    stale_ = 0;
    dirty_ = false;
}

// Lower bound in run order, stepping over blank entries.
size_t ProcessList::position_for(const Node* n) const {
    size_t lo = 0, hi = list_.size();
    while (lo < hi) {
        size_t mid = lo + (hi - lo) / 2;
        size_t m = mid;
        while (m < hi && !list_[m]) ++m;
        if (m == hi) {
            hi = mid;
        } else if (runs_before(list_[m], n)) {
            lo = m + 1;
        } else {
            hi = mid;
        }
    }
    return lo;
}

void ProcessList::insert_pending(const NodeTree& tree) {
    std::vector<Node*> add;
    add.reserve(pending_.size());
    for (ObjectId id : pending_) {
        auto* n = static_cast<Node*>(object_from_id(id));
        if (n && n->tree() == &tree && n->*enabled_ && !(n->*listed_)) add.push_back(n);
    }
    pending_.clear();
    if (add.empty()) return;
    std::sort(add.begin(), add.end(), runs_before);
    add.erase(std::unique(add.begin(), add.end()), add.end());
    std::vector<size_t> at;
    at.reserve(add.size());
    for (Node* n : add) {
        at.push_back(position_for(n));
        n->*listed_ = true;
    }

    // Merge from the first new entry on (pointers only), dropping blanks on the way.
    const size_t first = at.front();
    scratch_.clear();
    size_t next = 0;
    for (size_t i = first; i <= list_.size(); ++i) {
        while (next < add.size() && at[next] == i) scratch_.push_back(add[next++]);
        if (i == list_.size()) break;
        if (!list_[i]) {
            --stale_;
            continue;
        }
        scratch_.push_back(list_[i]);
    }
    list_.resize(first);
    list_.insert(list_.end(), scratch_.begin(), scratch_.end());
}

void ProcessList::compact() {
    size_t out = 0;
    for (Node* n : list_) {
        if (!n) continue;
        if (!(n->*enabled_)) {
            n->*listed_ = false;
            continue;
        }
        list_[out++] = n;
    }
    list_.resize(out);
    stale_ = 0;
}

}  // namespace eng
