// A whole battle headless: start, pools, waves, kills and their loot, the finish and the return.
#include <gtest/gtest.h>

#include "engine/scene/tree.h"
#include "game/enemies/varnhold_enemy.h"
#include "game/hero/player.h"
#include "game/stage/battle_run.h"
#include "game/structures/varnhold_structure.h"
#include "tests/game/stage/stage_fixture.h"

namespace {

using varnhold::BattleRun;

class BattleRunTest : public vh_test::StageTest {
protected:
    BattleRun& run() { return *stage->battle().run(); }
    varnhold::BattleState& b() { return stage->battle_state(); }
    // Steps until the pools stand (the first enemy is out) or the frame budget runs out.
    void until(const std::function<bool()>& done, int budget) {
        for (int i = 0; i < budget && !done(); ++i) frames(1);
    }
};

TEST_F(BattleRunTest, Explore) {
    start_stage();
    stage->start_battle();
    until([&] { return b().alive_enemies > 0; }, 2000);
    std::printf("alive %d wave %d\n", b().alive_enemies, b().wave);
    until([&] { return b().level_finished; }, 60 * 600);
    std::printf("finished %d victory %d kills %d reason %s\n", b().level_finished, b().last_battle_victory, b().kills,
                b().result_reason.c_str());
}

}  // namespace
