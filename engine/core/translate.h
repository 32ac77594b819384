#pragma once
// The translation hook every visible text goes through. Pass-through until the language service
// installs a translator.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/value.h"

namespace eng {

using Translator = std::function<std::string(std::string_view source)>;

void set_translator(Translator t);
std::string tr(std::string_view source);
// Translate the format first, then fill it (%d %s %.Nf %%).
std::string tr_format(std::string_view fmt, const std::vector<Value>& values);

// The current locale code ("zh_CN", "en"); the language service keeps it up to date.
const std::string& current_locale();
void set_current_locale(std::string locale);
// True when the current locale is a Chinese one.
bool locale_is_chinese();

}  // namespace eng
