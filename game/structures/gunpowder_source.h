#pragma once
// Where siege towers take the gunpowder of a shot: the stage (group "varnhold_stage") draws it
// from the running battle's loot.
#include <string_view>

namespace eng {
class NodeTree;
}

namespace varnhold {

class GunpowderSource {
public:
    static constexpr std::string_view GROUP = "varnhold_stage";
    virtual ~GunpowderSource() = default;
    // Pays `amount` (fractions of a unit); false when the battle's loot has none left.
    virtual bool consume_gunpowder(double amount) = 0;
};

// The first member of the group that pays gunpowder draws the shot; false without one.
bool draw_gunpowder(const eng::NodeTree& tree, double amount);

}  // namespace varnhold
