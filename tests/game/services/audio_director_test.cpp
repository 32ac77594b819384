/*
 * Runs an audio director inside a node tree with a real mixer, on sound files and a manifest that
 * the fixture writes first. The director reads the manifest and the saved preferences when it is
 * made, so a test that needs other files, buses or a log capture prepares them before calling
 * start. Time passes only when a test steps the tree, which makes cooldowns, fades, the ends of
 * sounds and the delayed saving of preferences repeatable. Results are read back from the
 * director's voices, music players and alarm, from the mixer's buses, and from the files on disk.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <set>

#include "engine/core/log.h"
#include "engine/io/files.h"
#include "game/services/audio_director.h"
#include "tests/engine/audio/sound_fixtures.h"
#include "tests/game/services/service_fixture.h"

using namespace varnhold;

namespace {

using eng::LogCapture;

// Sounds long enough to be still playing during a test, at a low rate to stay small.
constexpr int kRate = 1000;

class AudioDirectorTest : public vh_test::ServiceTest {
protected:
    void SetUp() override {
        // The base goes first, because the writes below need the folders it provides.
        ServiceTest::SetUp();
        // The three long events share one clip but differ in priority, where a lower number is
        // more important. "single" leaves out its limits to show the defaults. The entries from
        // "no_file" on are there to be refused or corrected: an absent file, a path with "..", a
        // wrong extension, a list with a number in it, and values that are out of range or of the
        // wrong type.
        write_manifest(R"({"events": {
            "long_p1": {"files": ["assets/audio/sfx/long.wav"], "priority": 1, "max_voices": 16},
            "long_p2": {"files": ["assets/audio/sfx/long.wav"], "priority": 2, "max_voices": 16},
            "long_p0": {"files": ["assets/audio/sfx/long.wav"], "priority": 0, "max_voices": 4},
            "single":  {"files": ["assets/audio/sfx/long.wav"]},
            "cool":    {"files": ["assets/audio/sfx/short.wav"], "cooldown_ms": 100, "max_voices": 8},
            "merged":  {"files": ["assets/audio/sfx/short.wav"], "cooldown_ms": 20, "merge_ms": 150.9, "max_voices": 8},
            "per_emitter": {"files": ["assets/audio/sfx/short.wav"], "cooldown_ms": 100, "cooldown_scope": "emitter", "max_voices": 8},
            "varied": {"files": ["assets/audio/sfx/v1.wav", "assets/audio/sfx/v2.wav", "assets/audio/sfx/v3.wav"], "max_voices": 8},
            "pair": {"files": ["assets/audio/sfx/v1.wav", "assets/audio/sfx/v2.wav"], "max_voices": 8},
            "arrow_hit": {"files": ["assets/audio/sfx/short.wav"], "max_voices": 4},
            "ui_confirm": {"files": ["assets/audio/sfx/short.wav"]},
            "castle_critical": {"files": ["assets/audio/sfx/medium.wav"]},
            "defeat": {"files": ["assets/audio/sfx/short.wav"]},
            "hero_death": {"files": ["assets/audio/sfx/long.wav"], "cooldown_ms": 5000},
            "no_file": {"files": ["assets/audio/sfx/absent.wav"]},
            "escape": {"files": ["assets/audio/../secret.wav"]},
            "not_wav": {"files": ["assets/audio/sfx/v1.ogg"]},
            "mixed": {"files": ["assets/audio/sfx/v1.wav", 3]},
            "extreme": {"files": ["assets/audio/sfx/short.wav"], "priority": -1e300, "max_voices": 1e300,
                        "cooldown_ms": "soon", "cooldown_scope": 7}
        }})");
        // 20 s keeps a voice busy through any voice test, and at 1000 samples a second it is just
        // 40 kB. The short clip of 0.05 s is over after a few frames.
        sound("assets/audio/sfx/long.wav", 20.0);
        sound("assets/audio/sfx/short.wav", 0.05);
        sound("assets/audio/sfx/medium.wav", 0.5);
        for (const char* v : {"v1", "v2", "v3"}) sound(std::string("assets/audio/sfx/") + v + ".wav", 0.05);
        // This clip is not named in the manifest, so hearing it proves the built-in fallback.
        sound("assets/audio/sfx/victory.ogg", 0.2, true);
        // Not every track gets a file. The missing ones are used to test the warning.
        for (const char* t : {"main_menu", "prepare_grassland", "battle_normal"})
            sound(std::string("assets/audio/bgm/") + t + ".ogg", 1.0, true);
    }

    // Takes effect for directors made afterwards, so it has to come before start.
    void write_manifest(const std::string& text) { vh_test::write_text(data / "assets/audio/sound_manifest.json", text); }
    void sound(const std::string& rel, double seconds, bool ogg = false) {
        auto bytes = ogg ? vh_test::make_ogg_sine(8000, 1, seconds, 300.0, 0.5f)
                         : vh_test::make_wav_pcm16(kRate, 1, static_cast<int>(seconds * kRate), 0.5f);
        ASSERT_TRUE(vh_test::write_file((data / rel).string(), bytes));
    }

    // Kept out of SetUp so that a test can change the surroundings before the director sees them.
    AudioDirector* start() {
        director = tree.root()->make_child<AudioDirector>(mixer);
        return director;
    }
    // A free voice has an empty id, so it does not match any event.
    int busy_with(const std::string& id) const {
        int n = 0;
        for (int i = 0; i < AudioDirector::SFX_PLAYER_COUNT; ++i) n += director->voice_info(i).id == id;
        return n;
    }

    // Declared before the tree, so it is destroyed after it: the director in the tree still has
    // its mixer while it is being torn down.
    eng::AudioMixer mixer{8000};
    eng::NodeTree tree;
    // The tree owns the director. This is null until start and must be reset by a test that takes
    // the director out.
    AudioDirector* director = nullptr;
};

TEST_F(AudioDirectorTest, StartUpMakesMissingBusesAndLeavesProjectBusesAlone) {
    int sfx = mixer.add_bus("SFX");
    mixer.set_bus_send(sfx, "Master");
    mixer.set_bus_volume_db(sfx, -3.0f);
    int ui = mixer.add_bus("UI");
    mixer.set_bus_send(ui, "Master");  // the project routes UI itself
    start();
    // The two buses that were absent are made and routed through SFX, while the UI bus keeps the
    // route set above.
    EXPECT_EQ(mixer.bus_send(mixer.find_bus("Combat")), "SFX");
    EXPECT_EQ(mixer.bus_send(mixer.find_bus("Stingers")), "SFX");
    EXPECT_EQ(mixer.bus_send(ui), "Master");
    EXPECT_FLOAT_EQ(mixer.bus_volume_db(sfx), -3.0f);
    // Master, SFX and UI were there already; Combat and Stingers are new.
    EXPECT_EQ(mixer.bus_count(), 5);
    // Keeps the director running while the game is paused. Whatever must stand still in a pause,
    // such as the alarm countdown, has to see to that itself.
    EXPECT_EQ(director->pause_mode(), eng::PauseMode::Always);
}

TEST_F(AudioDirectorTest, ManifestKeepsOnlyEventsWithSafeWavFiles) {
    start();
    // One bad entry drops the whole event: "mixed" has a good first file and is still left out.
    for (const char* id : {"escape", "not_wav", "mixed"}) {
        EXPECT_EQ(director->manifest().find(id), nullptr) << id;
        EXPECT_FALSE(director->play_sfx(id)) << id;
    }
    const SoundEvent* merged = director->manifest().find("merged");
    ASSERT_NE(merged, nullptr);
    EXPECT_EQ(merged->merge_ms, 150);  // fractions cut off
    // Bad numbers do not drop an event, they are brought into range: priority -1e300 becomes 0,
    // and the text "soon" and the scope 7 fall back to the defaults. A number like 1e300 has to be
    // limited before it is turned into an int, since that conversion is undefined in C++ when the
    // value does not fit.
    const SoundEvent* extreme = director->manifest().find("extreme");
    ASSERT_NE(extreme, nullptr);
    EXPECT_EQ(extreme->priority, 0);
    EXPECT_EQ(extreme->cooldown_ms, 0);
    EXPECT_FALSE(extreme->emitter_scope);
    EXPECT_TRUE(director->play_sfx("extreme"));
}

TEST_F(AudioDirectorTest, BusChoiceByIdTable) {
    // The bus is chosen by the id alone, through a static function. No director is needed, and ids
    // that are not in the manifest get an answer as well.
    const std::pair<const char*, const char*> cases[] = {
        {"ui_anything", "UI"},   {"build_place", "UI"}, {"repair_complete", "UI"}, {"core_upgrade", "UI"},
        {"victory", "Stingers"}, {"defeat", "Stingers"}, {"hero_death", "Stingers"}, {"arrow_hit", "Combat"},
        {"castle_critical", "Combat"}, {"wave_start", "Combat"}, {"boss_warning", "Combat"},
    };
    for (const auto& [id, bus] : cases) EXPECT_STREQ(AudioDirector::bus_for(id), bus) << id;
}

TEST_F(AudioDirectorTest, VoiceLimitsReservationAndStealing) {
    start();
    // One voice per id by default: a repeat is refused and does not restart the first.
    ASSERT_TRUE(director->play_sfx("single"));
    uint64_t first_start = director->voice_info(0).start_ms;
    // Lets the clock move on, so that a restart by the refused call would show as a new start
    // time.
    frames(tree, 3);
    EXPECT_FALSE(director->play_sfx("single"));
    EXPECT_EQ(director->voice_info(0).start_ms, first_start);
    director->stop_sfx("single");

    // Fourteen ordinary voices fill everything but the two reserved ones.
    for (int i = 0; i < 14; ++i) {
        ASSERT_TRUE(director->play_sfx("long_p1")) << i;
        // A frame between the calls gives each voice its own start time.
        frames(tree, 1);
    }
    // The event's own limit is 16 and two voices are still free, so it is the reserve that refuses
    // this one.
    EXPECT_FALSE(director->play_sfx("long_p1"));
    EXPECT_TRUE(director->play_sfx("long_p0"));  // critical sounds use the reserve
    EXPECT_EQ(busy_with("long_p0"), 1);

    // With a less important voice busy, the new ordinary sound steals the oldest of those.
    director->stop_sfx("long_p1");
    director->stop_sfx("long_p0");
    ASSERT_TRUE(director->play_sfx("long_p2"));  // voice 0, oldest
    frames(tree, 1);
    ASSERT_TRUE(director->play_sfx("long_p2"));  // voice 1
    // With the two long_p2 voices these make 14 again, the most that ordinary sounds may hold. No
    // frame passes, so they share the start time of voice 1.
    for (int i = 0; i < 12; ++i) ASSERT_TRUE(director->play_sfx("long_p1"));
    // The fifteenth ordinary sound takes over a long_p2 voice, as priority 2 matters less than 1.
    // Voice 0 is a frame older than voice 1 and is the one to go.
    EXPECT_TRUE(director->play_sfx("long_p1"));
    EXPECT_EQ(director->voice_info(0).id, "long_p1");
    EXPECT_EQ(director->voice_info(1).id, "long_p2");
    EXPECT_EQ(busy_with("long_p1"), 13);

    // Critical sounds take the two free voices, then steal the oldest less important ones
    // (on equal start times the lower voice goes first, here voices 0 and 1).
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(director->play_sfx("long_p0")) << i;
    EXPECT_FALSE(director->play_sfx("long_p0"));  // its own limit of four
    // Two went into free voices. The third took voice 0 from a long_p1 and the fourth took voice 1
    // from the last long_p2, which leaves 13 - 1 = 12 long_p1.
    EXPECT_EQ(busy_with("long_p0"), 4);
    EXPECT_EQ(busy_with("long_p2"), 0);
    // Nothing less important is left to steal: refused, and every voice keeps its sound.
    EXPECT_FALSE(director->play_sfx("long_p1"));
    EXPECT_EQ(busy_with("long_p1"), 12);
}

TEST_F(AudioDirectorTest, ThrottleWindowsByKey) {
    start();
    auto obj_a = std::make_unique<eng::Node>("a");
    auto obj_b = std::make_unique<eng::Node>("b");
    // Gets the id of a node that is destroyed at the closing brace, so it names an object that no
    // longer exists.
    eng::ObjectId gone;
    {
        eng::Node temp("temp");
        gone = temp.id();
    }
    // One call with its expected answer; the wait comes after the call. Emitter 0 means that none
    // is given.
    struct Step {
        const char* id;
        eng::ObjectId emitter;
        double wait_after;  // seconds of frames after the call
        bool expected;
    };
    // The first case uses a window of 100 ms: a repeat after 50 ms is refused, one after 50 + 70 =
    // 120 ms plays. The refused call does not start the window again, or 120 ms would be too
    // early. In the second case the larger of 20 and 150 ms counts, so 100 ms is refused and 160
    // ms is not. In the third each emitter has its own window, and a dead emitter is refused right
    // after a call without one has played.
    const struct Case {
        const char* name;
        std::vector<Step> steps;
    } cases[] = {
        {"cooldown", {{"cool", 0, 0.05, true}, {"cool", 0, 0.07, false}, {"cool", 0, 0, true}}},
        {"merge wins when larger", {{"merged", 0, 0.1, true}, {"merged", 0, 0.06, false}, {"merged", 0, 0, true}}},
        {"emitters apart", {{"per_emitter", obj_a->id(), 0, true}, {"per_emitter", obj_b->id(), 0, true},
                            {"per_emitter", obj_a->id(), 0, false}, {"per_emitter", 0, 0, true},
                            {"per_emitter", gone, 0, false}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the throttle times, so that one case cannot hold back the next.
        director->reset_battle_audio(false);  // forgets stamps
        for (size_t i = 0; i < c.steps.size(); ++i) {
            const Step& s = c.steps[i];
            EXPECT_EQ(director->play_sfx(s.id, s.emitter), s.expected) << "step " << i;
            if (s.wait_after > 0) seconds(tree, s.wait_after);
        }
    }
    // A hero reset for the next battle ends its death sound and lifts that sound's throttle.
    ASSERT_TRUE(director->play_sfx("hero_death"));
    EXPECT_FALSE(director->play_sfx("hero_death"));
    director->reset_hero_audio();
    EXPECT_EQ(busy_with("hero_death"), 0);
    EXPECT_TRUE(director->play_sfx("hero_death"));
}

TEST_F(AudioDirectorTest, VariantNeverRepeatsBackToBack) {
    start();
    // The pair is the tight case: with two files, not repeating means strict alternation.
    for (const char* id : {"varied", "pair"}) {
        std::string last;
        std::set<std::string> seen;
        for (int i = 0; i < 30; ++i) {
            // Frees the voice first, so that a single voice carries the id and the search below
            // finds the file just chosen.
            director->stop_sfx(id);
            ASSERT_TRUE(director->play_sfx(id));
            std::string file;
            for (int v = 0; v < AudioDirector::SFX_PLAYER_COUNT; ++v)
                if (director->voice_info(v).id == id) file = director->voice_info(v).file;
            // Before the first play the last file is empty, so the first comparison holds for any
            // file.
            EXPECT_NE(file, last) << id << " " << i;
            last = file;
            seen.insert(file);
        }
        // For the pair, the rule against repeats alone ensures that both files turn up.
        EXPECT_EQ(seen.size(), std::string(id) == "pair" ? 2u : 3u);
    }
}

TEST_F(AudioDirectorTest, PlaybackEndFreesTheVoiceAndPitchFollowsPriority) {
    start();
    ASSERT_TRUE(director->play_sfx("long_p0"));
    // The critical sound plays at its exact pitch; the ordinary one after it is varied by up to 3
    // percent either way.
    EXPECT_FLOAT_EQ(director->voice_info(0).pitch, 1.0f);
    ASSERT_TRUE(director->play_sfx("cool"));
    float pitch = director->voice_info(1).pitch;
    EXPECT_GE(pitch, 0.97f);
    EXPECT_LE(pitch, 1.03f);
    // Sound volume starts at 0.9, which is about -0.92 dB.
    EXPECT_NEAR(director->voice_info(1).volume_db, 20.0f * std::log10(0.9f), 1e-3f);
    // Ten frames are about 0.17 s, well past the 0.05 s clip even at the lowest pitch. The 20 s
    // clip on voice 0 stays.
    frames(tree, 10);  // the short sound ends
    EXPECT_EQ(director->voice_info(1).id, "");
    EXPECT_EQ(director->voice_info(0).id, "long_p0");
}

TEST_F(AudioDirectorTest, LevelToDecibelsWithFloor) {
    // The level is 20 * log10(level), held between -60 and 0 dB. 0.0011 is just above the floor
    // and 0.001 is on it. Zero and negative levels have no usable logarithm and go to the floor.
    // So does NAN, which needs care because each comparison with it is false.
    const std::pair<double, float> cases[] = {{1.0, 0.0f},    {0.5, -6.0206f}, {0.1, -20.0f},  {0.0011, -59.172f},
                                              {0.001, -60.0f}, {0.0, -60.0f},   {-3.0, -60.0f}, {7.0, 0.0f},
                                              {NAN, -60.0f}};
    for (const auto& [level, db] : cases) EXPECT_NEAR(AudioDirector::level_to_db(level), db, 1e-3f) << level;
}

TEST_F(AudioDirectorTest, SoundOffRefusesAndSilencesAndVolumeAppliesToPlayingVoices) {
    start();
    ASSERT_TRUE(director->play_sfx("long_p1"));
    director->set_sound_volume(0.5);
    // The new volume reaches a voice that is already playing, not just later ones.
    EXPECT_NEAR(director->voice_info(0).volume_db, -6.0206f, 1e-3f);
    director->set_sound_enabled(false);
    // Switching sound off stops the voices and frees them; it does not merely mute them.
    EXPECT_EQ(director->voice_info(0).id, "");
    EXPECT_FALSE(director->voice_info(0).playing);
    EXPECT_FALSE(director->play_sfx("long_p1"));
}

TEST_F(AudioDirectorTest, ResultStateRefusesCombatAndDucksIt) {
    start();
    // Opens the battle. finish_battle_audio closes it and answers once per opened battle.
    director->reset_battle_audio(true);
    ASSERT_TRUE(director->play_sfx("long_p1"));  // a battle sound on Combat
    director->finish_battle_audio(true);
    EXPECT_TRUE(director->result_showing());
    EXPECT_EQ(busy_with("victory"), 1);  // the fallback clip
    // The result refuses sounds by bus: this one belongs to Combat, while the confirm sound below
    // goes to UI and still plays.
    EXPECT_FALSE(director->play_sfx("arrow_hit"));
    EXPECT_TRUE(director->play_sfx("ui_confirm"));
    frames(tree, 6);  // 0.1 s: part of the way down
    int combat = mixer.find_bus("Combat");
    // After 0.1 s the Combat bus is on its way from 0 to -18 dB, and the battle sound is still
    // heard. It is stopped when the bus has arrived, so that it fades out and is not cut off.
    EXPECT_LT(mixer.bus_volume_db(combat), -5.0f);
    EXPECT_GT(mixer.bus_volume_db(combat), -18.0f);
    EXPECT_EQ(busy_with("long_p1"), 1);
    frames(tree, 6);
    EXPECT_FLOAT_EQ(mixer.bus_volume_db(combat), -18.0f);
    EXPECT_EQ(busy_with("long_p1"), 0);
    director->finish_battle_audio(false);  // once per battle
    EXPECT_EQ(busy_with("defeat"), 0);

    // The next reset lifts the duck, spares interface sounds and stops the rest.
    ASSERT_TRUE(director->play_sfx("single") == false);  // still in the result state: Combat refused
    director->reset_battle_audio(false);
    // The bus jumps back to full level at once, without a fade, so the first sounds of the next
    // battle are not quiet.
    EXPECT_FLOAT_EQ(mixer.bus_volume_db(combat), 0.0f);
    EXPECT_FALSE(director->result_showing());
    EXPECT_TRUE(director->play_sfx("arrow_hit"));
}

TEST_F(AudioDirectorTest, CoreAlarmArmsRepeatsAndClears) {
    start();
    director->reset_battle_audio(true);
    struct Step {
        double health;
        bool armed;
    };
    // Arming and clearing use different levels. The alarm arms at 25 of 100, stays armed at 30 and
    // clears at 35, so health that wavers around one level does not switch it on and off.
    const Step steps[] = {{80, false}, {25, true}, {30, true}, {20, true}, {35, false}, {10, true}};
    for (const auto& s : steps) {
        director->update_castle_health(s.health, 100);
        EXPECT_EQ(director->alarm_armed(), s.armed) << s.health;
    }
    frames(tree, 1);  // the alarm plays at the end of the arming frame
    EXPECT_EQ(busy_with("castle_critical"), 1);
    // 40 frames are about 0.67 s, longer than the clip.
    frames(tree, 40);  // the half-second alarm ends
    EXPECT_EQ(busy_with("castle_critical"), 0);

    tree.set_paused(true);
    // The director itself keeps running in a pause, so a minute of frames here shows that the
    // countdown is held on purpose.
    seconds(tree, 60.0, 0.25);
    EXPECT_EQ(busy_with("castle_critical"), 0);  // a pause does not advance it
    // The countdown of 10 s began with the arming, and 1 + 40 frames of 1/60 s have passed since,
    // which leaves about 9.32 s.
    EXPECT_NEAR(director->alarm_countdown(), 10.0 - 41.0 / 60.0, 1e-6);
    tree.set_paused(false);
    seconds(tree, 9.0);
    EXPECT_EQ(busy_with("castle_critical"), 0);
    // After 9 s about 0.32 s were left, so these 0.4 s go past the end and the alarm sounds again.
    seconds(tree, 0.4);
    EXPECT_EQ(busy_with("castle_critical"), 1);
    // The new countdown has already run for about 0.4 - 0.32 = 0.08 s. The tolerance covers a
    // frame, since the alarm can start only on a whole one.
    EXPECT_NEAR(director->alarm_countdown(), 10.0 - (0.4 - (10.0 - 41.0 / 60.0 - 9.0)), 0.02);

    // Clearing conditions.
    const std::vector<std::pair<const char*, std::function<void()>>> clears = {
        {"zero health", [&] { director->update_castle_health(0, 100); }},
        {"zero maximum", [&] { director->update_castle_health(10, 0); }},
        {"battle over", [&] { director->finish_battle_audio(false); }},
    };
    for (const auto& [name, clear] : clears) {
        // A fresh battle for each case, because the last condition ends the battle and the alarm
        // arms only during one.
        director->reset_battle_audio(true);
        director->update_castle_health(5, 100);
        ASSERT_TRUE(director->alarm_armed()) << name;
        clear();
        EXPECT_FALSE(director->alarm_armed()) << name;
        // No frame has passed since the arming, so the alarm was still waiting to sound. Clearing
        // has to drop that waiting sound too.
        EXPECT_EQ(busy_with("castle_critical"), 0) << name;
    }
    director->reset_battle_audio(false);
    director->update_castle_health(5, 100);  // not in battle
    EXPECT_FALSE(director->alarm_armed());
}

TEST_F(AudioDirectorTest, MusicCrossfadesBetweenTwoPlayers) {
    start();
    director->play_bgm("main_menu");
    EXPECT_EQ(director->active_music_player(), 0);
    // Half of the default fade of 1.2 s.
    seconds(tree, 0.6);
    EXPECT_NEAR(director->music_fade_level(0), 0.5, 0.02);
    seconds(tree, 0.7);
    EXPECT_DOUBLE_EQ(director->music_fade_level(0), 1.0);
    // Music volume starts at 0.8. The fade level and the volume are kept apart, so at full fade
    // the player is at the volume's own level.
    EXPECT_NEAR(director->music_player_db(0), 20.0f * std::log10(0.8f), 1e-3f);

    director->play_bgm("main_menu");  // the current track: ignored
    // An unknown name leaves the current track playing.
    director->play_bgm("nope");
    EXPECT_EQ(director->current_track(), "main_menu");

    director->play_bgm("prepare", 0.5);
    // The new track comes up on the other player while the old one goes down, so both are heard
    // during the fade.
    EXPECT_EQ(director->active_music_player(), 1);
    seconds(tree, 0.25);
    EXPECT_NEAR(director->music_fade_level(0), 0.5, 0.04);
    EXPECT_NEAR(director->music_fade_level(1), 0.5, 0.04);
    seconds(tree, 0.3);
    // At the end of the fade the old player is stopped and not just silent, which frees it for the
    // next change.
    EXPECT_FALSE(director->music_player_playing(0));
    EXPECT_TRUE(director->music_player_playing(1));

    director->set_music_volume(0.25);
    EXPECT_NEAR(director->music_player_db(1), 20.0f * std::log10(0.25f), 1e-3f);

    director->stop_bgm(0.0);
    EXPECT_EQ(director->current_track(), "");
    // -1 stands for no player in use. A fade time of 0 stops the music within the call.
    EXPECT_EQ(director->active_music_player(), -1);
    EXPECT_FALSE(director->music_player_playing(1));
}

TEST_F(AudioDirectorTest, TrackChosenWhileMusicIsOffStartsWhenSwitchedOn) {
    start();
    director->play_bgm("main_menu", 0.0);
    director->set_music_enabled(false);
    seconds(tree, 0.5);
    EXPECT_FALSE(director->music_player_playing(0));
    // The choice is remembered, but neither player starts while music is off.
    director->play_bgm("battle");
    EXPECT_FALSE(director->music_player_playing(0) || director->music_player_playing(1));
    director->set_music_enabled(true);
    // Nothing is playing to fade from, so the first player is used again and not the second.
    EXPECT_EQ(director->active_music_player(), 0);
    EXPECT_TRUE(director->music_player_playing(0));
    seconds(tree, 0.2);
    EXPECT_NEAR(director->music_fade_level(0), 0.5, 0.05);  // a 0.4 s fade
}

TEST_F(AudioDirectorTest, MissingFilesWarnOnceAndRefuse) {
    // Made before the director, so that messages from its start are caught as well.
    LogCapture logs;
    start();
    EXPECT_FALSE(director->play_sfx("no_file"));
    EXPECT_FALSE(director->play_sfx("no_file"));
    director->play_bgm("boss");  // its file is not there
    // The track counts as current although its file is missing.
    EXPECT_EQ(director->current_track(), "boss");
    EXPECT_FALSE(director->music_player_playing(0));
    size_t warnings = 0;
    for (const auto& l : logs.lines()) warnings += l.text.find("音频资源缺失：") == 0;
    // The event was asked for twice but warned about once; the second warning is for the music
    // file.
    EXPECT_EQ(warnings, 2u);
    EXPECT_TRUE(logs.contains("音频资源缺失：assets/audio/sfx/absent.wav"));
    EXPECT_TRUE(logs.contains("音频资源缺失：assets/audio/bgm/boss_battle.ogg"));

    // The file is there but cannot be decoded, which is reported with a message of its own. A
    // second director is used so that nothing loaded by the first can answer.
    vh_test::write_text(data / "assets/audio/sfx/long.wav", "RIFF garbage");
    LogCapture broken;
    AudioDirector* second = tree.root()->make_child<AudioDirector>(mixer);
    EXPECT_FALSE(second->play_sfx("long_p1"));
    EXPECT_TRUE(broken.contains("音频资源无法加载：assets/audio/sfx/long.wav"));
}

TEST_F(AudioDirectorTest, BrokenManifestLeavesOnlyFallbackClips) {
    // An empty file, a list instead of an object, events of the wrong type, and text that breaks
    // off. Each has to end in the same way, with one usable manifest that holds no events.
    for (const char* text : {"", "[1,2]", R"({"events": []})", R"({"events": {"a": )"}) {
        SCOPED_TRACE(text);
        write_manifest(text);
        LogCapture logs;
        eng::NodeTree t;
        auto* d = t.root()->make_child<AudioDirector>(mixer);
        EXPECT_TRUE(logs.contains("音效配置无法读取"));
        EXPECT_FALSE(d->play_sfx("ui_confirm"));
        // The fallback clips do not depend on the manifest, so the result sound still plays.
        EXPECT_TRUE(d->play_sfx("victory"));
    }
}

TEST_F(AudioDirectorTest, PreloadLoadsOneIdPerFrame) {
    start();
    bool done = false;
    // The director and the flag are parameters and not captures. A coroutine keeps copies of its
    // parameters, while captures live in the lambda object and would be lost with it.
    auto job = [](AudioDirector* d, bool* flag) -> eng::Task<void> {
        std::vector<std::string> ids = {"battle", "varied", "victory", "unknown"};
        co_await d->preload_clips(std::move(ids));
        *flag = true;
    };
    director->run(job(director, &done));
    EXPECT_EQ(director->cached_stream_count(), 1u);  // the first id loads at once
    // The next ids load one per frame. The clips add up to 1 for "battle", 3 for "varied", 1 for
    // "victory" and 0 for "unknown", which makes 5.
    frames(tree, 3);
    EXPECT_FALSE(done);
    EXPECT_EQ(director->cached_stream_count(), 5u);
    // There is a wait after each id, the unknown one included, so four ids take four frames.
    frames(tree, 1);
    EXPECT_TRUE(done);
}

// --- preferences -------------------------------------------------------------------------

TEST_F(AudioDirectorTest, PreferenceFileReading) {
    struct Case {
        const char* name;
        const char* text;  // nullptr: no file
        bool music_on, sound_on;
        double music, sound;
    };
    // Valid documents that are too large or too deeply nested to be a preference file.
    const std::string oversized = R"({"music_volume":0.3,"pad":")" + std::string(eng::files::MAX_TEXT_FILE_BYTES, 'x') + "\"}";
    // A hundred lists inside each other. Its volume of 0.3 is valid, so getting 0.8 shows that
    // nothing was taken from the document.
    const std::string deep = R"({"music_volume":0.3,"x":)" + std::string(100, '[') + std::string(100, ']') + "}";
    // The defaults are on, on, 0.8 and 0.9. In a readable document each value stands alone: a
    // missing or mistyped one falls back to its default, and a volume out of range is clamped, 3
    // to 1 and -1 to 0. A document that cannot be read leaves all four defaults.
    const Case cases[] = {
        {"missing", nullptr, true, true, 0.8, 0.9},
        {"oversized", oversized.c_str(), true, true, 0.8, 0.9},
        {"deeply nested", deep.c_str(), true, true, 0.8, 0.9},
        {"good", R"({"music_enabled":false,"sound_enabled":true,"music_volume":0.3,"sound_volume":0.25})", false, true, 0.3, 0.25},
        {"clamped", R"({"music_volume":3,"sound_volume":-1})", true, true, 1.0, 0.0},
        {"partial", R"({"sound_enabled":false})", true, false, 0.8, 0.9},
        {"wrong types", R"({"music_enabled":"no","music_volume":"loud","sound_volume":null})", true, true, 0.8, 0.9},
        {"huge number", R"({"music_volume":1e999})", true, true, 0.8, 0.9},
        {"empty", "", true, true, 0.8, 0.9},
        {"truncated", R"({"music_enabled":fal)", true, true, 0.8, 0.9},
        {"array", "[true, false]", true, true, 0.8, 0.9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the file of the case before, so that "missing" and every other case start clean.
        std::filesystem::remove(user / AudioDirector::SETTINGS_FILE);
        if (c.text) vh_test::write_text(user / AudioDirector::SETTINGS_FILE, c.text);
        LogCapture logs;
        eng::NodeTree t;
        auto* d = t.root()->make_child<AudioDirector>(mixer);
        EXPECT_EQ(d->music_enabled(), c.music_on);
        EXPECT_EQ(d->sound_enabled(), c.sound_on);
        EXPECT_DOUBLE_EQ(d->music_volume(), c.music);
        EXPECT_DOUBLE_EQ(d->sound_volume(), c.sound);
        // A bad file is reported once at most, not once for each value.
        EXPECT_LE(logs.lines().size(), 1u);
        // An unreadable file is left as it was, never replaced by defaults.
        if (c.text) {
            EXPECT_EQ(vh_test::read_text(user / AudioDirector::SETTINGS_FILE).size(), std::strlen(c.text));
        }
    }
}

TEST_F(AudioDirectorTest, BurstOfChangesWritesOnceAfterTheLast) {
    start();
    const auto file = user / AudioDirector::SETTINGS_FILE;
    // Each change starts the delay again, so ten changes half a second apart write nothing for 5
    // s. The first value is 0, which already differs from the default.
    for (int i = 0; i < 10; ++i) {
        director->set_music_volume(i / 10.0);
        seconds(tree, 0.5);
        ASSERT_FALSE(std::filesystem::exists(file)) << i;
    }
    // 0.5 + 0.15 = 0.65 s after the last change the file is there, so the delay lies between 0.5
    // and 0.65 s.
    seconds(tree, 0.15);
    ASSERT_TRUE(std::filesystem::exists(file));
    auto doc = nlohmann::json::parse(vh_test::read_text(file));
    EXPECT_DOUBLE_EQ(doc["music_volume"].get<double>(), 0.9);
    EXPECT_EQ(doc.size(), 4u);

    // Nothing changed: nothing written.
    std::filesystem::remove(file);
    // Both switches are on already, and setting the same value again must not start a save.
    director->set_music_enabled(true);
    director->set_sound_enabled(true);
    seconds(tree, 1.0);
    EXPECT_FALSE(std::filesystem::exists(file));

    // A failed write keeps the choice for the run.
    eng::files::set_atomic_write_fault("rename");
    director->set_sound_enabled(false);
    seconds(tree, 1.0);
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_FALSE(director->sound_enabled());
    eng::files::set_atomic_write_fault("");

    // A change still waiting when the service leaves is written then.
    director->set_sound_volume(0.4);
    // Taking the child out hands over its ownership, and reset destroys it at once. No time has
    // passed for the delay, so the write must come from the director's leaving.
    tree.root()->take_child(director).reset();
    // The object is gone, so the fixture's pointer must not be left pointing at it.
    director = nullptr;
    ASSERT_TRUE(std::filesystem::exists(file));
    EXPECT_DOUBLE_EQ(nlohmann::json::parse(vh_test::read_text(file))["sound_volume"].get<double>(), 0.4);
}

}  // namespace
