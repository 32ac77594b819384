/*
 * Keeps the chosen language and passes the locale it resolves to on to the translation service.
 * on_ready reads the saved choice and then applies it; set_language applies a new choice and then
 * saves it. What is read from a file passes through language_in, so language_ holds one of the
 * entries of LANGUAGES.
 */
#include "game/services/varnhold_locale.h"

#include <algorithm>

#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/core/os.h"
#include "engine/core/translate.h"
#include "engine/io/files.h"

namespace varnhold {

namespace {

bool is_language(std::string_view v) {
    return std::find(VarnholdLocale::LANGUAGES.begin(), VarnholdLocale::LANGUAGES.end(), v) !=
           VarnholdLocale::LANGUAGES.end();
}

}  // namespace

VarnholdLocale::VarnholdLocale() : VarnholdLocale(eng::system<eng::TranslationService>()) {}

VarnholdLocale::VarnholdLocale(eng::TranslationService& service) : eng::Node(NODE_NAME), service_(service) {
    // Only the global service is filled and installed here; one handed in by the caller is used as
    // it stands. Loading is skipped when catalogues are present, but install runs either way.
    if (&service_ == &eng::system<eng::TranslationService>()) {
        if (service_.languages().empty()) service_.load_folder(eng::files::data_path("locale"));
        service_.install();
    }
}

void VarnholdLocale::on_ready() {
    read_file();
    apply();
}

std::string VarnholdLocale::resolved_locale() const {
    if (language_ != AUTO) return language_;
    // Under "auto" a system language of "zh" gives zh_CN and any other, such as "de", gives en.
    return eng::os::locale_language() == "zh" ? CHINESE : ENGLISH;
}

void VarnholdLocale::set_language(std::string_view language) {
    if (!is_language(language) || language == language_) return;
    language_ = std::string(language);
    // Applied before saving, so a failed write still leaves the new language in force for this
    // run.
    apply();
    write_file();
}

void VarnholdLocale::apply() { service_.set_locale(resolved_locale()); }

// Goes through eng::tr() and not service_, so it needs no instance.
std::string VarnholdLocale::text(std::string_view source) { return eng::tr(source); }

std::string VarnholdLocale::parse_language(const std::string& text) {
    auto doc = eng::files::parse_json(text);
    return doc && doc->is_object() ? language_in(*doc) : std::string(AUTO);
}

std::string VarnholdLocale::language_in(const nlohmann::json& doc) {
    auto it = doc.find("language");
    if (it == doc.end() || !it->is_string()) return AUTO;
    std::string v = it->get<std::string>();
    return is_language(v) ? v : AUTO;
}

void VarnholdLocale::read_file() {
    auto text = eng::files::read_text(eng::files::user_path(FILE_NAME));
    // No file is the normal first run: the choice stays as it is, without a warning. A broken file
    // warns and falls back to auto, while a valid object with an unknown language falls back
    // silently.
    if (!text) return;
    auto doc = eng::files::parse_json(*text);
    const bool usable = doc && doc->is_object();
    if (!usable) eng::log_warning("Language preference unreadable, following the system");
    language_ = usable ? language_in(*doc) : std::string(AUTO);
}

void VarnholdLocale::write_file() {
    std::string error;
    // The nested braces build an object such as {"language": "en"}, the shape language_in expects.
    nlohmann::json doc = {{"language", language_}};
    if (!eng::files::atomic_write_text(eng::files::user_path(FILE_NAME), eng::files::to_json_text(doc), &error))
        eng::log_warning(eng::strformat("无法保存语言设置：%s", error.c_str()));
}

}  // namespace varnhold
