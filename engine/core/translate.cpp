/*
 * Keeps one process-wide translator and one locale code; text passes through unchanged while no
 * translator is set, and the two are stored independently, so setting one leaves the other as it
 * was.
 */
#include "engine/core/translate.h"

#include "engine/core/format.h"

namespace eng {
namespace {
Translator g_translator;
std::string g_locale = "zh_CN";
}  // namespace

void set_translator(Translator t) { g_translator = std::move(t); }

std::string tr(std::string_view source) { return g_translator ? g_translator(source) : std::string(source); }

std::string tr_format(std::string_view fmt, const std::vector<Value>& values) { return format_values(tr(fmt), values); }

const std::string& current_locale() { return g_locale; }
void set_current_locale(std::string locale) { g_locale = std::move(locale); }
bool locale_is_chinese() { return g_locale.rfind("zh", 0) == 0; }

}  // namespace eng
