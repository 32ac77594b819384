#pragma once
// printf-style formatting into std::string, and formats filled from dynamic values.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/value.h"

namespace eng {

std::string strformat(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// Fills a format with %d %i %s %f %.Nf %x %% from values in order. A placeholder with no value
// left, or a value of the wrong kind, is written as-is rather than crashing.
std::string format_values(std::string_view fmt, const std::vector<Value>& values);

}  // namespace eng
