/*
 * Loads settings from JSON and answers typed lookups by name. Loading fills values_ with the base
 * settings and then lays matching platform blocks over them, while launch overrides live in a
 * separate map that find checks first. The getters go through find and fall back to the caller's
 * default.
 */
#include "engine/core/project_config.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/log.h"
#include "engine/core/os.h"

namespace eng {

bool ProjectConfig::load_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        log_warning("config: project file not found: " + path);
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    return load_text(ss.str());
}

bool ProjectConfig::load_text(const std::string& text) {
    // With exceptions turned off, bad JSON comes back as a discarded value. The early return
    // leaves previously loaded values in place.
    auto j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        log_warning("config: project file is not a JSON object; using defaults");
        return false;
    }
    values_.clear();
    auto apply = [this](const nlohmann::json& block) {
        if (!block.is_object()) return;
        for (auto it = block.begin(); it != block.end(); ++it) values_[it.key()] = Value::from_json(it.value());
    };
    if (j.contains("settings")) apply(j["settings"]);
    // Must follow the base settings, since later writes replace earlier ones. Blocks run in sorted
    // key order, so on Linux a name set under both "linux" and "pc" takes the "pc" value.
    if (j.contains("overrides") && j["overrides"].is_object()) {
        for (auto it = j["overrides"].begin(); it != j["overrides"].end(); ++it)
            if (os::has_feature(it.key())) apply(it.value());
    }
    return true;
}

// Unlike a reload, this also drops the launch overrides.
void ProjectConfig::clear() {
    values_.clear();
    overrides_.clear();
}

// The pointer refers into the maps and is invalid once its entry is removed.
const Value* ProjectConfig::find(const std::string& name) const {
    if (auto it = overrides_.find(name); it != overrides_.end()) return &it->second;
    if (auto it = values_.find(name); it != values_.end()) return &it->second;
    return nullptr;
}

bool ProjectConfig::has(const std::string& name) const { return find(name) != nullptr; }

Value ProjectConfig::get(const std::string& name, const Value& def) const {
    const Value* v = find(name);
    return v ? *v : def;
}

bool ProjectConfig::get_bool(const std::string& name, bool def) const {
    const Value* v = find(name);
    return v ? v->as_bool(def) : def;
}

int64_t ProjectConfig::get_int(const std::string& name, int64_t def) const {
    const Value* v = find(name);
    return v ? v->as_int(def) : def;
}

double ProjectConfig::get_float(const std::string& name, double def) const {
    const Value* v = find(name);
    return v ? v->as_float(def) : def;
}

std::string ProjectConfig::get_string(const std::string& name, const std::string& def) const {
    const Value* v = find(name);
    // Other kinds are not converted to text; they give the default.
    return v && v->is_string() ? v->as_string() : def;
}

Value ProjectConfig::parse_override_value(const std::string& text) {
    auto j = nlohmann::json::parse(text, nullptr, false);
    // abc is not JSON and stays text, while 12 parses as a number and "12" in quotes as a string.
    if (j.is_discarded()) return Value(text);
    return Value::from_json(j);
}

}  // namespace eng
