/*
 * Supplies configuration values from built-in defaults, then from the answer cached by an earlier
 * run, then from a fresh answer by the service. When the node is ready it reads the cache at once
 * and defers the request; the frame callback polls that request, and its completion signal
 * delivers the answer. Cache and answer both pass through taken_keys(), so unknown keys and
 * wrongly typed values from either are dropped.
 */
#include "game/services/remote_config.h"

#include <cmath>
#include <cstdlib>
#include <random>

#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/core/project_config.h"
#include "engine/io/files.h"
#include "engine/io/random_bytes.h"

namespace varnhold {

namespace {

std::string trim(std::string_view s) {
    const char* ws = " \t\r\n\v\f";
    size_t a = s.find_first_not_of(ws);
    // Text of whitespace alone ends here; substr() would throw on a start of npos.
    if (a == std::string_view::npos) return {};
    size_t b = s.find_last_not_of(ws);
    return std::string(s.substr(a, b - a + 1));
}

// "schema" read as a whole number: numbers lose their fraction; texts are read as numbers.
std::optional<int64_t> whole_number(const nlohmann::json& v) {
    double d;
    if (v.is_number()) {
        d = v.get<double>();
    } else if (v.is_string()) {
        std::string s = trim(v.get<std::string>());
        // strtod() reads nothing from an empty text and leaves `end` at its start, which the check
        // below would accept as a 0.
        if (s.empty()) return std::nullopt;
        char* end = nullptr;
        d = std::strtod(s.c_str(), &end);
        // The whole text must be a number: "1.9" is read, "1x" is refused.
        if (end != s.c_str() + s.size()) return std::nullopt;
    } else {
        return std::nullopt;
    }
    // strtod() also accepts "inf" and "nan", and casting those or a value beyond int64_t is
    // undefined, so the range is checked before the cast.
    if (!std::isfinite(d) || std::fabs(d) > 1e15) return std::nullopt;
    return static_cast<int64_t>(std::trunc(d));
}

}  // namespace

const RemoteConfig::Values& RemoteConfig::defaults() {
    static const Values d{{"test_mode", eng::Value(false)}};
    return d;
}

RemoteConfig::RemoteConfig() : eng::Node(NODE_NAME), values_(defaults()) {
    request_.completed.connect([this](const eng::HttpResult& r) { on_answer(r); });
}

void RemoteConfig::on_ready() {
    read_cache();
    set_frame_enabled(true);
    // The cached values are in force before the request starts, so on_answer() compares the new
    // answer with them.
    defer([this] { refresh(); });
}

void RemoteConfig::on_frame(double) { request_.poll(); }

eng::Value RemoteConfig::get_value(const std::string& key) const {
    if (auto it = values_.find(key); it != values_.end()) return it->second;
    if (auto it = defaults().find(key); it != defaults().end()) return it->second;
    return {};
}

// --- install id ----------------------------------------------------------------------------

std::string RemoteConfig::install_id_from_bytes(const std::vector<uint8_t>& bytes) {
    std::string id;
    for (int g = 0; g < 3; ++g) {
        if (g > 0) id += '-';
        for (int i = 0; i < 4; ++i) {
            size_t k = static_cast<size_t>(4 * g + i);
            // The low five bits pick one of the 32 letters: byte 42 gives 42 & 31 = 10, which is
            // 'A'. Bytes missing from a short input count as 0.
            id += ALPHABET[(k < bytes.size() ? bytes[k] : 0) & 31];
        }
    }
    return id;
}

bool RemoteConfig::is_valid_install_id(std::string_view text) {
    // Three groups of four letters and two dashes, at positions 4 and 9, make 14. Lower-case
    // letters are refused.
    if (text.size() != 14) return false;
    std::string_view alphabet(ALPHABET);
    for (size_t i = 0; i < text.size(); ++i) {
        if (i == 4 || i == 9) {
            if (text[i] != '-') return false;
        } else if (alphabet.find(text[i]) == std::string_view::npos) {
            return false;
        }
    }
    return true;
}

const std::string& RemoteConfig::install_id() {
    if (!install_id_.empty()) return install_id_;
    const std::string path = eng::files::user_path(ID_FILE);
    if (auto text = eng::files::read_text(path)) {
        std::string stored = trim(*text);
        // A stored text that fails the check falls through and is overwritten by a new id.
        if (is_valid_install_id(stored)) return install_id_ = stored;
    }
    auto bytes = eng::secure_random_bytes(12);
    if (!bytes) {
        // The kernel source failed: the platform's own random device still beats a fixed id.
        std::random_device rd;
        bytes.emplace();
        for (int i = 0; i < 12; ++i) bytes->push_back(static_cast<uint8_t>(rd()));
    }
    install_id_ = install_id_from_bytes(*bytes);
    eng::files::atomic_write_text(path, install_id_);  // a failed write: a new id next start
    return install_id_;
}

// --- answers and cache ---------------------------------------------------------------------

std::optional<nlohmann::json> RemoteConfig::taken_keys(const nlohmann::json& config) {
    if (!config.is_object()) return std::nullopt;
    nlohmann::json taken = nlohmann::json::object();
    auto it = config.find("test_mode");
    // A value of another type is left out, yet the result is still an object, so the answer counts
    // as valid.
    if (it != config.end() && it->is_boolean()) taken["test_mode"] = it->get<bool>();
    return taken;
}

std::optional<nlohmann::json> RemoteConfig::parse_answer(std::string_view body) {
    auto doc = eng::files::parse_json(std::string(body));
    if (!doc || !doc->is_object()) return std::nullopt;
    auto schema = doc->find("schema");
    // An unreadable schema gives an empty optional, which also differs from 1 and is refused. 1,
    // "1" and 1.9 all pass.
    if (schema == doc->end() || whole_number(*schema) != CONFIG_SCHEMA) return std::nullopt;
    auto config = doc->find("config");
    if (config == doc->end()) return std::nullopt;
    return taken_keys(*config);
}

RemoteConfig::Values RemoteConfig::overlay(const nlohmann::json& taken) {
    // Starts from the defaults, not from the values in force, so a key missing from a new answer
    // returns to its default.
    Values v = defaults();
    for (const auto& [key, value] : taken.items()) v[key] = eng::Value::from_json(value);
    return v;
}

void RemoteConfig::read_cache() {
    auto text = eng::files::read_text(eng::files::user_path(CACHE_FILE));
    if (!text) return;
    auto doc = eng::files::parse_json(*text);
    // The cache file holds the bare taken keys without a schema around them, so parse_answer()
    // would refuse it.
    auto taken = doc ? taken_keys(*doc) : std::nullopt;
    if (!taken) return;
    values_ = overlay(*taken);
}

void RemoteConfig::refresh() {
    std::string base = eng::system<eng::ProjectConfig>().get_string(BASE_URL_SETTING, DEFAULT_BASE_URL);
    // Tested before install_id() is called, so an empty base address creates no id here.
    if (base.empty() || request_.busy()) return;
    std::string url = eng::strformat("%s/config/%s", base.c_str(), install_id().c_str());
    request_.get(url, CONFIG_TIMEOUT, MAX_ANSWER_BYTES);  // a request that cannot start is dropped
}

void RemoteConfig::on_answer(const eng::HttpResult& result) {
    // On a failed request or an unusable body, both the cache and the values in force stay as they
    // were.
    if (!result.ok() || result.status != 200) return;
    auto taken = parse_answer(result.body);
    if (!taken) return;
    eng::files::atomic_write_text(eng::files::user_path(CACHE_FILE), eng::files::to_json_text(*taken));
    Values next = overlay(*taken);
    bool differs = next != values_;
    values_ = std::move(next);
    // Emitted after the new values are in place, so listeners read those, and only when something
    // differs from before.
    if (differs) changed.emit();
}

}  // namespace varnhold
