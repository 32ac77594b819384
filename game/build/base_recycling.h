#pragma once
// Recycling selected buildings between battles: each gives back half of what it cost (a ruin a
// quarter), its share rounded down kind by kind; the core never goes. Recycling cannot be undone.
#include <vector>

#include "game/campaign/resource_bundle.h"

namespace varnhold {

class VarnholdStage;
class VarnholdStructure;

class BaseRecycling {
public:
    static constexpr double ACTIVE_REFUND_RATIO = 0.5;
    static constexpr double RUIN_REFUND_RATIO = 0.25;

    // One building's refund: floor(amount x ratio) for every kind of what it paid, a kind whose
    // share comes to 0 kept with 0.
    static ResourceBundle refund_share(const ResourceBundle& paid, bool ruined);

    void attach(VarnholdStage& stage) { stage_ = &stage; }

    // The selected buildings, in selection order, that may go: valid, not the core, active or
    // ruined (never an empty slot), listed from entry 1 on and of a catalogue kind.
    std::vector<VarnholdStructure*> recyclable_selected_structures() const;
    // The recycle button: disabled exactly when nothing is recyclable; its hint names the count.
    void refresh_recycle_control();
    // Build phase only: frees the recyclable selection, refunds its shares, reports and saves.
    // Nothing recyclable: the error sound and a status, nothing else.
    void recycle_selected_structures();

private:
    VarnholdStage* stage_ = nullptr;
};

}  // namespace varnhold
