/*
 * Turns sound and music ids into playing voices and keeps them moving frame by frame. An effect
 * request passes the switches, the throttle and the voice limits before it gets a pooled player,
 * while music swaps between two players so that one fades out as the other fades in. start_up has
 * to come first, since it reads the preferences, adds the buses and fills the manifest. After that
 * on_frame drives the fades, the Combat duck, the repeating alarm and the delayed save from flags
 * the other methods set.
 */
#include "game/services/audio_director.h"

#include <algorithm>
#include <cmath>

#include "engine/core/clock.h"
#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/io/files.h"
#include "engine/scene/tree.h"

namespace varnhold {

namespace {

// The mixer's buses, each sending into its parent.
struct BusRow {
    const char* name;
    const char* send;
};
// Parents stand before their children: make_buses walks the rows in order, so SFX exists when the
// other three are sent into it.
constexpr BusRow BUSES[] = {{.name = "SFX", .send = "Master"},
                            {.name = "Combat", .send = "SFX"},
                            {.name = "Stingers", .send = "SFX"},
                            {.name = "UI", .send = "SFX"}};

bool starts_with(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

double clamp_level(double v) { return std::clamp(v, 0.0, 1.0); }

}  // namespace

AudioDirector::AudioDirector(eng::AudioMixer& mixer) : eng::Node(NODE_NAME), mixer_(mixer) {
    set_pause_mode(eng::PauseMode::Always);
    rng_.seed(eng::global_rng().randi());
    for (auto& m : music_) {
        m.player = std::make_unique<eng::AudioPlayer>(mixer_);
        m.player->set_volume_db(SILENT_DB);
    }
    // The pool gets its full size before the loop because each finished handler keeps a pointer to
    // its Voice; growing voices_ later would leave those pointers dangling.
    voices_.resize(SFX_PLAYER_COUNT);
    for (auto& v : voices_) {
        v.player = std::make_unique<eng::AudioPlayer>(mixer_);
        Voice* vp = &v;
        v.player->finished.connect([vp] { vp->id.clear(); });
    }
}

AudioDirector::~AudioDirector() {
    if (save_pending_) write_preferences();
}

void AudioDirector::on_ready() {
    start_up();
    set_frame_enabled(true);
}

void AudioDirector::on_exit_tree() {
    // A change made just before quitting is not lost to the write delay.
    if (save_pending_) write_preferences();
}

void AudioDirector::start_up() {
    if (started_) return;
    started_ = true;
    read_preferences();
    make_buses();
    manifest_.load_packaged();
    for (int i = 0; i < 2; ++i) apply_music_volume(i);
}

void AudioDirector::make_buses() {
    for (const auto& [name, send] : BUSES) {
        if (mixer_.find_bus(name) >= 0) continue;
        int index = mixer_.add_bus(name);
        mixer_.set_bus_send(index, send);
    }
}

// --- preferences ---------------------------------------------------------------------------

void AudioDirector::read_preferences() {
    auto text = eng::files::read_text(eng::files::user_path(SETTINGS_FILE));
    if (!text) return;
    auto doc = eng::files::parse_json(*text);
    if (!doc || !doc->is_object()) {
        eng::log_warning("Audio preferences unreadable, defaults kept");
        return;
    }
    auto read_flag = [&](const char* key, bool& out) {
        auto it = doc->find(key);
        if (it == doc->end()) return;
        if (it->is_boolean()) out = it->get<bool>();
        else if (it->is_number()) out = it->get<double>() != 0.0;
    };
    auto read_level = [&](const char* key, double& out) {
        auto it = doc->find(key);
        if (it == doc->end() || !it->is_number()) return;
        double v = it->get<double>();
        if (std::isfinite(v)) out = clamp_level(v);
    };
    read_flag("music_enabled", music_enabled_);
    read_flag("sound_enabled", sound_enabled_);
    read_level("music_volume", music_volume_);
    read_level("sound_volume", sound_volume_);
}

void AudioDirector::write_preferences() {
    // Cleared before the write, so a failed write is not retried every frame; the next change
    // schedules another.
    save_pending_ = false;
    nlohmann::json doc = {{"music_enabled", music_enabled_},
                          {"sound_enabled", sound_enabled_},
                          {"music_volume", music_volume_},
                          {"sound_volume", sound_volume_}};
    // A failed write keeps the values for this run.
    eng::files::atomic_write_text(eng::files::user_path(SETTINGS_FILE), eng::files::to_json_text(doc));
}

// Each change restarts the countdown, so a run of changes less than 0.6 s apart ends in a single
// write.
void AudioDirector::schedule_save() {
    save_pending_ = true;
    save_countdown_ = SAVE_DELAY;
}

void AudioDirector::set_music_enabled(bool on) {
    if (on == music_enabled_) return;
    music_enabled_ = on;
    if (on) {
        // current_track_ survives the off state and play_bgm updates it meanwhile, so the latest
        // track asked for starts. With active_music_ at -1, start_track picks player 0.
        if (!current_track_.empty()) {
            active_music_ = -1;
            start_track(current_track_, TOGGLE_FADE);
        }
    } else {
        for (int i = 0; i < 2; ++i) fade_music(i, 0.0, TOGGLE_FADE, true);
    }
    schedule_save();
}

void AudioDirector::set_sound_enabled(bool on) {
    if (on == sound_enabled_) return;
    sound_enabled_ = on;
    if (!on)
        for (auto& v : voices_) stop_voice(v);
    schedule_save();
}

void AudioDirector::set_music_volume(double level) {
    // std::clamp would pass NaN through, so it is refused before it reaches the stored preference.
    if (std::isnan(level)) return;
    music_volume_ = clamp_level(level);
    for (int i = 0; i < 2; ++i) apply_music_volume(i);
    schedule_save();
}

void AudioDirector::set_sound_volume(double level) {
    if (std::isnan(level)) return;
    sound_volume_ = clamp_level(level);
    for (auto& v : voices_) v.player->set_volume_db(level_to_db(sound_volume_));
    schedule_save();
}

// Uses 20 * log10(level): 1.0 gives 0 dB, 0.5 about -6 dB, 0.1 gives -20 dB. The cut at 0.001 is
// where the curve reaches -60 dB, and it keeps log10 away from zero. NaN counts as silence.
float AudioDirector::level_to_db(double level) {
    level = std::isnan(level) ? 0.0 : clamp_level(level);
    if (level <= 0.001) return SILENT_DB;
    return std::max(SILENT_DB, static_cast<float>(20.0 * std::log10(level)));
}

// --- streams -------------------------------------------------------------------------------

eng::AudioStreamPtr AudioDirector::load_stream(const std::string& path, bool loop) {
    if (path.empty()) return nullptr;
    if (auto it = streams_.find(path); it != streams_.end()) {
        // The cached stream is shared, so a looping request turns the flag on for every holder; a
        // later non-looping request does not turn it off.
        if (loop) it->second->loop = true;
        return it->second;
    }
    std::string full = eng::files::data_path(path);
    // Each missing or broken file is reported once, not on every attempt.
    if (!eng::files::exists(full)) {
        if (warned_paths_.insert(path).second) eng::log_warning(eng::strformat("音频资源缺失：%s", path.c_str()));
        return nullptr;
    }
    auto stream = eng::load_audio_file(full);
    if (!stream) {
        if (warned_paths_.insert(path).second) eng::log_warning(eng::strformat("音频资源无法加载：%s", path.c_str()));
        return nullptr;
    }
    stream->loop = loop;
    streams_.emplace(path, stream);
    return stream;
}

const char* AudioDirector::track_file(std::string_view track) const {
    for (const auto& t : BGM_TRACKS)
        if (track == t.id) return t.file;
    return nullptr;
}

const char* AudioDirector::clip_file(std::string_view id) const {
    for (const auto& c : SFX_CLIPS)
        if (id == c.id) return c.file;
    return nullptr;
}

void AudioDirector::load_id(const std::string& id) {
    if (const char* f = track_file(id)) {
        load_stream(f, true);
    } else if (const SoundEvent* ev = manifest_.find(id)) {
        for (const auto& f : ev->files) load_stream(f, false);
    } else if (const char* c = clip_file(id)) {
        load_stream(c, false);
    }
}

// ids is taken by value because the coroutine has to keep it between frames. Without a tree there
// is no frame to wait for, and the loads run back to back.
eng::Task<void> AudioDirector::preload_clips(std::vector<std::string> ids) {
    for (const auto& id : ids) {
        load_id(id);
        if (eng::NodeTree* t = tree()) co_await t->next_frame();
    }
}

eng::Task<void> AudioDirector::preload_battle_sfx() { co_await preload_clips(manifest_.ids()); }

// --- sound effects -------------------------------------------------------------------------

const char* AudioDirector::bus_for(std::string_view id) {
    // The bus decides more than routing: Combat sounds are refused and ducked once a result shows,
    // and UI sounds are the ones reset_battle_audio leaves playing.
    if (starts_with(id, "ui_") || id == "build_place" || id == "repair_complete" || id == "core_upgrade") return "UI";
    if (id == "defeat" || id == "victory" || id == "hero_death") return "Stingers";
    return "Combat";
}

bool AudioDirector::play_sfx(std::string_view id, eng::ObjectId emitter) {
    if (!sound_enabled_) return false;
    const char* bus = bus_for(id);
    if (result_showing_ && std::string_view(bus) == "Combat") return false;
    const SoundEvent* ev = manifest_.find(id);
    const char* clip = ev ? nullptr : clip_file(id);
    if (!ev && !clip) return false;

    // Lower numbers matter more, and 0 is the critical class. A priority in the manifest wins over
    // these defaults.
    int64_t priority = ev && ev->priority ? *ev->priority : (id == "victory" || id == "boss_warning") ? 0 : 1;
    std::string key(id);
    if (ev && ev->emitter_scope && emitter != 0 && eng::is_alive(emitter)) key += ":" + std::to_string(emitter);
    // The longer gap applies: a cooldown of 80 ms with a merge of 50 ms refuses repeats for 80 ms.
    // A plain clip has interval 0 and is not throttled.
    const int64_t interval = ev ? std::max(ev->cooldown_ms, ev->merge_ms) : 0;
    const uint64_t now = eng::clock::ticks_msec();
    if (auto it = throttle_.find(key); it != throttle_.end() && static_cast<int64_t>(now - it->second) < interval)
        return false;

    // One pass counts the busy voices with this id, counts the busy ones with a priority above 0
    // (the non-critical ones, despite the name important), and notes the first free voice.
    int same = 0, important = 0, candidate = -1;
    for (int i = 0; i < SFX_PLAYER_COUNT; ++i) {
        const Voice& v = voices_[i];
        if (v.busy()) {
            same += v.id == id;
            important += v.priority > 0;
        } else if (candidate < 0) {
            candidate = i;
        }
    }
    if (same >= (ev ? ev->max_voices : 1)) return false;
    // With 16 voices and 2 reserved, a non-critical sound may not take a free voice once 14
    // non-critical ones are busy; it can still replace one below.
    if (priority > 0 && important >= SFX_PLAYER_COUNT - CRITICAL_RESERVED_VOICES) candidate = -1;
    if (candidate < 0) {
        for (int i = 0; i < SFX_PLAYER_COUNT; ++i) {
            const Voice& v = voices_[i];
            // Only a voice with a strictly higher number can be replaced, and the oldest of those
            // goes. A priority 1 sound may displace a 2 or a 3 but not another 1.
            if (!v.busy() || v.priority <= priority) continue;
            if (candidate < 0 || v.start_ms < voices_[candidate].start_ms) candidate = i;
        }
        if (candidate < 0) return false;
    }

    size_t variant = 0;
    std::string file;
    if (ev) {
        size_t n = ev->files.size();
        if (n > 1) {
            auto last = last_variant_.find(id);
            if (last != last_variant_.end() && last->second < n) {
                // Draws from one fewer than n and steps over the last variant, so a file does not
                // repeat at once. With three files and 1 played last, a draw of 0 stays 0 and a
                // draw of 1 becomes 2.
                size_t r = rng_.index(n - 1);
                variant = r >= last->second ? r + 1 : r;
            } else {
                variant = rng_.index(n);
            }
        }
        file = ev->files[variant];
    } else {
        file = clip;
    }
    // Loaded before the voice is touched, so a missing file does not cut off the sound that was to
    // be replaced.
    eng::AudioStreamPtr stream = load_stream(file, false);
    if (!stream) return false;

    Voice& v = voices_[candidate];
    // The stop comes before the new id is written, so an id cleared while stopping is the old one.
    v.player->stop();
    v.player->set_stream(stream);
    v.player->set_bus(bus);
    v.player->set_volume_db(level_to_db(sound_volume_));
    bool steady = priority == 0 || id == "wave_start" || id == "core_upgrade";
    v.player->set_playback_rate(steady ? 1.0f : static_cast<float>(rng_.randf_range(0.97, 1.03)));
    v.id = std::string(id);
    v.priority = priority;
    v.start_ms = now;
    v.bus = bus;
    v.file = file;
    v.player->play();
    throttle_[key] = now;
    last_variant_[std::string(id)] = variant;
    return true;
}

void AudioDirector::stop_voice(Voice& v) {
    v.player->stop();
    v.id.clear();
}

void AudioDirector::stop_sfx(std::string_view id) {
    for (auto& v : voices_)
        if (v.id == id) stop_voice(v);
}

// --- music ---------------------------------------------------------------------------------

void AudioDirector::apply_music_volume(int index) {
    // The preference is multiplied by the fade level, so a volume change during a fade keeps its
    // progress: 0.8 at half fade gives 0.4, about -8 dB.
    MusicPlayer& m = music_[index];
    m.player->set_volume_db(level_to_db(music_volume_ * clamp_level(m.fade_level)));
}

void AudioDirector::fade_music(int index, double target, double duration, bool stop_at_zero) {
    MusicPlayer& m = music_[index];
    m.fade.running = false;
    // A player that is not playing has nothing to fade, so its level jumps to the target. The
    // negated test sends a NaN duration this way too.
    if (!(duration > 0.0) || !m.player->is_playing()) {
        m.fade_level = target;
        apply_music_volume(index);
        if (stop_at_zero && target <= 0.0) m.player->stop();
        return;
    }
    // Starting from the current level avoids a jump when one fade interrupts another: a fade-in
    // cut short at 0.6 fades out from 0.6.
    m.fade = Fade{true, m.fade_level, target, duration, 0.0, stop_at_zero};
}

// Player 1 is next when player 0 is active, otherwise player 0, which also covers -1. If the file
// cannot be loaded, the return comes before any change and the music already playing goes on.
void AudioDirector::start_track(const std::string& track, double fade) {
    const char* file = track_file(track);
    eng::AudioStreamPtr stream = file ? load_stream(file, true) : nullptr;
    if (!stream) return;
    int next = active_music_ == 0 ? 1 : 0;
    fade_music(1 - next, 0.0, fade, true);
    MusicPlayer& m = music_[next];
    m.fade.running = false;
    m.fade_level = 0.0;
    apply_music_volume(next);
    m.player->set_stream(stream);
    // play() has to come before the fade, because fade_music would jump to full level on a player
    // that is not playing.
    m.player->play();
    fade_music(next, 1.0, fade, false);
    active_music_ = next;
}

void AudioDirector::play_bgm(std::string_view track, double fade) {
    if (!track_file(track) || track == current_track_) return;
    current_track_ = std::string(track);
    if (music_enabled_) start_track(current_track_, fade);
}

// Forgetting the track keeps a later music switch from bringing it back and lets play_bgm accept
// the same id again.
void AudioDirector::stop_bgm(double fade) {
    current_track_.clear();
    for (int i = 0; i < 2; ++i) fade_music(i, 0.0, fade, true);
    active_music_ = -1;
}

void AudioDirector::advance_fades(double dt) {
    for (int i = 0; i < 2; ++i) {
        MusicPlayer& m = music_[i];
        if (!m.fade.running) continue;
        m.fade.elapsed += dt;
        // Linear progress: 0.3 s into a 1.2 s fade from 0 to 1 gives a level of 0.25. fade_music
        // starts fades only with a positive duration, so the divisor is not zero.
        double t = std::min(1.0, m.fade.elapsed / m.fade.duration);
        m.fade_level = m.fade.from + (m.fade.to - m.fade.from) * t;
        apply_music_volume(i);
        if (t >= 1.0) {
            m.fade.running = false;
            if (m.fade.stop_at_end && m.fade.to <= 0.0) m.player->stop();
        }
    }
}

// --- battle audio --------------------------------------------------------------------------

void AudioDirector::reset_battle_audio(bool battle) {
    battle_active_ = battle;
    result_showing_ = false;
    clear_alarm();
    throttle_.clear();
    for (auto& v : voices_)
        if (v.bus != "UI") stop_voice(v);
    duck_running_ = false;
    // The duck leaves the bus at -18 dB, so its level has to be restored for the next battle.
    mixer_.set_bus_volume_db(mixer_.find_bus("Combat"), 0.0f);
}

// Repeated calls do nothing until reset_battle_audio clears the flag. The closing sound gets past
// the Combat refusal because bus_for puts both ids on Stingers.
void AudioDirector::finish_battle_audio(bool victory) {
    if (result_showing_) return;
    battle_active_ = false;
    result_showing_ = true;
    clear_alarm();
    duck_running_ = true;
    duck_elapsed_ = 0.0;
    mixer_.set_bus_volume_db(mixer_.find_bus("Combat"), 0.0f);
    play_sfx(victory ? "victory" : "defeat");
}

// Two thresholds keep the alarm from flickering. With a maximum of 1000 it arms at 250, stays
// armed at 300 and clears at 350; falling to 300 does not arm it yet.
void AudioDirector::update_castle_health(double current, double maximum) {
    if (!battle_active_ || result_showing_ || current <= 0.0 || maximum <= 0.0) {
        clear_alarm();
        return;
    }
    double ratio = current / maximum;
    if (ratio >= 0.35) {
        clear_alarm();
    } else if (ratio <= 0.25 && !alarm_armed_) {
        alarm_armed_ = true;
        alarm_countdown_ = ALARM_REPEAT;
        // The first alarm is deferred, so play_alarm tests the state again: it may have been
        // cleared before the call runs.
        defer([this] { play_alarm(); });
    }
}

void AudioDirector::play_alarm() {
    if (alarm_armed_ && battle_active_ && !result_showing_) play_sfx("castle_critical");
}

void AudioDirector::clear_alarm() {
    alarm_armed_ = false;
    alarm_countdown_ = 0.0;
    // Without this, an alarm that arms again soon could be held back by the throttle of the
    // earlier one.
    throttle_.erase("castle_critical");
    stop_sfx("castle_critical");
}

void AudioDirector::reset_hero_audio() {
    stop_sfx("hero_death");
    throttle_.erase("hero_death");
}

// --- frame ---------------------------------------------------------------------------------

void AudioDirector::on_frame(double dt) {
    mixer_.update(dt);
    advance_fades(dt);
    if (duck_running_) {
        duck_elapsed_ += dt;
        double t = std::min(1.0, duck_elapsed_ / COMBAT_DUCK_SECONDS);
        // Falls linearly from 0 to -18 dB over 0.18 s, so -9 dB at 0.09 s. Combat voices are
        // stopped only at the end, which softens the cut.
        mixer_.set_bus_volume_db(mixer_.find_bus("Combat"), static_cast<float>(COMBAT_DUCK_DB * t));
        if (t >= 1.0) {
            duck_running_ = false;
            for (auto& v : voices_)
                if (v.bus == "Combat") stop_voice(v);
        }
    }
    // This node ticks during a pause as well, so the pause is tested here; an alarm due in 4 s is
    // still due in 4 s afterwards.
    if (alarm_armed_ && battle_active_ && !result_showing_ && !(tree() && tree()->paused())) {
        alarm_countdown_ -= dt;
        if (alarm_countdown_ <= 0.0) {
            alarm_countdown_ = ALARM_REPEAT;
            play_alarm();
        }
    }
    if (save_pending_) {
        save_countdown_ -= dt;
        if (save_countdown_ <= 0.0) write_preferences();
    }
}

// --- inspection ----------------------------------------------------------------------------

AudioDirector::VoiceInfo AudioDirector::voice_info(int index) const {
    if (index < 0 || index >= SFX_PLAYER_COUNT) return {};
    const Voice& v = voices_[index];
    return {v.id, v.priority, v.start_ms, v.bus, v.player->is_playing(), v.player->volume_db(), v.player->playback_rate(), v.file};
}

float AudioDirector::music_player_db(int index) const {
    return index >= 0 && index < 2 ? music_[index].player->volume_db() : SILENT_DB;
}

double AudioDirector::music_fade_level(int index) const { return index >= 0 && index < 2 ? music_[index].fade_level : 0.0; }

bool AudioDirector::music_player_playing(int index) const {
    return index >= 0 && index < 2 && music_[index].player->is_playing();
}

}  // namespace varnhold
