/*
 * Keeps one catalogue per language in memory and answers lookups from at most two of them.
 * Loading, adding, clearing and changing the locale end in refresh_active, which points active_
 * and fallback_ at the catalogues for the current locale; translate reads just those two pointers.
 * A change that adds or drops a language must be followed by that call, or lookups would use stale
 * pointers.
 */
#include "engine/locale/translation_service.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/core/translate.h"

namespace eng {

namespace fs = std::filesystem;

// The result is how much the catalogues grew, so an entry that replaces an earlier one does not
// count: 10 before and 12 after gives 2.
size_t TranslationService::load_folder(const std::string& root) {
    size_t before = 0;
    for (const auto& [lang, cat] : catalogues_) before += cat.size();
    std::error_code ec;
    if (!fs::is_directory(root, ec)) return 0;
    std::vector<fs::path> langs;
    for (const auto& e : fs::directory_iterator(root, ec))
        if (e.is_directory(ec)) langs.push_back(e.path());
    std::sort(langs.begin(), langs.end());
    for (const auto& dir : langs) {
        std::vector<fs::path> files;
        for (const auto& e : fs::directory_iterator(dir, ec))
            if (e.is_regular_file(ec) && e.path().extension() == ".json") files.push_back(e.path());
        // Folder listings come in no fixed order. Sorting settles which file wins when two define
        // the same source text: the later name.
        std::sort(files.begin(), files.end());
        for (const auto& f : files) load_file(dir.filename().string(), f.string());
    }
    size_t after = 0;
    for (const auto& [lang, cat] : catalogues_) after += cat.size();
    return after - before;
}

bool TranslationService::load_file(const std::string& language, const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        log_warning("Translation file cannot be opened: " + path);
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return load_text(language, text.str(), path);
}

bool TranslationService::load_text(const std::string& language, std::string_view json_text, std::string_view origin) {
    nlohmann::json doc = nlohmann::json::parse(json_text.begin(), json_text.end(), nullptr, false);
    // Malformed text is caught here too, as the parser returns a discarded value instead of
    // throwing.
    if (!doc.is_object()) {
        log_warning("Translation file is not a JSON object: " + std::string(origin));
        return false;
    }
    size_t skipped = 0;
    Catalogue& cat = catalogues_[language];
    for (const auto& [source, value] : doc.items()) {
        if (value.is_string() && !source.empty())
            cat[source] = value.get<std::string>();
        else
            ++skipped;
    }
    if (skipped > 0)
        log_warning(strformat("Translation file %.*s: %zu entries are not text and were skipped",
                              static_cast<int>(origin.size()), origin.data(), skipped));
    refresh_active();
    return true;
}

void TranslationService::add(const std::string& language, std::string source, std::string text) {
    catalogues_[language][std::move(source)] = std::move(text);
    refresh_active();
}

void TranslationService::clear() {
    catalogues_.clear();
    refresh_active();
}

void TranslationService::set_locale(const std::string& locale) {
    locale_ = locale;
    refresh_active();
    // Another instance may hold its own locale without changing the program's.
    if (this == &system<TranslationService>()) set_current_locale(locale_);
}

void TranslationService::refresh_active() {
    auto find = [this](const std::string& name) -> const Catalogue* {
        auto it = catalogues_.find(name);
        return it == catalogues_.end() ? nullptr : &it->second;
    };
    active_ = find(locale_);
    // "zh_CN" is cut to "zh"; "en" has no separator and so gets no fallback.
    auto cut = locale_.find_first_of("_-");
    fallback_ = cut == std::string::npos ? nullptr : find(locale_.substr(0, cut));
}

std::string TranslationService::translate(std::string_view source) const {
    for (const Catalogue* cat : {active_, fallback_}) {
        if (!cat) continue;
        auto it = cat->find(source);
        if (it != cat->end()) return it->second;
    }
    return std::string(source);
}

// Looks up the unfilled format, so one entry such as "%d coins" serves for every number.
std::string TranslationService::translate_format(std::string_view fmt, const std::vector<Value>& values) const {
    return format_values(translate(fmt), values);
}

bool TranslationService::has_entry(const std::string& language, std::string_view source) const {
    auto it = catalogues_.find(language);
    return it != catalogues_.end() && it->second.find(source) != it->second.end();
}

std::vector<std::string> TranslationService::languages() const {
    std::vector<std::string> out;
    for (const auto& [lang, cat] : catalogues_) out.push_back(lang);
    return out;
}

// The translator holds a pointer to this object, which must therefore outlive its use.
void TranslationService::install() {
    set_translator([this](std::string_view source) { return translate(source); });
    set_current_locale(locale_);
}

}  // namespace eng
