// The battle's start and run: the reset, the pools behind the loading overlay, the waves and
// the hand-out of every enemy.
#include "game/stage/battle_run.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/core/clock.h"
#include "engine/core/random.h"
#include "engine/core/translate.h"
#include "engine/scene/tree.h"
#include "engine/ui/ui.h"
#include "game/campaign/enemy_loot.h"
#include "game/campaign/varnhold_stage_rules.h"
#include "game/enemies/varnhold_enemy.h"
#include "game/enemies/varnhold_spawn_director.h"
#include "game/hero/player.h"
#include "game/hero/varnhold_follow_camera.h"
#include "game/services/audio_director.h"
#include "game/stage/varnhold_stage.h"
#include "game/structures/varnhold_arrow_pool.h"
#include "game/structures/varnhold_bolt_pool.h"
#include "game/structures/varnhold_hit_effect.h"
#include "game/structures/varnhold_structure.h"

namespace varnhold {

namespace {

using Rules = VarnholdStageRules;

// prepare_runtime_pool preloads these behind the overlay. run_level later asks for the first three
// by the same ids, so an id changed here has to change there too.
constexpr std::array<std::string_view, 4> BATTLE_CLIPS = {"battle", "boss", "boss_warning", "victory"};

// Every effect style once, out of sight, so its look is ready at the first hit.
void warm_up_effects(eng::Node* host) {
    // cleanup_battle_runtime walks the pools of its own list, EFFECT_STYLES in battle_return.cpp.
    // A new style belongs in both lists.
    for (HitEffectStyle style : {HitEffectStyle::explosion, HitEffectStyle::pierce, HitEffectStyle::armor,
                                 HitEffectStyle::ground_slam, HitEffectStyle::wind_burst})
        VarnholdHitEffect::spawn(host, {0.0f, BattlePools::PARK_DEPTH, 0.0f}, style, 1.0f);
}

// The clock that runs on during pause, as the run's timers do (simulated in fixed-step runs).
double now_seconds() { return double(eng::clock::ticks_usec()) * 1e-6; }

// spawn_enemy gives every type not named here the ground height and the navigation map, so a new
// flying type has to be added or it is set up as a walker.
bool is_flyer(EnemyTypeId type) {
    return type == EnemyTypeId::flying_crow || type == EnemyTypeId::decay_crow || type == EnemyTypeId::crow_king;
}

}  // namespace

BattleRun::BattleRun(VarnholdStage& stage) : stage_(stage) {
    // The callback keeps this object's address, so the run has to stay where it was constructed
    // for as long as drops can be collected.
    drops_.on_collected = [this](DropKind kind, int amount) { on_drop_collected(kind, amount); };
}

BattleState& BattleRun::state() { return stage_.battle_state(); }
eng::NodeTree* BattleRun::tree() const { return stage_.tree(); }
eng::RandomGenerator& BattleRun::rng() const { return eng::global_rng(); }

void BattleRun::play_sfx(std::string_view id) const {
    if (AudioDirector* audio = stage_.audio_director()) audio->play_sfx(id);
}

void BattleRun::refresh_combat_status() { stage_.interface().update_compact_combat_status(stage_.stage_view()); }

// Works out the wave's types with the same Rules::enemy_type(stage, wave, i) calls that run_level
// makes, then lets the spawn director count them per road. Nothing is spawned and no state
// changes.
std::string BattleRun::wave_route_preview(int wave) const {
    if (!spawn_director || road_names.empty()) return {};
    const int stage = stage_.campaign().current_stage;
    const std::vector<int> counts = Rules::wave_counts(stage);
    // Waves count from 1 and the table from 0: wave 3 reads counts[2]. A wave outside the table
    // has no enemies, which leaves at most the boss's part in the text.
    const int count = wave >= 1 && wave <= int(counts.size()) ? counts[size_t(wave - 1)] : 0;
    std::vector<EnemyTypeId> types;
    for (int i = 0; i < count; ++i) types.push_back(Rules::enemy_type(stage, wave, i));
    const std::map<int, int> per_road =
        spawn_director->wave_route_counts(types, stage, wave, std::max(1, Rules::spawn_group_size(stage)));
    std::vector<std::string> parts;
    for (size_t road = 0; road < road_names.size(); ++road) {
        const auto it = per_road.find(int(road));
        if (it != per_road.end() && it->second > 0)
            parts.push_back(eng::tr_format("%s %d", {eng::tr(road_names[road]), it->second}));
    }
    // A boss_route of -1 becomes road 0. One past the names, such as 2 with two roads, fails the
    // size check below and adds no boss part.
    const size_t boss_road = boss_route < 0 ? 0 : size_t(boss_route);
    if (wave == Rules::waves_per_stage(stage) && boss_road < road_names.size())
        parts.push_back(eng::tr_format("首领走%s", {eng::tr(road_names[boss_road])}));
    std::string text;
    for (const std::string& part : parts) text += (text.empty() ? "" : " · ") + part;
    return text;
}

// The flag alone is not enough for a coroutine that slept through the end of its battle. If run 3
// wakes after run 4 began, level_finished is false again, and only 4 != 3 tells it to stop.
bool BattleRun::battle_run_over(int run_id) const {
    const BattleState& b = stage_.battle_state();
    return b.level_finished || b.battle_run_id != run_id;
}

void BattleRun::start_battle() {
    BattleState& b = state();
    // A second press during a battle stops here, before the run id grows, so it cannot end the run
    // already going.
    if (b.battle_started) return;
    b.battle_started = true;
    b.level_finished = false;
    // Has to grow before the deferred run_level starts, because that reads the id once and
    // compares against it after its waits.
    ++b.battle_run_id;
    b.wave = 0;
    b.kills = 0;
    b.previous_spawn_was_elite = false;
    b.gunpowder_credit = 0.0;
    b.last_battle_victory = false;
    b.battle_loot = ResourceBundle::zero_stock();
    // Upgrades still owed from the last battle stay owed; the build phase offers them first.
    stage_.interface().show_build_phase(false);
    set_combat_controls_visible(false);
    if (spawn_director) spawn_director->reset();
    if (AudioDirector* audio = stage_.audio_director()) audio->reset_battle_audio(true);
    stage_.set_status(eng::tr("正在准备敌人与资源……"));
    stage_.update_resource_ui();
    stage_.defer([this] { stage_.run(run_level()); });
}

// Dead and inactive candidates are reported too, with their flags, so choosing which one to show
// is left to the reader of the list. Empty when the stage is in no tree.
std::vector<BossReading> BattleRun::boss_readings() const {
    std::vector<BossReading> out;
    eng::NodeTree* t = tree();
    if (!t) return out;
    for (eng::Node* n : t->group_members(VarnholdEnemy::BOSS_CANDIDATE_GROUP))
        if (const auto* e = dynamic_cast<const VarnholdEnemy*>(n))
            out.push_back({.is_boss = e->is_boss,
                           .spawn_active = e->spawn_active,
                           .is_dead = e->is_dead,
                           .boss_phase = e->boss_phase,
                           .display_name = e->display_name,
                           .health = e->health,
                           .max_health = e->max_health});
    return out;
}

void BattleRun::set_combat_controls_visible(bool value) {
    for (eng::Widget* w : stage_.interface().combat_ui_controls)
        if (w) w->set_visible(value);
}

// Gives up at least one frame even when the time is already past. A spawn schedule 0.3 s behind
// therefore catches up at one enemy a frame instead of looping without a pause.
eng::Task<void> BattleRun::wait_or_frame(double seconds) {
    if (seconds > 0.0)
        co_await tree()->wait_seconds(seconds, true);
    else
        co_await tree()->next_frame();
}

// Drives the whole battle as one coroutine. The player can retreat or the core can fall during any
// wait, so the run id is checked again after the waits before battle state is touched.
eng::Task<void> BattleRun::run_level() {
    const int run_id = state().battle_run_id;
    co_await prepare_runtime_pool();
    if (battle_run_over(run_id)) co_return;
    set_combat_controls_visible(true);
    const int stage = stage_.campaign().current_stage;
    const std::vector<int> counts = Rules::wave_counts(stage);
    const int total = Rules::waves_per_stage(stage);
    StageInterface& ui = stage_.interface();
    for (int w = 1; w <= total; ++w) {
        if (battle_run_over(run_id)) co_return;
        state().wave = w;
        if (ui.wave_label) ui.wave_label->set_text(eng::tr_format("第 %d / %d 波", {w, total}));
        refresh_combat_status();
        const std::string routes = wave_route_preview(w);
        stage_.set_status(eng::tr("敌袭开始！") + (routes.empty() ? "" : " " + routes));
        if (AudioDirector* audio = stage_.audio_director()) audio->play_bgm("battle");
        // The last wave opens without this sound; its signal is the boss_warning played after its
        // last regular spawn.
        if (w < total) play_sfx("wave_start");
        const int g = std::max(1, Rules::spawn_group_size(stage));
        const int count = w <= int(counts.size()) ? counts[size_t(w - 1)] : 0;
        // Rounds up so that a short last group counts: 10 enemies in groups of 3 give (10 + 2) / 3
        // = 4.
        const int groups = (count + g - 1) / g;
        const double interval = Rules::spawn_interval(stage, w);
        int spawn_index = 0;
        // The pace is kept as a schedule from the wave's start, so a timer that ends on the frame
        // after its due time does not push every later spawn back; a wait for room resets it.
        double due = now_seconds();
        for (int i = 0; i < count; ++i) {
            if (battle_run_over(run_id)) co_return;
            // One pick serves the whole group: with g = 3, enemies 0 to 2 share it and enemy 3
            // draws the next. Without a director the pick is an index into SPAWN_OFFSETS.
            if (i % g == 0)
                spawn_index = spawn_director ? spawn_director->pick_spawn_index(w, groups)
                                             : int(rng().index(BattlePools::SPAWN_OFFSETS.size()));
            const EnemyTypeId type = Rules::enemy_type(stage, w, i);
            const int route = spawn_director ? spawn_director->route_for(type, stage, spawn_index) : spawn_index;
            const double asked = now_seconds();
            if (!co_await spawn_enemy(type, false, route, run_id)) co_return;
            if (now_seconds() > asked) due = now_seconds();
            const bool group_end = i % g == g - 1 || i == count - 1;
            // The long gap takes back the time spent on the staggers, so a full group lasts
            // interval * g. With g = 3, an interval of 1 s and a stagger of, say, 0.2 s, the gaps
            // are 0.2, 0.2 and 2.6, together 3 s. A short last group is followed by the same long
            // gap.
            due += group_end ? interval * g - Rules::GROUP_STAGGER * (g - 1) : Rules::GROUP_STAGGER;
            co_await wait_or_frame(due - now_seconds());
            if (battle_run_over(run_id)) co_return;
        }
        // Earlier waves do not wait for their enemies to fall: survivors carry over into the next
        // wave and go on taking room under the cap.
        if (w < total) continue;
        play_sfx("boss_warning");
        if (AudioDirector* audio = stage_.audio_director()) audio->play_bgm("boss");
        if (!co_await spawn_enemy(Rules::boss_type(stage), true, -1, run_id)) co_return;
        // The count covers survivors of every wave as well as the boss. It is polled, so the
        // victory can come up to CLEARING_POLL seconds after the last death.
        while (state().alive_enemies > 0 && !battle_run_over(run_id)) {
            stage_.set_status(eng::tr_format("剩余敌人：%d", {state().alive_enemies}));
            co_await tree()->wait_seconds(CLEARING_POLL, true);
        }
        if (battle_run_over(run_id)) co_return;
        // Has to come before finish_level, which settles the loot: what is picked up after that
        // would miss the settlement.
        drops_.collect_remaining();
    }
    if (!battle_run_over(run_id)) finish_level(true, eng::tr_format("%d波敌人已全部击退", {total}));
}

// Has no early exit when the battle ends meanwhile, so the overlay it shows is also hidden again;
// run_level checks the run id once it returns.
eng::Task<void> BattleRun::prepare_runtime_pool() {
    stage_.set_status(eng::tr("正在准备敌人与资源……"));
    show_loading(eng::tr("正在载入音频"));
    if (AudioDirector* audio = stage_.audio_director()) {
        std::vector<std::string> clips(BATTLE_CLIPS.begin(), BATTLE_CLIPS.end());
        co_await audio->preload_clips(std::move(clips));
        co_await audio->preload_battle_sfx();
    }
    const int stage = stage_.campaign().current_stage;
    std::map<EnemyTypeId, int> counts;
    int total_enemies = 0;
    const std::vector<int> waves = Rules::wave_counts(stage);
    for (size_t w = 0; w < waves.size(); ++w)
        for (int i = 0; i < waves[w]; ++i) {
            ++counts[Rules::enemy_type(stage, int(w) + 1, i)];
            ++total_enemies;
        }
    // The pool sizes below and the waits in spawn_enemy use this one number, so a limit changed
    // during the battle cannot make them disagree.
    const int cap = active_cap_ = Rules::max_active_enemies(stage, Rules::configured_active_enemy_limit());
    std::map<EnemyTypeId, int> sizes;
    // The 1 stands for the boss. Each object made below has to advance done by one, or the bar
    // misses its end.
    int steps = 1 + ARROW_POOL_LIMIT + BOLT_POOL_LIMIT;
    for (EnemyTypeId t : POOLED_ENEMY_TYPES) steps += sizes[t] = BattlePools::pool_size(counts[t], cap, total_enemies);
    for (const DropPoolLimit& l : DROP_POOL_LIMITS) steps += l.limit;
    int done = 0;
    auto step = [&](const char* text) { set_loading_progress(double(++done) / double(steps), eng::tr(text)); };

    EnemyWiring wiring;
    wiring.enemies_parent = stage_.world().enemies;
    wiring.player = stage_.player();
    wiring.core = stage_.varnhold_core();
    wiring.crowd = stage_.enemy_crowd();
    wiring.on_died = [this](VarnholdEnemy* e, bool boss) { on_enemy_died(e, boss); };
    // A target that is not a Player takes no damage through this callback.
    wiring.damage_other = [](eng::WorldNode* target, double amount) {
        if (auto* hero = dynamic_cast<Player*>(target)) hero->take_damage(amount);
    };
    pools_.begin(stage, wiring);
    for (EnemyTypeId t : POOLED_ENEMY_TYPES)
        for (int k = 0; k < sizes[t]; ++k) {
            pools_.create_pooled_enemy(t, false);
            step("正在准备敌人");
            // done runs on across enemies, boss and drops. With 40 enemies the frames end at 16
            // and 32, the boss is step 41 with a frame of its own, and the drops next pause at 48.
            if (done % POOL_STEPS_PER_FRAME == 0) co_await tree()->next_frame();
        }
    pools_.create_pooled_enemy(Rules::boss_type(stage), true);
    step("正在准备首领");
    co_await tree()->next_frame();

    drops_.begin(stage_.world().drops, stage_.player());
    for (const DropPoolLimit& l : DROP_POOL_LIMITS)
        for (int k = 0; k < l.limit; ++k) {
            drops_.create_pooled_drop(l.kind);
            step("正在准备掉落物");
            if (done % POOL_STEPS_PER_FRAME == 0) co_await tree()->next_frame();
        }
    // The container owns both pools. cleanup_battle_runtime frees its children and clears these
    // two pointers together; without a container they stay null.
    if (eng::WorldNode* projectiles = stage_.world().projectiles) {
        arrow_pool_ = projectiles->make_child<VarnholdArrowPool>(ARROW_POOL_LIMIT);
        bolt_pool_ = projectiles->make_child<VarnholdBoltPool>(BOLT_POOL_LIMIT);
    }
    // Both pools are built at once, so their steps are added in one go, less the one that step()
    // adds itself: limits of 20 and 30 would add 49 here and 1 there.
    done += ARROW_POOL_LIMIT + BOLT_POOL_LIMIT - 1;
    step("正在准备弹道");

    warm_up_effects(stage_.world().projectiles);
    // This frame passes while the overlay still covers the screen, keeping the effects' first
    // showing out of the battle.
    co_await tree()->next_frame();

    set_loading_progress(1.0, eng::tr("准备完成"));
    co_await tree()->wait_seconds(LOADING_HOLD, true);
    hide_loading();
    stage_.set_status(eng::tr("资源准备完成"));
}

// Every wait comes before the hand-out, and each is followed by a check for the battle's end. A
// false return therefore means no enemy was placed or counted.
eng::Task<bool> BattleRun::spawn_enemy(EnemyTypeId type, bool boss, int spawn_index, int run_id) {
    auto ended = [this, run_id] { return battle_run_over(run_id); };
    eng::NodeTree* t = tree();
    const int stage = stage_.campaign().current_stage;
    if (!co_await BattlePools::wait_for_room(
            *t, [t] { return t->group_size(VarnholdEnemy::ACTIVE_GROUP); }, active_cap_, boss, ended))
        co_return false;
    VarnholdEnemy* enemy = pools_.take(type, boss);
    // Room under the cap does not promise a free enemy of this type, so an empty pool is asked
    // again every CAP_POLL seconds until one comes back or the battle ends.
    while (!enemy) {
        if (ended()) co_return false;
        co_await t->wait_seconds(BattlePools::CAP_POLL, true);
        enemy = pools_.take(type, boss);
    }
    if (ended()) {
        // The enemy has already left the pool, so it is handed back here; just returning would
        // lose it to the pool.
        pools_.on_enemy_recycle_ready(enemy);
        co_return false;
    }
    // Walkers follow the ground's height rather than sweeping their capsule against the flat
    // world's tiles each tick (half the cost of a battle tick at the cap). Flyers keep their own.
    if (!is_flyer(type)) {
        enemy->terrain_height = ground_height;
        enemy->nav_map = nav_map;
    }
    const VarnholdStructure* core = stage_.varnhold_core();
    const glm::vec3 core_position = core ? core->global_position() : glm::vec3(0.0f);
    const glm::vec3 position = BattlePools::spawn_point(spawn_director, core_position, spawn_index, rng());
    pools_.hand_out(enemy, boss, Rules::elite_chance(stage), position, rng());
    state().previous_spawn_was_elite = pools_.previous_spawn_was_elite;
    // Raised only once the enemy is out, with no wait in between. run_level's clearing loop relies
    // on this count to reach zero.
    ++state().alive_enemies;
    refresh_combat_status();
    co_return true;
}

void BattleRun::show_loading(const std::string& text) {
    StageInterface& ui = stage_.interface();
    if (!ui.loading_overlay) return;
    ui.loading_overlay->set_visible(true);
    // hide_loading gives the camera back, so the two calls have to stay paired.
    if (ui.camera_rig) ui.camera_rig->controls_enabled = false;
    set_loading_progress(0.0, text);
}

void BattleRun::set_loading_progress(double value, const std::string& text) {
    StageInterface& ui = stage_.interface();
    // std::clamp would let a NaN through, so anything not finite becomes 0 first; infinity thus
    // shows an empty bar, not a full one.
    value = std::clamp(std::isfinite(value) ? value : 0.0, 0.0, 1.0);
    if (ui.loading_bar) ui.loading_bar->set_value(value);
    // The percentage is rounded, not cut: 0.456 shows 46%, and 0.996 already shows 100%.
    if (ui.loading_label)
        ui.loading_label->set_text(eng::tr_format("%s　%d%%", {text, static_cast<int64_t>(std::lround(value * 100))}));
}

void BattleRun::hide_loading() {
    StageInterface& ui = stage_.interface();
    if (ui.loading_overlay) ui.loading_overlay->set_visible(false);
    if (ui.camera_rig) ui.camera_rig->controls_enabled = true;
}

}  // namespace varnhold
