/*
 * Each building here joins one scene group, and the static totals walk that group to add up a
 * support field with less weight for copies of a kind. The sums sit in a cache shared by the whole
 * process, so a building that changes after a field was summed shows up in that field on the next
 * frame. Level changes go through a name-to-number map: snapshot_stats writes the seven fields and
 * scale_stats rebuilds them from such a map. The foundation adds a listener on health_changed that
 * picks the model stage.
 */
#include "game/structures/varnhold_utility_structure.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/animation/clip_player.h"
#include "engine/core/log.h"
#include "engine/core/format.h"
#include "engine/scene/tree.h"
#include "game/campaign/varnhold_equipment_tier.h"
#include "game/structures/structure_clips.h"

namespace varnhold {

namespace {

// Totals hold for one pair of root id and frame. The frame starts at the largest uint64 value,
// which a running tree's counter does not reach, so the first call misses. std::less<> lets find
// take a string_view without building a string.
struct StackCache {
    eng::ObjectId root = 0;  // the tree's root: trees may reuse an address, ids never
    uint64_t frame = ~0ull;
    std::map<std::string, double, std::less<>> totals;
};

// One cache serves all trees, so calls that alternate between two trees in a frame clear it each
// time.
StackCache& stack_cache() {
    static StackCache c;
    return c;
}

}  // namespace

VarnholdUtilityStructure::VarnholdUtilityStructure(std::string name) : VarnholdStructure(std::move(name)) {}

void VarnholdUtilityStructure::on_ready() {
    VarnholdStructure::on_ready();
    // stacked_total finds buildings through this group alone; without it the building adds nothing
    // to the sums.
    join_group(UTILITY_GROUP);
    setup_idle_animation();
}

void VarnholdUtilityStructure::setup_idle_animation() {
    if (idle_animation.empty()) return;
    eng::ClipPlayer* player = find_clip_player(*this);
    // The null check must come first: it stops the call from using a missing player, and both
    // failures share one warning.
    if (!player || !play_looping_from_random_point(*player, idle_animation.c_str()))
        eng::log_warning(eng::strformat("%s 缺少动画 %s", name().c_str(), idle_animation.c_str()));
}

// The names here must match SUPPORT_FIELDS, since snapshot_stats walks that list and a name
// missing here would be stored as 0.
double VarnholdUtilityStructure::support_value(std::string_view field) const {
    if (field == "wood_income") return wood_income;
    if (field == "gunpowder_income") return gunpowder_income;
    if (field == "material_bonus") return material_bonus;
    if (field == "wood_bonus") return wood_bonus;
    if (field == "coin_bonus") return coin_bonus;
    if (field == "attack_bonus") return attack_bonus;
    if (field == "core_repair") return core_repair;
    return 0.0;
}

void VarnholdUtilityStructure::snapshot_stats(std::map<std::string, double>& out) const {
    VarnholdStructure::snapshot_stats(out);
    for (std::string_view f : SUPPORT_FIELDS) out[std::string(f)] = support_value(f);
}

// Works from the base values, not the current ones, so repeated calls do not compound. Each of the
// seven names must be in base, because at() throws std::out_of_range for a missing key.
void VarnholdUtilityStructure::scale_stats(const std::map<std::string, double>& base, int level) {
    VarnholdStructure::scale_stats(base, level);
    const double k = VarnholdEquipmentTier::support_effect_multiplier(level);
    // Incomes are whole numbers, with halves rounded away from zero: a base of 5 at k = 1.5 gives
    // 7.5, stored as 8.
    wood_income = static_cast<int>(std::lround(base.at("wood_income") * k));
    gunpowder_income = static_cast<int>(std::lround(base.at("gunpowder_income") * k));
    material_bonus = base.at("material_bonus") * k;
    wood_bonus = base.at("wood_bonus") * k;
    coin_bonus = base.at("coin_bonus") * k;
    attack_bonus = base.at("attack_bonus") * k;
    core_repair = base.at("core_repair") * k;
}

double VarnholdUtilityStructure::stacked_total(const eng::NodeTree& tree, std::string_view field) {
    StackCache& cache = stack_cache();
    // A new frame or another tree drops the totals of all fields together, so one frame never
    // mixes with the next.
    if (cache.root != tree.root()->id() || cache.frame != tree.frame_count()) {
        cache.root = tree.root()->id();
        cache.frame = tree.frame_count();
        cache.totals.clear();
    } else if (auto it = cache.totals.find(field); it != cache.totals.end()) {
        return it->second;
    }
    // One kind of building (its scene) per group, in first-seen order.
    std::vector<std::pair<std::string, std::vector<double>>> kinds;
    tree.for_each_in_group(UTILITY_GROUP, [&](eng::Node* n) {
        auto* u = dynamic_cast<VarnholdUtilityStructure*>(n);
        if (!u || !u->active) return;
        const double v = u->support_value(field);
        // Written as a negation so that NaN is dropped too; the sort below needs values that
        // compare properly.
        if (!(v > 0.0) || !std::isfinite(v)) return;
        auto it = std::find_if(kinds.begin(), kinds.end(), [u](const auto& k) { return k.first == u->scene_profile; });
        if (it == kinds.end()) it = kinds.insert(kinds.end(), {u->scene_profile, {}});
        it->second.push_back(v);
    });
    double total = 0.0;
    for (auto& [kind, values] : kinds) {
        // The order matters because the weights fall: 10 and 20 of one kind give 20 + 10 * 0.5 =
        // 25, while the other order would give 20.
        std::sort(values.begin(), values.end(), std::greater<>());
        double weight = 1.0;
        for (double v : values) {
            total += v * weight;
            weight *= STACK_DECAY;
        }
    }
    // A total of 0 is stored as well, so a field that no building supplies is not summed again
    // this frame.
    cache.totals.emplace(std::string(field), total);
    return total;
}

double VarnholdUtilityStructure::attack_multiplier(const eng::NodeTree& tree) {
    // Two buildings with 0.6 give 1.9 if they are of one kind (0.6 + 0.3), but 2.2 if they differ,
    // which is cut to 2.0.
    return std::min(1.0 + stacked_total(tree, "attack_bonus"), MAX_ATTACK_MULTIPLIER);
}

VarnholdPalaceFoundationStructure::VarnholdPalaceFoundationStructure(std::string name)
    : VarnholdUtilityStructure(std::move(name)) {}

void VarnholdPalaceFoundationStructure::on_ready() {
    VarnholdUtilityStructure::on_ready();
    if (visual())
        for (const char* n : {"Stage1", "Stage2", "Stage3"})
            if (auto* s = dynamic_cast<eng::WorldNode*>(visual()->find_child(n))) stages_.push_back(s);
    health_changed.connect_to(this, [this](double, double) { refresh_stage(); });
    // Shows the stage for the starting health, before any change has been signalled.
    refresh_stage();
}

void VarnholdPalaceFoundationStructure::refresh_stage() {
    // With a stage node absent or of another type, fewer than three were collected, and the
    // model's own visibility is left alone.
    if (stages_.size() != 3) return;
    // The floor of 1 avoids a division by zero when max_health is 0.
    const double ratio = health / std::max(max_health, 1.0);
    // Limits belong to the higher stage: 34 of 100 shows index 0, 69 shows index 1 and 70 shows
    // index 2.
    const int shown = ratio < 0.35 ? 0 : ratio < 0.7 ? 1 : 2;
    for (int i = 0; i < 3; ++i) stages_[i]->set_visible(i == shown);
}

}  // namespace varnhold
