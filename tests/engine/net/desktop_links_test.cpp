#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/net/desktop_links.h"

namespace {

// Only web addresses reach the browser: anything else is refused before the platform sees it.
TEST(DesktopLinks, OnlyWebAddressesOpen) {
    eng::LogCapture logs;
    for (const char* url : {"", "file:///etc/passwd", "javascript:alert(1)", "mailto:a@b.c", "www.example.com",
                            " https://leading.space"})
        EXPECT_FALSE(eng::open_web_page(url)) << url;
    EXPECT_EQ(logs.count(eng::LogLevel::Warning), 6u);
}

// Headless machines may have no clipboard; either way the call answers without crashing.
TEST(DesktopLinks, ClipboardRoundTripWhenAvailable) {
    eng::LogCapture logs;
    const std::string id = "7K3M-Q9ZX-0A1B";
    if (eng::set_clipboard_text(id)) {
        EXPECT_EQ(eng::clipboard_text(), id);
    } else {
        EXPECT_EQ(logs.count(eng::LogLevel::Warning), 1u);
    }
}

}  // namespace
