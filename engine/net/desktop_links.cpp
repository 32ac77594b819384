/*
 * Wraps SDL's clipboard and URL calls. Clipboard access first starts the video subsystem if
 * needed. Failing to set text or open a page is logged and gives false, while an unreadable
 * clipboard gives an empty string.
 */
#include "engine/net/desktop_links.h"

#include <SDL.h>

#include "engine/core/log.h"

namespace eng {
namespace {

// The clipboard needs the video layer; the window usually started it already.
bool video_ready() {
    if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
    return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
}

}  // namespace

bool set_clipboard_text(const std::string& text) {
    if (!video_ready() || SDL_SetClipboardText(text.c_str()) != 0) {
        log_warning(std::string("Clipboard not set: ") + SDL_GetError());
        return false;
    }
    return true;
}

std::string clipboard_text() {
    if (!video_ready() || !SDL_HasClipboardText()) return {};
    // SDL hands over a buffer that the caller must release with SDL_free, so the text is copied
    // first.
    char* text = SDL_GetClipboardText();
    std::string out = text ? text : "";
    SDL_free(text);
    return out;
}

bool open_web_page(const std::string& url) {
    // Searching backwards from position 0 can only match at the start, which makes this a
    // case-sensitive prefix test.
    if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0) {
        log_warning("Not a web address, not opened: " + url);
        return false;
    }
    if (SDL_OpenURL(url.c_str()) != 0) {
        log_warning(std::string("Web page not opened: ") + SDL_GetError());
        return false;
    }
    return true;
}

}  // namespace eng
