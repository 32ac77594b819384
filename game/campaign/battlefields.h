#pragma once
// The maps the test-mode battlefield picker lists, in its order.
#include <array>
#include <string_view>

namespace varnhold {

struct BattlefieldEntry {
    std::string_view map_id;
    std::string_view display_name;  // Chinese source text
};

inline constexpr std::array<BattlefieldEntry, 9> BATTLEFIELDS = {{
    {.map_id = "grassland_legacy", .display_name = "平原"},
    {.map_id = "gorge", .display_name = "孤山"},
    {.map_id = "mountain_valley", .display_name = "山谷"},
    {.map_id = "rift", .display_name = "地脉裂谷"},
    {.map_id = "riverside", .display_name = "河畔城堡"},
    {.map_id = "basin", .display_name = "群山盆地"},
    {.map_id = "swamp", .display_name = "黑水沼泽"},
    {.map_id = "royal_city", .display_name = "王城"},
    {.map_id = "lava", .display_name = "熔岩炼狱"},
}};

}  // namespace varnhold
