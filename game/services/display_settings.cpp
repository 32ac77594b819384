/*
 * Loads the stored frame-rate cap when the node becomes ready, hands it to the platform, and
 * writes the file again when set_frame_rate() receives a different one. The start-up read and
 * parse_frame_rate() both go through frame_rate_in(), so one rule decides which stored values
 * count.
 */
#include "game/services/display_settings.h"

#include <algorithm>

#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/core/os.h"
#include "engine/io/files.h"

namespace varnhold {

namespace {

bool is_frame_rate(int v) {
    return std::find(DisplaySettings::FRAME_RATES.begin(), DisplaySettings::FRAME_RATES.end(), v) !=
           DisplaySettings::FRAME_RATES.end();
}

}  // namespace

DisplaySettings::DisplaySettings() : eng::Node(NODE_NAME) {}

void DisplaySettings::on_ready() {
    if (auto text = eng::files::read_text(eng::files::user_path(FILE_NAME))) {
        auto doc = eng::files::parse_json(*text);
        const bool usable = doc && doc->is_object();
        if (!usable) eng::log_warning("Display preference unreadable, 60 frames a second kept");
        frame_rate_ = usable ? frame_rate_in(*doc) : DEFAULT_FRAME_RATE;
    }
    // Runs without a file too, so the default cap still reaches the platform.
    apply();
}

int DisplaySettings::parse_frame_rate(const std::string& text) {
    auto doc = eng::files::parse_json(text);
    return doc && doc->is_object() ? frame_rate_in(*doc) : DEFAULT_FRAME_RATE;
}

int DisplaySettings::frame_rate_in(const nlohmann::json& doc) {
    auto it = doc.find("frame_rate");
    // Only a number with no fraction counts: 30.0 is 30, 30.5 and "30" are not.
    if (it == doc.end() || !it->is_number()) return DEFAULT_FRAME_RATE;
    // Read as a double: as an int, 30.5 would be cut to 30 and pass.
    double v = it->get<double>();
    for (int fps : FRAME_RATES)
        if (v == fps) return fps;
    return DEFAULT_FRAME_RATE;
}

void DisplaySettings::set_frame_rate(int fps) {
    // An unlisted rate such as 45 is ignored, and repeating the current one costs no disk write.
    if (!is_frame_rate(fps) || fps == frame_rate_) return;
    frame_rate_ = fps;
    apply();
    write_file();
}

void DisplaySettings::apply() { eng::os::set_max_fps(frame_rate_); }

void DisplaySettings::write_file() {
    std::string error;
    nlohmann::json doc = {{"frame_rate", frame_rate_}};
    // A failed write is only logged; the new cap still holds for this run.
    if (!eng::files::atomic_write_text(eng::files::user_path(FILE_NAME), eng::files::to_json_text(doc), &error))
        eng::log_warning(eng::strformat("无法保存显示设置：%s", error.c_str()));
}

}  // namespace varnhold
