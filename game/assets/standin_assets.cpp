#include "game/assets/standin_assets.h"

#include "engine/animation/model_registry.h"
#include "engine/animation/standin_clips.h"
#include "game/assets/enemy_standins.h"
#include "game/assets/hero_standins.h"

namespace varnhold {
using eng::rgb;

namespace {
constexpr const char* HUMAN_CLIPS_PATH = "assets/animations/human_animations";
constexpr const char* WOLF_CLIPS_PATH = "assets/animations/wolf_animations";
constexpr const char* HORSE_PATH = "assets/mounts/horse";
}  // namespace

eng::QuadrupedLook horse_look() {
    eng::QuadrupedLook l;
    l.shape.back_height = 0.95f;
    l.shape.body_length = 1.45f;
    l.shape.neck_rise = 0.5f;
    l.shape.x_offset = 0.06f;
    l.shape.saddle = true;
    // The seat repeats x_offset and lies 0.01 below back_height, so a change to either value
    // should be carried over here.
    l.shape.saddle_position = {0.06f, 0.94f, -0.12f};
    return l;
}

eng::QuadrupedLook bull_look() {
    eng::QuadrupedLook l;
    l.shape.back_height = 1.2f;
    l.shape.body_length = 1.7f;
    l.shape.neck_rise = 0.12f;
    l.coat = rgb(0x5a3a22);
    l.mane = rgb(0x3a2414);
    l.horns = true;
    l.horn_color = rgb(0xe2b53c);
    l.muzzle = rgb(0x8a6a50);
    l.hump = true;
    l.bulk = 1.5f;
    return l;
}

eng::QuadrupedLook wolf_look() {
    eng::QuadrupedLook l;
    l.shape.back_height = 0.7f;
    l.shape.body_length = 1.0f;
    l.shape.neck_rise = 0.15f;
    l.coat = rgb(0x6e6a66);
    l.mane = rgb(0x4a4744);
    l.muzzle = rgb(0x2a2624);
    l.paws = true;
    l.bulk = 0.8f;
    return l;
}

void register_standin_assets() {
    register_enemy_standins();
    register_hero_standins();
    // An entry that the two calls above make under one of these paths wins, because the checks
    // below come after them.
    auto& clips = eng::system<eng::ClipLibraryRegistry>();
    if (!clips.has(HUMAN_CLIPS_PATH)) {
        clips.add(HUMAN_CLIPS_PATH,
                  [] { return eng::make_humanoid_clips(eng::make_humanoid_rig(eng::HumanoidNaming::Standard), "Skeleton"); });
    }
    if (!clips.has(WOLF_CLIPS_PATH)) {
        // The clips are made for the rig that wolf_look() yields, so a new body length or back
        // height there changes them too.
        clips.add(WOLF_CLIPS_PATH, [] { return eng::make_quadruped_clips(eng::quadruped_rig_for(wolf_look()), "Skeleton"); });
    }
    auto& models = eng::system<eng::ModelRegistry>();
    if (!models.has(HORSE_PATH)) {
        models.add(HORSE_PATH, [] {
            eng::ModelData m = eng::make_quadruped_model(horse_look());
            m.name = "horse";
            return m;
        });
    }
}

}  // namespace varnhold
