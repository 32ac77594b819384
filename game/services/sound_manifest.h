#pragma once
// The packaged sound manifest: per sound id, its file variants and the rules that limit it.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace varnhold {

struct SoundEvent {
    std::vector<std::string> files;
    std::optional<int64_t> priority;  // absent: the id's default priority
    int64_t cooldown_ms = 0;
    int64_t merge_ms = 0;
    bool emitter_scope = false;  // the throttle key includes the playing object
    int64_t max_voices = 1;
};

class SoundManifest {
public:
    static constexpr const char* PATH = "assets/audio/sound_manifest.json";

    // False when the document is not {"events": {...}}: no events are kept then.
    bool parse(const nlohmann::json& doc);
    // Reads the packaged file; logs "音效配置无法读取" when it is missing or malformed.
    bool load_packaged();
    void clear() { events_.clear(); }

    const SoundEvent* find(std::string_view id) const;
    std::vector<std::string> ids() const;
    bool empty() const { return events_.empty(); }

    // A variant path must stay inside the packaged audio folder and be a WAV file.
    static bool is_allowed_file(const std::string& path);

private:
    std::map<std::string, SoundEvent, std::less<>> events_;
};

}  // namespace varnhold
