#pragma once
// Global service node that carries one launch request from the menu to the stage and holds the
// test-session flag, which guards the real progress file against stages started for testing.
#include "engine/scene/node.h"
#include "game/campaign/launch_request.h"

namespace varnhold {

class GameSession : public eng::Node {
public:
    static constexpr const char* NODE_NAME = "GameSession";
    static constexpr int TEST_STAGE_MIN = 1;
    static constexpr int TEST_STAGE_MAX = 80;
    static constexpr int HERO_LEVEL_MIN = 1;
    static constexpr int HERO_LEVEL_MAX = 99;

    GameSession();

    // A normal launch; the stage is stored as given (the stage range-checks it).
    void choose_stage(int stage_index);
    // A test launch: stage clamped to 1..80, level to 1..99, additions to 0 and up; the bundles
    // are copied. A non-persisting launch sets the test-session flag.
    void choose_test_stage(int stage_index, const ResourceBundle& resource_additions, int hero_level,
                           const HeroGrowth& hero_growth, const MapId& map_id = {}, bool persist = false);
    // Hands the request over and empties it; the test-session flag stays.
    LaunchRequest consume_launch_request();

    bool is_test_session_active() const { return test_session_active_; }
    void finish_test_session() { test_session_active_ = false; }

    int selected_stage() const { return request_.stage; }
    bool test_mode() const { return request_.test_mode; }

private:
    LaunchRequest request_;
    bool test_session_active_ = false;
};

}  // namespace varnhold
