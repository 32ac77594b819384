/*
 * Gives enemy types whose model path is not yet in the model registry a generated body.
 * Registration walks the enemy table, turns each type into a look, reduces the look to a body
 * family and registers that family's shared model under the type's path. What the shared model
 * cannot hold, the type's build and main colour, goes into a table keyed by the normalized path as
 * a scale and a tint. enemy_standin_body reads that table, so it finds nothing until
 * register_enemy_standins has run.
 */
#include "game/assets/enemy_standins.h"

#include <map>
#include <memory>
#include <string>
#include <variant>

#include "engine/core/system.h"
#include "engine/animation/model_registry.h"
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
    // body_of takes only height, bulk and tunic from this look; the family's shared model brings
    // its own trousers, skin and headgear. Fields not set here keep the defaults of HumanoidLook.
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

// Starts from the wolf or the bull so that every field not passed in suits the kind of foot.
// body_of divides by the same two base looks, so both places must choose them by `paws`. The hump
// goes to hoofed beasts with a bulk above 1.2, such as niulai at 1.4.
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
    // Reached only by a value that has no case above; it gets the same look as the bandit.
    return person(1.8f, 1.0f, 0x7a3b2e, 0x3d3a35, 0xd9a980, Headgear::None);
}

// Every type of a family wears one shared body, built in light neutral tones: the type's own
// colour comes from the instance tint and its build from the model's scale, so a wave of many
// types draws in a few instanced calls. Beasts keep three bodies (horned bulls, paws, horned paws).
enum class Family { Humanoid, HornedBeast, PawedBeast, HornedPawedBeast, Bird };

glm::vec4 grey(float v) { return {v, v, v, 1.0f}; }

// Sizes stay at the defaults of the look, because body_of expresses each type's build relative to
// them. The main surface is full white and the other parts are darker greys or fixed colours,
// which keeps the parts distinct although a type supplies a single tint.
std::shared_ptr<const eng::ModelData> build_family_model(Family family) {
    eng::ModelData m;
    if (family == Family::Humanoid) {
        eng::HumanoidLook l;
        l.tunic = grey(1.0f);
        l.trousers = grey(0.55f);
        l.boots = grey(0.3f);
        l.skin = rgb(0xf2e2d0);
        l.hair = grey(0.35f);
        l.accent = rgb(0xffe08a);
        m = eng::make_humanoid_model(l);
    } else if (family == Family::Bird) {
        eng::BirdLook l;
        l.feathers = grey(1.0f);
        l.beak = rgb(0xffd060);
        l.eyes = grey(0.2f);
        m = eng::make_bird_model(l);
    } else {
        // Two flags tell the three beast bodies apart: HornedBeast has horns and hooves,
        // PawedBeast has paws only, HornedPawedBeast has both horns and paws. The hump follows the
        // hooves here, whatever an individual look says.
        const bool paws = family != Family::HornedBeast;
        eng::QuadrupedLook l = paws ? wolf_look() : bull_look();
        l.coat = grey(1.0f);
        l.mane = grey(0.5f);
        l.muzzle = grey(0.7f);
        l.hoof = grey(0.3f);
        l.horns = family != Family::PawedBeast;
        l.horn_color = rgb(0xfff0c0);
        l.paws = paws;
        l.hump = !paws;
        m = eng::make_quadruped_model(l);
    }
    m.name = "enemy_body";
    return std::make_shared<const eng::ModelData>(std::move(m));
}

// Builds a family's model on first request and keeps it for the rest of the program, so later
// requests get the same object. The array is indexed by the enum's value: a new Family needs a
// larger array.
std::shared_ptr<const eng::ModelData> family_model(Family family) {
    static std::shared_ptr<const eng::ModelData> built[5];
    auto& slot = built[int(family)];
    if (!slot) slot = build_family_model(family);
    return slot;
}

// Paws are tested first, so a hoofed look counts as HornedBeast whatever its `horns` flag says.
// Among pawed looks the flag decides: wolf gives PawedBeast, shankui gives HornedPawedBeast.
Family family_of(const Look& look) {
    if (std::holds_alternative<eng::HumanoidLook>(look)) return Family::Humanoid;
    if (std::holds_alternative<eng::BirdLook>(look)) return Family::Bird;
    const auto& q = std::get<eng::QuadrupedLook>(look);
    if (!q.paws) return Family::HornedBeast;
    return q.horns ? Family::HornedPawedBeast : Family::PawedBeast;
}

// The type's build on its family body (model axes: x across, y up, z along) and its colour.
EnemyStandinBody body_of(const Look& look) {
    EnemyStandinBody b;
    if (const auto* h = std::get_if<eng::HumanoidLook>(&look)) {
        // Height is a ratio to the default look, while bulk is used as it stands for width and
        // depth: stone_demon with bulk 1.5 gets 1.5 on x and z.
        b.scale = {h->bulk, h->height / eng::HumanoidLook{}.height, h->bulk};
        b.tint = h->tunic;
    } else if (const auto* bird = std::get_if<eng::BirdLook>(&look)) {
        // One ratio for all three axes keeps the proportions: crow_king at 1.2 comes out twice as
        // large as flying_crow at 0.6.
        b.scale = glm::vec3(bird->size / eng::BirdLook{}.size);
        b.tint = bird->feathers;
    } else {
        const auto& q = std::get<eng::QuadrupedLook>(look);
        // Must be the look build_family_model started from, or the ratios would refer to a
        // different body.
        const eng::QuadrupedLook base = q.paws ? wolf_look() : bull_look();
        b.scale = {q.bulk / base.bulk, q.shape.back_height / base.shape.back_height,
                   q.shape.body_length / base.shape.body_length};
        b.tint = q.coat;
    }
    return b;
}

// Filled by register_enemy_standins and read by enemy_standin_body. Both normalize the path first,
// so different spellings that normalize alike meet at one key.
std::map<std::string, EnemyStandinBody, std::less<>>& bodies() {
    static std::map<std::string, EnemyStandinBody, std::less<>> by_path;
    return by_path;
}

eng::ModelData sword_model() {
    // Sized in the hand's centimetre frame: the enemy scales it by 60 as the real model wants.
    eng::MeshBuilder b;
    // The lengths below are written in metres. Multiplying by s * 100 turns them into centimetres
    // and cancels the later scale of 60: the 0.9 blade becomes 1.5 here, and 1.5 * 60 gives 90
    // centimetres.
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
        // A path that is already registered keeps its model and gets no scale or tint from this
        // row. Models meant to take precedence must therefore be registered before this function
        // runs.
        if (models.has(row.model_path)) continue;
        const Look look = look_of(row.id);
        const Family family = family_of(look);
        // Captures the family by value, since the function may be called after the loop has ended.
        // Rows of one family all hand out the same model object.
        models.add_shared(row.model_path, [family] { return family_model(family); });
        bodies()[eng::normalized_asset_path(row.model_path)] = body_of(look);
    }
    if (!models.has(SWORD_MODEL_PATH)) models.add(SWORD_MODEL_PATH, sword_model);
}

// Returns a copy of the entry, or no value when registration above stored none for this path, as
// for the sword or a model that was already there.
std::optional<EnemyStandinBody> enemy_standin_body(std::string_view model_path) {
    const auto& by_path = bodies();
    const auto it = by_path.find(eng::normalized_asset_path(model_path));
    if (it == by_path.end()) return std::nullopt;
    return it->second;
}

}  // namespace varnhold
