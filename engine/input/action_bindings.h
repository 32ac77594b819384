#pragma once
// Named actions bound to keys, with the game's default bindings.
#include "engine/input/input_events.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

// The action the platform sends for "back" / "close this" (Escape on desktop).
inline constexpr std::string_view CANCEL_ACTION = "cancel";

class ActionBindings {
public:
    struct Action {
        float dead_zone = 0.5f;
        std::vector<Key> keys;
    };

    void add_action(const std::string& name, float dead_zone = 0.5f);
    void remove_action(const std::string& name);
    bool has_action(std::string_view name) const;
    // Does nothing for an action that is not defined.
    void bind_key(const std::string& action, Key key);
    const Action* action(std::string_view name) const;

    // Every action bound to the key, in name order.
    std::vector<std::string> actions_for_key(Key key) const;
    bool event_is_action(const UserInput& event, std::string_view action) const;

    // move_left/right/forward/back on A D W S and the arrows, attack on Space,
    // weapon_1..3 on 1 2 3, toggle_mount on F, cancel on Escape.
    void add_default_bindings();
    void clear() { actions_.clear(); }

private:
    std::map<std::string, Action, std::less<>> actions_;
};

// The map the game reads; starts with the default bindings.
ActionBindings& action_bindings();

}  // namespace eng
