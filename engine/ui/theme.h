#pragma once
// A theme: default font and size plus colours, constants, font sizes, fonts
// and styles by widget type and item name ("Button", "hover").
#include "engine/text/font.h"
#include "engine/ui/style.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace eng {

class Theme {
public:
    std::shared_ptr<Font> default_font;  // null: the engine's default
    int default_font_size = 0;           // 0: the engine's default

    void set_color(const std::string& type, const std::string& name, Color c) { colors_[{type, name}] = c; ++edits_; }
    void set_constant(const std::string& type, const std::string& name, float v) { constants_[{type, name}] = v; ++edits_; }
    void set_font_size(const std::string& type, const std::string& name, int v) { font_sizes_[{type, name}] = v; ++edits_; }
    void set_font(const std::string& type, const std::string& name, std::shared_ptr<Font> f) { fonts_[{type, name}] = std::move(f); ++edits_; }
    void set_style(const std::string& type, const std::string& name, std::shared_ptr<Style> s) { styles_[{type, name}] = std::move(s); ++edits_; }
    // Counts the edits of every theme, so a widget may keep what it looked up until the next one.
    static uint64_t edit_count() { return edits_; }

    std::optional<Color> color(std::string_view type, std::string_view name) const;
    std::optional<float> constant(std::string_view type, std::string_view name) const;
    std::optional<int> font_size(std::string_view type, std::string_view name) const;
    std::shared_ptr<Font> font(std::string_view type, std::string_view name) const;
    std::shared_ptr<Style> style(std::string_view type, std::string_view name) const;
    bool has_style(std::string_view type, std::string_view name) const { return styles_.count(View{type, name}) > 0; }

    // The look every widget falls back to.
    static const Theme& fallback();
    // Font of the game (with the system font standing in when it is missing).
    static const std::shared_ptr<Font>& fallback_font();
    // The packaged font file the game ships; set before the first text is laid out.
    static void set_fallback_font_path(std::string path);

private:
    using Key = std::pair<std::string, std::string>;
    using View = std::pair<std::string_view, std::string_view>;
    // Looked up by views, so a lookup copies no strings.
    struct Less {
        using is_transparent = void;
        template <class A, class B>
        bool operator()(const A& a, const B& b) const {
            return View(a.first, a.second) < View(b.first, b.second);
        }
    };
    template <class V>
    using Table = std::map<Key, V, Less>;
    Table<Color> colors_;
    Table<float> constants_;
    Table<int> font_sizes_;
    Table<std::shared_ptr<Font>> fonts_;
    Table<std::shared_ptr<Style>> styles_;
    inline static uint64_t edits_ = 0;
};

}  // namespace eng
