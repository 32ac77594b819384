#pragma once
// Named sample scenes of engine-sample. A sample file registers itself at start-up:
//   static const bool registered = sample::add("battle", "what it shows", build_fn);
// and build_fn puts its nodes under ctx.tree.root().
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/render/renderer.h"
#include "engine/scene/tree.h"

namespace sample {

struct Context {
    eng::NodeTree& tree;
    eng::Renderer& renderer;
    std::vector<std::string> args;  // what follows "--" on the command line
};

struct Entry {
    std::string description;
    std::function<void(Context&)> build;
};

inline std::map<std::string, Entry>& registry() {
    static std::map<std::string, Entry> table;
    return table;
}

inline bool add(const std::string& name, const std::string& description, std::function<void(Context&)> build) {
    registry()[name] = Entry{description, std::move(build)};
    return true;
}

}  // namespace sample
