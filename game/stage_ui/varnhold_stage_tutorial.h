#pragma once
// The first-stage guide: a canvas layer "StageTutorial" at layer 25. It keeps the stage, and
// when its last step ends or the player skips it, it tells the stage once and frees itself.
// Its steps arrive with the stage interface's own work.
#include <functional>

#include "engine/ui/screen_layer.h"

namespace varnhold {

class VarnholdStageTutorial : public eng::ScreenLayer {
public:
    static constexpr int LAYER = 25;
    VarnholdStageTutorial() : eng::ScreenLayer(LAYER, "StageTutorial") {}

    // The stage's callback for the end of the guide.
    void setup(std::function<void()> on_finished) { on_finished_ = std::move(on_finished); }
    // Ends the guide: the callback runs once, then the guide frees itself.
    void finish() {
        if (finished_) return;
        finished_ = true;
        if (on_finished_) on_finished_();
        destroy_later();
    }

private:
    std::function<void()> on_finished_;
    bool finished_ = false;
};

}  // namespace varnhold
