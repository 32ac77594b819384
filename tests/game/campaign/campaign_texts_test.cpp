// The campaign's visible texts in English: every table text has an entry in the packaged English
// catalogue, and patterns are translated before their values are filled in.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/translate.h"
#include "game/campaign/battlefields.h"
#include "game/campaign/building_catalog.h"
#include "game/campaign/core_tiers.h"
#include "game/campaign/enemy_types.h"
#include "game/campaign/resource_costs.h"
#include "game/campaign/varnhold_equipment_tier.h"
#include "game/map/varnhold_map_data.h"
#include "game/campaign/varnhold_stage_rules.h"

using namespace varnhold;

namespace {

namespace fs = std::filesystem;

// Reads the JSON catalogues in the English locale folder into one map and installs that map as the
// global translator, so the tests see campaign texts as an English player would. One test looks up
// table texts directly in the map; the other runs stage names, labels and cost strings through the
// translator. Locale and translator are process-wide, so teardown has to put both back for tests
// that run later in the same binary.
class CampaignEnglishTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const auto& entry : fs::directory_iterator(fs::path(VH_SOURCE_ROOT) / "data/locale/en")) {
            if (entry.path().extension() != ".json") continue;
            std::ifstream in(entry.path(), std::ios::binary);
            std::stringstream text;
            text << in.rdbuf();
            // With exceptions turned off, a malformed file parses to a discarded value, which is
            // not an object. The assertion below then fails with the file's path, and gtest skips
            // the test body.
            const auto doc = nlohmann::json::parse(text.str(), nullptr, false);
            ASSERT_TRUE(doc.is_object()) << entry.path();
            for (const auto& [source, english] : doc.items())
                if (english.is_string()) english_[source] = english.get<std::string>();
        }
        eng::set_current_locale("en");
        // The lambda captures this fixture, so it must not outlive it; TearDown clears it. A text
        // without an entry comes back unchanged.
        eng::set_translator([this](std::string_view s) {
            auto it = english_.find(std::string(s));
            return it == english_.end() ? std::string(s) : it->second;
        });
    }
    void TearDown() override {
        eng::set_translator(nullptr);
        eng::set_current_locale("zh_CN");
    }

    std::map<std::string, std::string> english_;
};

TEST_F(CampaignEnglishTest, EveryTableTextHasAnEntry) {
    std::vector<std::string> texts;
    for (ResourceKind kind : RESOURCE_DISPLAY_ORDER) texts.emplace_back(resource_source_name(kind));
    for (const BuildingCatalogEntry& row : BUILDING_CATALOG) {
        texts.emplace_back(row.display_name);
        if (!row.effect_short.empty()) texts.emplace_back(row.effect_short);
    }
    for (const CoreTierEntry& row : CORE_TIERS) texts.emplace_back(row.name);
    for (const BattlefieldEntry& b : BATTLEFIELDS) {
        texts.emplace_back(b.display_name);
        texts.push_back(VarnholdMapData::map_name(b.map_id));
    }
    for (const EnemyTypeEntry& row : ENEMY_TYPES) texts.emplace_back(row.display_name);
    // The default name of an entry built without a table row can be shown too, so it needs a
    // translation as well.
    texts.emplace_back(EnemyTypeEntry{}.display_name);
    for (std::string_view name : VarnholdEquipmentTier::TIER_NAMES) texts.emplace_back(name);
    for (std::string_view trait : VarnholdEquipmentTier::TIER_TRAITS)
        if (!trait.empty()) texts.emplace_back(trait);

    std::string missing;
    // Checks the map rather than the translator, because the translator's fallback would hide a
    // gap. Every missing text is collected first, so one run reports them all.
    for (const std::string& t : texts)
        if (!english_.count(t)) missing += "\n  " + t;
    EXPECT_TRUE(missing.empty()) << "No English entry for:" << missing;
}

TEST_F(CampaignEnglishTest, StageTextsAndCosts) {
    struct Case {
        int stage;
        const char *name, *subtitle, *label;
    };
    // Stages 20 and 100 close a block of ten and take the Showdown labels, while 85 keeps the
    // plain endless one.
    const Case cases[] = {
        {1, "Chapter 1 · Lone Mountain", "Wolf demons first, raiders after · Hold the hut", "Chapter 1"},
        {20, "Chapter 2 · Valley", "Chapter 2 · Mixed enemy forces keep growing", "Chapter Showdown"},
        {85, "Endless · Lava Inferno", "Endless challenge · Mighty bosses take turns", "Endless"},
        {100, "Endless · Lava Inferno", "Endless challenge · Mighty bosses take turns", "Endless Showdown"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(VarnholdStageRules::stage_name(c.stage), c.name) << c.stage;
        EXPECT_EQ(VarnholdStageRules::stage_subtitle(c.stage), c.subtitle) << c.stage;
        EXPECT_EQ(VarnholdStageRules::difficulty_label(c.stage), c.label) << c.stage;
    }
    EXPECT_EQ(format_cost(find_building("reinforced_stakes")->build_cost), "Wood ×4, Iron ×1");
    // The stock has 1 wood and no coin against a price of 10 wood and 2 coin, which leaves 9 and 2
    // short.
    EXPECT_EQ(format_shortage({{ResourceKind::wood, 1}}, find_building("flagpole")->build_cost), "Wood ×9, Coin ×2");
}

}  // namespace
