/*
 * Pays for a shot by asking the first node of the source group, so callers need no stage pointer.
 */
#include "game/structures/gunpowder_source.h"

#include <string>

#include "engine/scene/tree.h"

namespace varnhold {

bool draw_gunpowder(const eng::NodeTree& tree, double amount) {
    auto* source = dynamic_cast<GunpowderSource*>(tree.first_in_group(std::string(GunpowderSource::GROUP)));
    return source && source->consume_gunpowder(amount);
}

}  // namespace varnhold
