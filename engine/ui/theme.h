#pragma once
// A theme: default font and size plus colours, constants, font sizes, fonts
// and styles by widget type and item name ("Button", "hover").
#include "engine/text/font.h"
#include "engine/ui/style.h"

#include <map>
#include <memory>
#include <optional>
#include <string>

namespace eng {

class Theme {
public:
    std::shared_ptr<Font> default_font;  // null: the engine's default
    int default_font_size = 0;           // 0: the engine's default

    void set_color(const std::string& type, const std::string& name, Color c) { colors_[{type, name}] = c; }
    void set_constant(const std::string& type, const std::string& name, float v) { constants_[{type, name}] = v; }
    void set_font_size(const std::string& type, const std::string& name, int v) { font_sizes_[{type, name}] = v; }
    void set_font(const std::string& type, const std::string& name, std::shared_ptr<Font> f) { fonts_[{type, name}] = std::move(f); }
    void set_style(const std::string& type, const std::string& name, std::shared_ptr<Style> s) { styles_[{type, name}] = std::move(s); }

    std::optional<Color> color(const std::string& type, const std::string& name) const;
    std::optional<float> constant(const std::string& type, const std::string& name) const;
    std::optional<int> font_size(const std::string& type, const std::string& name) const;
    std::shared_ptr<Font> font(const std::string& type, const std::string& name) const;
    std::shared_ptr<Style> style(const std::string& type, const std::string& name) const;
    bool has_style(const std::string& type, const std::string& name) const { return styles_.count({type, name}) > 0; }

    // The look every widget falls back to.
    static const Theme& fallback();
    // Font of the game (with the system font standing in when it is missing).
    static const std::shared_ptr<Font>& fallback_font();

private:
    using Key = std::pair<std::string, std::string>;
    std::map<Key, Color> colors_;
    std::map<Key, float> constants_;
    std::map<Key, int> font_sizes_;
    std::map<Key, std::shared_ptr<Font>> fonts_;
    std::map<Key, std::shared_ptr<Style>> styles_;
};

}  // namespace eng
