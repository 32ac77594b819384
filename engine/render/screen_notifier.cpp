#include "engine/render/screen_notifier.h"

namespace eng {

void ScreenNotifier::add_to_world(RenderWorld& world) {
    id_ = world.screen_boxes.create();
    // The callback may run after a sibling's callback freed this node; look it up by id.
    world.screen_boxes.get(id_)->changed = [self = WeakHandle<ScreenNotifier>(this)](bool on) {
        ScreenNotifier* n = self.get();
        if (!n) return;
        n->on_screen_ = on;
        if (on) n->screen_entered.emit();
        else n->screen_exited.emit();
    };
}

void ScreenNotifier::remove_from_world(RenderWorld& world) {
    world.screen_boxes.destroy(id_);
    id_ = 0;
    // Leaving the tree is not leaving the screen: no signal while the scene comes apart.
    on_screen_ = false;
}

void ScreenNotifier::sync_to_world(RenderWorld& world) {
    if (ScreenBoxData* d = world.screen_boxes.get(id_)) {
        d->world_box = box_.transformed(global_transform());
        d->enabled = is_shown();
    }
}

}  // namespace eng
