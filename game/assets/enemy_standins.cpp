#include "game/assets/enemy_standins.h"

#include <string>
#include <variant>

#include "engine/core/system.h"
#include "engine//animation/model_registry.h"
#include "engine/animation/standin_models.h"
#include "game/assets/standin_assets.h"
#include "game/campaign/enemy_types.h"

namespace varnhold {
using eng::Headgear;
using eng::rgb;

namespace {

// Humanoid looks vary height, bulk, colours and headgear.
eng::HumanoidLook person(float height, float bulk, uint32_t tunic, uint32_t trousers, uint32_t skin, Headgear hat,
                         uint32_t hat_color = 0x6b6258) {
    eng::HumanoidLook l;
    l.height = height;
    l.bulk = bulk;
    l.tunic = rgb(tunic);
    l.trousers = rgb(trousers);
    l.skin = rgb(skin);
    l.headgear = hat;
    l.headgear_color = rgb(hat_color);
    return l;
}

eng::QuadrupedLook beast(float back, float length, float bulk, uint32_t coat, bool horns, bool paws) {
    eng::QuadrupedLook l = paws ? wolf_look() : bull_look();
    l.shape.back_height = back;
    l.shape.body_length = length;
    l.bulk = bulk;
    l.coat = rgb(coat);
    l.horns = horns;
    l.paws = paws;
    l.hump = !paws && bulk > 1.2f;
    return l;
}

eng::BirdLook bird(float size, uint32_t feathers, uint32_t eyes) {
    eng::BirdLook l;
    l.size = size;
    l.feathers = rgb(feathers);
    l.eyes = rgb(eyes);
    return l;
}

using Look = std::variant<eng::HumanoidLook, eng::QuadrupedLook, eng::BirdLook>;

Look look_of(EnemyTypeId type) {
    using T = EnemyTypeId;
    switch (type) {
        case T::frost_wraith: return person(1.9f, 0.8f, 0x9fd8ff, 0x5a86b0, 0xd8f0ff, Headgear::Hood, 0xe8f6ff);
        case T::bamboo_sentinel: return person(1.85f, 0.9f, 0x5d9b3a, 0x3c6b26, 0xc9b27a, Headgear::Hat, 0x8fbf4a);
        case T::fire_demon: return person(1.8f, 1.0f, 0xd8431c, 0x7a1f0e, 0xff8a3c, Headgear::Horns, 0x2a0d06);
        case T::bandit: return person(1.8f, 1.0f, 0x7a3b2e, 0x3d3a35, 0xd9a980, Headgear::None);
        case T::bandit_archer: return person(1.75f, 0.9f, 0x5b6b2e, 0x3a3424, 0xd9a980, Headgear::Hood, 0x4a5226);
        case T::wolf: return beast(0.7f, 1.0f, 0.8f, 0x6e6a66, false, true);
        case T::armored_corpse: return person(1.85f, 1.2f, 0x55585c, 0x2c2e30, 0x9aa08a, Headgear::Helmet, 0x707478);
        case T::niulai: return beast(1.1f, 1.6f, 1.4f, 0x3a2a1e, true, false);
        case T::stone_demon: return person(2.0f, 1.5f, 0x8a8478, 0x5f5a52, 0xa59e90, Headgear::None);
        case T::flying_crow: return bird(0.6f, 0x1d1d24, 0xe23a2a);
        case T::shankui: return beast(0.9f, 0.8f, 1.0f, 0x4a7a8a, true, true);
        case T::dixingshou: return beast(0.5f, 1.3f, 1.1f, 0x6b4a2a, false, true);
        case T::powder_sapper: return person(1.6f, 1.1f, 0x3a3a3a, 0x6a4a2a, 0xd9a980, Headgear::Hat, 0xc02a1a);
        case T::corpse_shaman: return person(1.8f, 0.8f, 0x4a2a5a, 0x2a1a30, 0xa8b89a, Headgear::Hood, 0x6a3a7a);
        case T::shield_guard: return person(1.85f, 1.3f, 0x2e4a7a, 0x1e2a40, 0xd9a980, Headgear::Helmet, 0xb0b4b8);
        case T::war_drum_demon: return person(2.0f, 1.6f, 0xa02a2a, 0x4a1a1a, 0x8a3a2a, Headgear::Horns, 0xe8dcc0);
        case T::decay_crow: return bird(0.7f, 0x4a5a2a, 0xc8e23a);
        case T::black_armor_corpse: return person(2.0f, 1.4f, 0x18181c, 0x101012, 0x7a8a70, Headgear::Helmet, 0x202024);
        case T::stone_throwing_giant: return person(2.6f, 1.8f, 0x7a6a4a, 0x4a3e2a, 0xb08a6a, Headgear::None);
        case T::demon_healer: return person(1.8f, 0.9f, 0xe8e0c8, 0x3a8a5a, 0xc8a8d8, Headgear::Hood, 0x3aba7a);
        case T::breach_general: return person(2.1f, 1.4f, 0x8a1a1a, 0x2a2a2a, 0xd9a980, Headgear::Helmet, 0xd8b040);
        case T::crow_king: return bird(1.2f, 0x2a1a3a, 0xffd030);
        case T::black_armor_demon_king: return person(2.4f, 1.7f, 0x0a0a0e, 0x3a0a0a, 0x5a2a2a, Headgear::Horns, 0xc01a1a);
        case T::golden_horn_bull: return beast(1.3f, 1.8f, 1.6f, 0x8a5a1a, true, false);
    }
    return person(1.8f, 1.0f, 0x7a3b2e, 0x3d3a35, 0xd9a980, Headgear::None);
}

eng::ModelData model_of(EnemyTypeId type) {
    eng::ModelData m = std::visit(
        [](const auto& look) {
            using L = std::decay_t<decltype(look)>;
            if constexpr (std::is_same_v<L, eng::HumanoidLook>) return eng::make_humanoid_model(look);
            else if constexpr (std::is_same_v<L, eng::QuadrupedLook>) return eng::make_quadruped_model(look);
            else return eng::make_bird_model(look);
        },
        look_of(type));
    m.name = std::string(enemy_type_name(type));
    return m;
}

eng::ModelData sword_model() {
    // Sized in the hand's centimetre frame: the enemy scales it by 60 as the real model wants.
    eng::MeshBuilder b;
    const float s = 1.0f / 60.0f;
    b.box(eng::MeshBuilder::at({0, 0.45f * s * 100, 0}), glm::vec3(0.05f, 0.9f, 0.012f) * (s * 100), rgb(0xd8dde2));
    b.box(eng::MeshBuilder::at({0, 0, 0}), glm::vec3(0.16f, 0.03f, 0.04f) * (s * 100), rgb(0xc9a441));
    b.cylinder(eng::MeshBuilder::at({0, -0.16f * s * 100, 0}), 0.018f * s * 100, 0.018f * s * 100, 0.16f * s * 100,
               rgb(0x3a2414));
    return eng::make_static_model("changdao", b.take());
}

}  // namespace

void register_enemy_standins() {
    auto& models = eng::system<eng::ModelRegistry>();
    for (const EnemyTypeEntry& row : ENEMY_TYPES) {
        if (models.has(row.model_path)) continue;
        const EnemyTypeId type = row.id;
        models.add(row.model_path, [type] { return model_of(type); });
    }
    if (!models.has(SWORD_MODEL_PATH)) models.add(SWORD_MODEL_PATH, sword_model);
}

}  // namespace varnhold
