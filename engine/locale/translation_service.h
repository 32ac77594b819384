#pragma once
// Translations by locale: catalogues of source text -> translated text, loaded from
// <root>/<language>/*.json (each file a flat JSON object; several files per language are merged,
// so every game area keeps its own). A lookup that misses gives the source text back.
#include "engine/core/system.h"
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/value.h"

namespace eng {

class TranslationService {
public:
    // Loads every language folder under `root`; returns the number of entries read.
    size_t load_folder(const std::string& root);
    // One catalogue file for `language`; false (and one log line) when it is unusable.
    bool load_file(const std::string& language, const std::string& path);
    bool load_text(const std::string& language, std::string_view json_text, std::string_view origin = "text");
    void add(const std::string& language, std::string source, std::string text);
    void clear();

    // "zh_CN", "en", "en_US"...: an exact catalogue first, then the one of the language part.
    void set_locale(const std::string& locale);
    const std::string& locale() const { return locale_; }

    std::string translate(std::string_view source) const;
    // Translates the format, then fills %d %s %.0f %.1f %.2f %% from `values`.
    std::string translate_format(std::string_view fmt, const std::vector<Value>& values) const;

    bool has_entry(const std::string& language, std::string_view source) const;
    std::vector<std::string> languages() const;

    // Makes this service the one behind eng::tr() and keeps eng::current_locale() in step.
    void install();


private:
    using Catalogue = std::map<std::string, std::string, std::less<>>;
    const Catalogue* active_ = nullptr;
    const Catalogue* fallback_ = nullptr;
    std::map<std::string, Catalogue> catalogues_;
    std::string locale_ = "zh_CN";
    void refresh_active();
};

}  // namespace eng
