#pragma once
// The maps the test-mode battlefield picker lists, in its order.
#include <array>
#include <string_view>

struct BattlefieldEntry {
    std::string_view map_id;
    std::string_view display_name;  // Chinese source text
};

inline constexpr std::array<BattlefieldEntry, 9> BATTLEFIELDS = {{
    {"grassland_legacy", "平原"},
    {"gorge", "孤山"},
    {"mountain_valley", "山谷"},
    {"rift", "地脉裂谷"},
    {"riverside", "河畔城堡"},
    {"basin", "群山盆地"},
    {"swamp", "黑水沼泽"},
    {"royal_city", "王城"},
    {"lava", "熔岩炼狱"},
}};
