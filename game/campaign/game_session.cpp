/*
 * Stores one pending launch, which a normal or a test choice fills and the stage then takes once.
 * The test-session flag lives outside the request, so it survives that handover.
 */
#include "game/campaign/game_session.h"

#include <algorithm>

namespace varnhold {

GameSession::GameSession() : eng::Node(NODE_NAME) {}

void GameSession::choose_stage(int stage_index) {
    const int keep_level = request_.hero_level;  // read only by test launches
    // Starting from a fresh request drops additions, growth and map left by an earlier test
    // choice.
    request_ = LaunchRequest{};
    request_.stage = stage_index;
    request_.hero_level = keep_level;
    test_session_active_ = false;
}

void GameSession::choose_test_stage(int stage_index, const ResourceBundle& resource_additions, int hero_level,
                                    const HeroGrowth& hero_growth, const MapId& map_id, bool persist) {
    // Every request field is assigned below, so no reset is needed; stage 95 becomes 80.
    request_.stage = std::clamp(stage_index, TEST_STAGE_MIN, TEST_STAGE_MAX);
    request_.test_mode = true;
    request_.test_persist = persist;
    test_session_active_ = !persist;
    request_.resource_additions.clear();
    // Additions only ever add to the stock.
    for (const ResourceBundle::Entry& e : resource_additions.entries())
        request_.resource_additions.set(e.kind, std::clamp<int64_t>(e.amount, 0, ResourceBundle::MAX_STORED_AMOUNT));
    request_.hero_level = std::clamp(hero_level, HERO_LEVEL_MIN, HERO_LEVEL_MAX);
    request_.hero_growth = hero_growth;
    request_.map_id = map_id;
}

LaunchRequest GameSession::consume_launch_request() {
    LaunchRequest out = std::move(request_);
    // The moved-from request is replaced, so a second call returns stage 0.
    request_ = LaunchRequest{};
    return out;
}

}  // namespace varnhold
