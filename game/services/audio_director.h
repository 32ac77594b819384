/*
 * Keeps the audio state that callers steer by id and that the frame tick carries forward. Effects
 * occupy entries of voices_, music alternates between the two entries of music_, and both draw on
 * one stream cache. Fades, the Combat duck, the alarm and the delayed save are flags with timers
 * that on_frame advances. A battle starts with reset_battle_audio(true), takes health updates, and
 * ends with finish_battle_audio, after which Combat sounds stay refused until the next reset.
 */
#pragma once
// The game's one audio service: music tracks with crossfades, sound effects on a fixed pool of
// voices under the manifest's rules, the battle audio states with the core alarm, and the
// player's audio preferences. Lives under the scene root as "AudioDirector" and keeps running
// while the game is paused.
#include <array>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_player.h"
#include "engine/core/random.h"
#include "engine/scene/node.h"
#include "game/services/sound_manifest.h"

namespace varnhold {

class AudioDirector : public eng::Node {
public:
    static constexpr const char* NODE_NAME = "AudioDirector";
    static constexpr int SFX_PLAYER_COUNT = 16;
    // Sounds with a priority above 0 cannot fill these voices: 16 - 2 leaves them 14 at most.
    static constexpr int CRITICAL_RESERVED_VOICES = 2;
    static constexpr double BGM_FADE = 1.2;
    static constexpr double SAVE_DELAY = 0.6;
    static constexpr float SILENT_DB = -60.0f;
    static constexpr double ALARM_REPEAT = 10.0;
    static constexpr double COMBAT_DUCK_SECONDS = 0.18;
    static constexpr float COMBAT_DUCK_DB = -18.0f;
    static constexpr double TOGGLE_FADE = 0.4;
    static constexpr const char* SETTINGS_FILE = "varnhold_settings.json";

    struct Track {
        const char* id;
        const char* file;
    };
    static constexpr std::array<Track, 4> BGM_TRACKS{{
        {"main_menu", "assets/audio/bgm/main_menu.ogg"},
        {"prepare", "assets/audio/bgm/prepare_grassland.ogg"},
        {"battle", "assets/audio/bgm/battle_normal.ogg"},
        {"boss", "assets/audio/bgm/boss_battle.ogg"},
    }};
    // Fallback for ids the manifest lacks. Such a sound has no throttle interval and may occupy
    // one voice at a time.
    static constexpr std::array<Track, 3> SFX_CLIPS{{
        {"boss_warning", "assets/audio/sfx/boss_warning.ogg"},
        {"victory", "assets/audio/sfx/victory.ogg"},
        {"core_upgrade", "assets/audio/sfx/core_upgrade.wav"},
    }};

    // The mixer is kept by reference and has to outlive the node, whose players are built on it.
    explicit AudioDirector(eng::AudioMixer& mixer = eng::system<eng::AudioMixer>());
    ~AudioDirector() override;

    // Sound effects. The emitter matters only for events throttled per emitter.
    bool play_sfx(std::string_view id, eng::ObjectId emitter = 0);
    // A null emitter becomes 0, which play_sfx takes as no emitter and throttles by id alone.
    bool play_sfx(std::string_view id, const eng::Object* emitter) { return play_sfx(id, emitter ? emitter->id() : 0); }
    void stop_sfx(std::string_view id);

    // Music.
    void play_bgm(std::string_view track, double fade = BGM_FADE);
    void stop_bgm(double fade = BGM_FADE);
    const std::string& current_track() const { return current_track_; }
    int active_music_player() const { return active_music_; }

    // Loads the given music and sound ids, one id a frame.
    eng::Task<void> preload_clips(std::vector<std::string> ids);
    eng::Task<void> preload_battle_sfx();

    // Battle audio.
    void reset_battle_audio(bool battle = false);
    void finish_battle_audio(bool victory);
    void update_castle_health(double current, double maximum);
    void reset_hero_audio();
    bool battle_active() const { return battle_active_; }
    bool result_showing() const { return result_showing_; }
    bool alarm_armed() const { return alarm_armed_; }
    double alarm_countdown() const { return alarm_countdown_; }

