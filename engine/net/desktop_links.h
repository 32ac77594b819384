#pragma once
// The clipboard and the web browser, through SDL's video layer.
#include <string>

namespace eng {

// False (one log line) when the platform refused.
bool set_clipboard_text(const std::string& text);
std::string clipboard_text();
bool open_web_page(const std::string& url);

}  // namespace eng
