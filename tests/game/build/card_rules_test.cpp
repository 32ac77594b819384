// The catalogue cards' rules (enabling by unlock and stock, the tip's lines, the long press) and
// the undo stack's stale entries.
#include <gtest/gtest.h>

#include <memory>

#include "game/build/card_enabling.h"
#include "game/build/undo_stack.h"
#include "game/campaign/building_catalog.h"
#include "game/structures/varnhold_structure.h"

using namespace varnhold;

namespace {

// Compares catalogue card results, the press tracker and the undo stack with fixed expected
// values. The card tests look up a catalogue row by id, build a small stock here and pass both to
// the card functions; kinds other than wood and iron stay at zero. The press and undo tests
// instead run one object through a sequence of calls, so their steps depend on the state left by
// the earlier ones.
ResourceBundle stock_of(int wood, int iron = 0) {
    ResourceBundle s = ResourceBundle::zero_stock();
    s.set(ResourceKind::wood, wood);
    s.set(ResourceKind::iron, iron);
    return s;
}

}  // namespace

TEST(CardEnabling, ByUnlockAndStock) {
    struct Case {
        const char* id;
        int unlocked;
        int wood, iron;
        bool enabled;
    };
    // Rows come in pairs around a limit: 20 wood pays for the turret and 19 does not; the stakes
    // stay shut at unlock 4 despite a full stock, and at 5 they still need iron.
    const Case cases[] = {
        {"crossbow_turret", 1, 20, 0, true},   {"crossbow_turret", 1, 19, 0, false},
        {"reinforced_stakes", 4, 50, 5, false}, {"reinforced_stakes", 5, 50, 5, true},
        {"reinforced_stakes", 5, 50, 0, false}, {"wall", 1, 2, 0, true},
    };
    for (const Case& c : cases) {
        const BuildingCatalogEntry& row = *find_building(c.id);
        EXPECT_EQ(card_enabled(row, c.unlocked, stock_of(c.wood, c.iron)), c.enabled)
            << c.id << " unlocked " << c.unlocked << " wood " << c.wood << " iron " << c.iron;
    }
    EXPECT_EQ(card_modulation(false), glm::vec4(0.48f, 0.48f, 0.48f, 0.72f));
    EXPECT_EQ(card_modulation(true), glm::vec4(1.0f));
}

TEST(CardTips, NumbersRefundAndWhyNot) {
    const BuildingStats wall_stats = {{"max_health", 300.0}};
    auto wall = tip_lines_for(*find_building("wall"), wall_stats, 1, stock_of(20));
    // Guards the size() - 2 below, which would wrap around on a shorter list because size() is
    // unsigned.
    ASSERT_GE(wall.size(), 2u);
    EXPECT_EQ(wall[wall.size() - 2].text, "生命 300") << "no attack part without attack damage";
    EXPECT_EQ(wall.back().text, "回收返还：木材 ×1");

    // Both the unlock and the stock fail here, and the last line must name the unlock rather than
    // the missing wood.
    auto stakes = tip_lines_for(*find_building("reinforced_stakes"), {}, 1, stock_of(0));
    ASSERT_GE(stakes.size(), 2u);
    EXPECT_EQ(stakes[stakes.size() - 2].text, "回收返还：木材 ×2") << "iron 1 rounds down to nothing";
    EXPECT_EQ(stakes.back().text, "第5关后解锁");

    const BuildingStats turret = {{"max_health", 220.0}, {"attack_damage", 32.0}, {"attack_interval", 1.1}};
    // The turret costs 20 wood, so a stock of 15 gives the shortage of 5 expected in the last
    // line.
    auto bow = tip_lines_for(*find_building("crossbow_turret"), turret, 1, stock_of(15));
    std::vector<std::string> texts;
    for (const TipLine& l : bow) texts.push_back(l.text);
    EXPECT_NE(std::find(texts.begin(), texts.end(), "生命 220    攻击 32（每 1.1 秒）"), texts.end());
    EXPECT_EQ(texts.back(), "材料不足：缺少木材 ×5");
}

TEST(CardLongPressTest, HoldShowsTipAndSwallowsThePress) {
    CardLongPress p;
    // A tap: no tip, the press chooses.
    const int tap = p.down("wall", {100, 600});
    EXPECT_FALSE(p.up());
    EXPECT_FALSE(p.timer_fired(tap, "wall")) << "a timer of a released press does nothing";
    EXPECT_TRUE(p.pressed());

    // A hold: the timer opens the tip, release closes it, the press is swallowed once.
    const int hold = p.down("wall", {100, 600});
    EXPECT_TRUE(p.timer_fired(hold, "wall"));
    EXPECT_TRUE(p.up());
    EXPECT_FALSE(p.pressed());
    // The swallow is used up by the first query, so the second one reports a normal press again.
    EXPECT_TRUE(p.pressed());

    // Dragged beyond 20 px: no tip; within it the hold still counts.
    const int moved = p.down("wall", {100, 600});
    p.drag({125, 600});
    EXPECT_FALSE(p.timer_fired(moved, "wall"));
    const int small = p.down("wall", {100, 600});
    p.drag({115, 600});
    EXPECT_TRUE(p.timer_fired(small, "wall"));
    // A timer left from an earlier press never opens a tip.
    const int first = p.down("wall", {0, 0});
    // A second press without a release replaces the first, which makes the id in first out of
    // date.
    p.down("stone_wall", {0, 0});
    EXPECT_FALSE(p.timer_fired(first, "wall"));
}

TEST(UndoStackTest, StaleEntriesDropUntilALiveOne) {
    auto kept = std::make_unique<VarnholdStructure>();
    auto gone = std::make_unique<VarnholdStructure>();
    UndoStack stack;
    stack.push({UndoType::Build, {StructureHandle(kept.get())}, "wall", {}, {}});
    stack.push({UndoType::BuildBatch, {StructureHandle(gone.get())}, "wall", {}, {}});
    stack.push({UndoType::Repair, {}, "", {{StructureHandle(gone.get()), 10.0, {}}}, {}});
    // Destroying the structure makes the top two entries stale, one through its structure list and
    // one through its repair record. Dropping stops at the live entry below them, hence size 1.
    gone.reset();
    ASSERT_TRUE(stack.drop_stale());
    EXPECT_EQ(stack.size(), 1u);
    EXPECT_EQ(stack.pop().structures[0].get(), kept.get());
    EXPECT_FALSE(stack.drop_stale());

    auto before = std::make_unique<VarnholdStructure>();
    auto after = std::make_unique<VarnholdStructure>();
    stack.push({UndoType::Repair, {}, "", {{StructureHandle(before.get()), 5.0, {}}}, {}});
    // The rewrite must come before the reset, while the old pointer is still valid to match
    // against.
    stack.rewrite(before.get(), after.get());
    before.reset();
    EXPECT_TRUE(stack.drop_stale()) << "the rewritten entry names the new node";
}
