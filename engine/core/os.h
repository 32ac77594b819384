#pragma once
// Questions about the platform and the launch.
#include <string>
#include <vector>

namespace eng::os {

// "Linux", "Android", "iOS", "macOS", "Windows".
std::string platform_name();
// Two-letter language of the user's locale ("zh", "en"); "en" when unknown.
std::string locale_language();
// Developer build: debug-only features on.
bool is_debug_build();
// Feature tags: "mobile", "web", "pc", "linux", "debug", "release".
bool has_feature(const std::string& tag);
// Arguments after "--" on the command line.
const std::vector<std::string>& user_args();
void set_user_args(std::vector<std::string> args);
// The frame-rate cap in frames a second (0: none).
int max_fps();
void set_max_fps(int fps);

// Tests and testers: override what the platform reports.
void set_debug_build_override(int value);  // -1 none, 0 release, 1 debug
void set_locale_override(const std::string& lang);  // empty: none

}  // namespace eng::os
