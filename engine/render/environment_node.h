#pragma once
#include <memory>

#include "engine/render/environment.h"
#include "engine/scene/node.h"

namespace eng {

// Sets the world's environment while it is in the tree. Edit environment() in place; cameras
// that want their own take a copy.
class EnvironmentNode : public Node {
public:
    explicit EnvironmentNode(std::string name = "EnvironmentNode")
        : Node(std::move(name)), environment_(std::make_shared<Environment>()) {}

    const std::shared_ptr<Environment>& environment() const { return environment_; }
    void set_environment(std::shared_ptr<Environment> env);

protected:
    void on_enter_tree() override;
    void on_exit_tree() override;

private:
    std::shared_ptr<Environment> environment_;
    std::shared_ptr<Environment> previous_;
};

}  // namespace eng
