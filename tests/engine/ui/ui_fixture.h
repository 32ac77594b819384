/*
 * Gives each test a new tree with an interface and one screen layer, puts widgets on that layer
 * and sends pointer events through the tree's own input dispatch.
 */
#pragma once
// A tree with an interface and one screen layer, for the interface tests.
#include "engine/input/input_events.h"
#include "engine/scene/tree.h"
#include "engine/ui/ui.h"

#include <gtest/gtest.h>

namespace eng::test {

class UiTest : public ::testing::Test {
protected:
    UiTest() : ui(Interface::install(tree)), layer(tree.root()->make_child<ScreenLayer>(1)) {}

    template <class T, class... A>
    T* add(A&&... args) {
        return layer->make_child<T>(std::forward<A>(args)...);
    }

    void press(glm::vec2 p, bool down, MouseButton b = MouseButton::Left) {
        MouseButtonEvent e;
        e.position = p;
        e.pressed = down;
        e.button = b;
        tree.dispatch_input(e);
    }
    void click(glm::vec2 p) {
        press(p, true);
        press(p, false);
    }
    void move(glm::vec2 p) {
        MouseMotionEvent e;
        e.position = p;
        tree.dispatch_input(e);
    }

    // Must stay declared before ui and layer: members are initialised in declaration order, and
    // both are made from the tree.
    NodeTree tree;
    Interface* ui;
    ScreenLayer* layer;
};

}  // namespace eng::test
