#pragma once
// The player's frame-rate cap (60 or 30), applied to the platform and kept in its own file.
// Runs as the node "DisplaySettings" under the scene root.
#include <array>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/scene/node.h"

namespace varnhold {

class DisplaySettings : public eng::Node {
public:
    static constexpr const char* NODE_NAME = "DisplaySettings";
    static constexpr std::array<int, 2> FRAME_RATES{60, 30};
    static constexpr int DEFAULT_FRAME_RATE = 60;
    static constexpr const char* FILE_NAME = "varnhold_display.json";

    DisplaySettings();

    int frame_rate() const { return frame_rate_; }
    void set_frame_rate(int fps);
    void apply();

    // The cap stored in a file's text (60 for anything unusable).
    static int parse_frame_rate(const std::string& text);

protected:
    void on_ready() override;

private:
    static int frame_rate_in(const nlohmann::json& doc);
    void write_file();
    int frame_rate_ = DEFAULT_FRAME_RATE;
};

}  // namespace varnhold
