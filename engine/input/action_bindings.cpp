/*
 * Keeps a name-ordered map of actions with their keys and answers lookups both ways, from action
 * to keys and from key to actions. An action must be added before keys can be bound to it, and one
 * key may serve several actions.
 */
#include "engine/input/action_bindings.h"

#include <algorithm>

namespace eng {

ActionBindings& action_bindings() {
    // The lambda runs once, as part of initialising the static, so no caller gets the map before
    // its defaults are in.
    static ActionBindings map = [] {
        ActionBindings m;
        m.add_default_bindings();
        return m;
    }();
    return map;
}

void ActionBindings::add_action(const std::string& name, float dead_zone) {
    // Adding an action that exists updates its dead zone and keeps its keys.
    Action& a = actions_[name];
    a.dead_zone = std::clamp(dead_zone, 0.0f, 1.0f);
}

void ActionBindings::remove_action(const std::string& name) {
    auto it = actions_.find(name);
    if (it != actions_.end()) actions_.erase(it);
}

bool ActionBindings::has_action(std::string_view name) const { return actions_.find(name) != actions_.end(); }

void ActionBindings::bind_key(const std::string& action, Key key) {
    auto it = actions_.find(action);
    if (it == actions_.end() || key == Key::Unknown) return;
    auto& keys = it->second.keys;
    if (std::find(keys.begin(), keys.end(), key) == keys.end()) keys.push_back(key);
}

// The pointer holds until that action is removed or the map is cleared; adding other actions does
// not move it.
const ActionBindings::Action* ActionBindings::action(std::string_view name) const {
    auto it = actions_.find(name);
    return it == actions_.end() ? nullptr : &it->second;
}

std::vector<std::string> ActionBindings::actions_for_key(Key key) const {
    std::vector<std::string> out;
    for (const auto& [name, a] : actions_)
        if (std::find(a.keys.begin(), a.keys.end(), key) != a.keys.end()) out.push_back(name);
    return out;
}

bool ActionBindings::event_is_action(const UserInput& event, std::string_view action_name) const {
    // An action event matches by name alone, even if the action is not defined here. A key event
    // matches on press, release and echo alike.
    if (auto* ae = dynamic_cast<const ActionEvent*>(&event)) return ae->action == action_name;
    auto* ke = dynamic_cast<const KeyEvent*>(&event);
    const Action* a = action(action_name);
    return ke && a && std::find(a->keys.begin(), a->keys.end(), ke->key) != a->keys.end();
}

void ActionBindings::add_default_bindings() {
    const std::pair<std::string, std::vector<Key>> defaults[] = {
        {"move_left", {Key::A, Key::Left}},
        {"move_right", {Key::D, Key::Right}},
        {"move_forward", {Key::W, Key::Up}},
        {"move_back", {Key::S, Key::Down}},
        {"attack", {Key::Space}},
        {"weapon_1", {Key::Num1}},
        {"weapon_2", {Key::Num2}},
        {"weapon_3", {Key::Num3}},
        {"toggle_mount", {Key::F}},
        {std::string(CANCEL_ACTION), {Key::Escape}},
    };
    for (const auto& [name, keys] : defaults) {
        // Must come before bind_key, which ignores unknown names.
        add_action(name);
        for (Key k : keys) bind_key(name, k);
    }
}

}  // namespace eng
