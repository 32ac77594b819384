#pragma once
// Economy and support buildings: up to seven support values, summed over the active utility
// buildings with diminishing returns for copies of one kind; the palace foundation shows one of
// three construction stages by its health.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "game/structures/varnhold_structure.h"

namespace varnhold {

class VarnholdUtilityStructure : public VarnholdStructure {
public:
    static constexpr const char* UTILITY_GROUP = "utility_structure";
    static constexpr double STACK_DECAY = 0.5;
    static constexpr double MAX_ATTACK_MULTIPLIER = 2.0;
    static constexpr std::array<std::string_view, 7> SUPPORT_FIELDS = {
        "wood_income", "gunpowder_income", "material_bonus", "wood_bonus", "coin_bonus", "attack_bonus", "core_repair"};

    explicit VarnholdUtilityStructure(std::string name = "UtilityStructure");

    int wood_income = 0;
    int gunpowder_income = 0;
    double material_bonus = 0.0;
    double wood_bonus = 0.0;
    double coin_bonus = 0.0;
    double attack_bonus = 0.0;
    double core_repair = 0.0;
    // A looping clip of the model to play, from a random point (empty: none).
    std::string idle_animation;

    // The value of a support field by name (0 for an unknown name).
    double support_value(std::string_view field) const;
    // Sum over active utility buildings: per kind, largest first, weighted 1, 0.5, 0.25 …
    // Computed at most once a frame per field.
    static double stacked_total(const eng::NodeTree& tree, std::string_view field);
    // min(1 + stacked attack bonus, 2).
    static double attack_multiplier(const eng::NodeTree& tree);

protected:
    void on_ready() override;
    // A missing player or clip logs a warning and the building stands still.
    void setup_idle_animation();
    void snapshot_stats(std::map<std::string, double>& out) const override;
    void scale_stats(const std::map<std::string, double>& base, int level) override;
};

class VarnholdPalaceFoundationStructure : public VarnholdUtilityStructure {
public:
    explicit VarnholdPalaceFoundationStructure(std::string name = "PalaceFoundation");
    // Stage1 below 35 % health, Stage2 below 70 %, else Stage3; only with all three present.
    void refresh_stage();
    const std::vector<eng::WorldNode*>& stages() const { return stages_; }

protected:
    void on_ready() override;

private:
    std::vector<eng::WorldNode*> stages_;
};

}  // namespace varnhold
