/*
 * Turns the sound manifest JSON into a map of events, which the game looks up by id. load_packaged
 * reads the file and hands it to parse, which empties the map, then checks and stores events one
 * by one. A faulty event is skipped while the others stay; only a wrong outer shape fails the
 * whole document.
 */
#include "game/services/sound_manifest.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/io/files.h"

namespace varnhold {

namespace {

// Whole numbers with fractions cut off; anything else keeps the default.
int64_t whole_number(const nlohmann::json& obj, const char* key, int64_t def) {
    // Example: 2.9 gives 2, -2.9 gives -2, and the string "3" gives def. The clamp to 1e15 keeps
    // the cast within int64_t, since casting a double that does not fit is undefined.
    auto it = obj.find(key);
    if (it == obj.end() || !it->is_number()) return def;
    double v = it->get<double>();
    if (!std::isfinite(v)) return def;
    return static_cast<int64_t>(std::trunc(std::clamp(v, -1e15, 1e15)));
}

bool ends_with(const std::string& s, std::string_view tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

// The test is plain text matching: ".." is refused anywhere, even inside a file name, and ".WAV"
// in capitals does not pass.
bool SoundManifest::is_allowed_file(const std::string& path) {
    return path.rfind("assets/audio/", 0) == 0 && path.find("..") == std::string::npos && ends_with(path, ".wav");
}

bool SoundManifest::parse(const nlohmann::json& doc) {
    events_.clear();
    if (!doc.is_object()) return false;
    auto events = doc.find("events");
    if (events == doc.end() || !events->is_object()) return false;
    for (const auto& [id, value] : events->items()) {
        if (!value.is_object()) continue;
        auto files = value.find("files");
        if (files == value.end() || !files->is_array() || files->empty()) continue;
        SoundEvent ev;
        bool good = true;
        for (const auto& f : *files) {
            // One refused path drops the whole event, not just that variant, so a stored event has
            // at least one file and only allowed ones.
            if (!f.is_string() || !is_allowed_file(f.get<std::string>())) {
                good = false;
                break;
            }
            ev.files.push_back(f.get<std::string>());
        }
        if (!good) continue;
        // Nothing ranks above critical (0): a negative number would let a sound evict the alarm.
        if (value.contains("priority") && value["priority"].is_number())
            ev.priority = std::max<int64_t>(0, whole_number(value, "priority", 1));
        ev.cooldown_ms = whole_number(value, "cooldown_ms", 0);
        ev.merge_ms = whole_number(value, "merge_ms", 0);
        auto scope = value.find("cooldown_scope");
        // Only the exact string "emitter" turns this on; a missing key or another value leaves it
        // off.
        ev.emitter_scope = scope != value.end() && scope->is_string() && scope->get<std::string>() == "emitter";
        ev.max_voices = whole_number(value, "max_voices", 1);
        events_.emplace(id, std::move(ev));
    }
    return true;
}

bool SoundManifest::load_packaged() {
    auto text = eng::files::read_text(eng::files::data_path(PATH));
    auto doc = text ? eng::files::parse_json(*text) : std::nullopt;
    if (!doc || !parse(*doc)) {
        // parse does not run when the file is missing or is not JSON, so events from an earlier
        // load are cleared here.
        events_.clear();
        eng::log_error("音效配置无法读取");
        return false;
    }
    return true;
}

// The pointer aims into the map: parse, load_packaged and clear make it invalid, so look the id up
// again after a reload.
const SoundEvent* SoundManifest::find(std::string_view id) const {
    auto it = events_.find(id);
    return it == events_.end() ? nullptr : &it->second;
}

// Ids come out in sorted order, because the map is ordered by key.
std::vector<std::string> SoundManifest::ids() const {
    std::vector<std::string> out;
    for (const auto& [id, ev] : events_) out.push_back(id);
    return out;
}

}  // namespace varnhold