    // Preferences.
    void set_music_enabled(bool on);
    void set_sound_enabled(bool on);
    void set_music_volume(double level);
    void set_sound_volume(double level);
    bool music_enabled() const { return music_enabled_; }
    bool sound_enabled() const { return sound_enabled_; }
    double music_volume() const { return music_volume_; }
    double sound_volume() const { return sound_volume_; }

    // Linear level (clamped to 0..1) to decibels, with the silent floor.
    static float level_to_db(double level);
    // The bus a sound id plays on.
    static const char* bus_for(std::string_view id);

    // Inspection for the settings panel and tests.
    struct VoiceInfo {
        std::string id;
        int64_t priority = 0;
        uint64_t start_ms = 0;
        std::string bus;
        bool playing = false;
        float volume_db = 0.0f;
        float pitch = 1.0f;
        std::string file;
    };
    VoiceInfo voice_info(int index) const;
    float music_player_db(int index) const;
    double music_fade_level(int index) const;
    bool music_player_playing(int index) const;
    const SoundManifest& manifest() const { return manifest_; }
    size_t cached_stream_count() const { return streams_.size(); }

protected:
    void on_ready() override;
    void on_frame(double dt) override;
    void on_exit_tree() override;

private:
    struct Voice {
        std::unique_ptr<eng::AudioPlayer> player;
        std::string id;
        int64_t priority = 0;
        uint64_t start_ms = 0;
        std::string bus;
        std::string file;
        // Either sign counts: the id stays set until the finished handler or stop_voice clears it,
        // so both have to be gone before the voice is free.
        bool busy() const { return !id.empty() || player->is_playing(); }
    };
    struct Fade {
        bool running = false;
        double from = 0.0, to = 0.0, duration = 0.0, elapsed = 0.0;
        // Takes effect only when the target is 0, so a fade to any higher level leaves the player
        // running.
        bool stop_at_end = false;
    };
    struct MusicPlayer {
        std::unique_ptr<eng::AudioPlayer> player;
        // From 0 to 1, a factor on the music preference; fades change this and leave the
        // preference untouched.
        double fade_level = 0.0;
        Fade fade;
    };

    void start_up();
    void make_buses();
    void read_preferences();
    void write_preferences();
    void schedule_save();
    eng::AudioStreamPtr load_stream(const std::string& path, bool loop);
    void load_id(const std::string& id);
    void start_track(const std::string& track, double fade);
    void fade_music(int index, double target, double duration, bool stop_at_zero);
    void apply_music_volume(int index);
    void stop_voice(Voice& v);
    void play_alarm();
    void clear_alarm();
    void advance_fades(double dt);
    const char* track_file(std::string_view track) const;
    const char* clip_file(std::string_view id) const;

    eng::AudioMixer& mixer_;
    bool started_ = false;
    SoundManifest manifest_;
    std::vector<Voice> voices_;
    std::array<MusicPlayer, 2> music_;
    // Index into music_ of the player started last, or -1 after stop_bgm and before the first
    // track.
    int active_music_ = -1;
    // The track wanted, not necessarily heard: it is kept and updated while music is off.
    std::string current_track_;
    // Start time in milliseconds of the last accepted play, keyed by sound id, or by id and
    // emitter for events throttled per emitter.
    std::map<std::string, uint64_t, std::less<>> throttle_;
    std::map<std::string, size_t, std::less<>> last_variant_;
    // Keyed by asset path rather than sound id, so ids that name the same file share one stream.
    std::map<std::string, eng::AudioStreamPtr, std::less<>> streams_;
    std::set<std::string, std::less<>> warned_paths_;
    eng::RandomGenerator rng_;

    bool music_enabled_ = true;
    bool sound_enabled_ = true;
    double music_volume_ = 0.8;
    double sound_volume_ = 0.9;
    bool save_pending_ = false;
    // Seconds left before the write, meaningful only while save_pending_ is set.
    double save_countdown_ = 0.0;

    bool battle_active_ = false;
    // Set by finish_battle_audio and cleared by reset_battle_audio; in between, play_sfx refuses
    // Combat sounds and the alarm stays off.
    bool result_showing_ = false;
    bool alarm_armed_ = false;
    double alarm_countdown_ = 0.0;
    bool duck_running_ = false;
    double duck_elapsed_ = 0.0;
};

}  // namespace varnhold
