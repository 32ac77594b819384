/*
 * Checks the text-driven helpers of the core: layered settings, placeholder filling, translation
 * and log capture. Later settings layers win over earlier ones. The translator is shared by the
 * whole process, so the test that sets it also clears it.
 */
#include <gtest/gtest.h>

#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/core/project_config.h"
#include "engine/core/translate.h"

TEST(ProjectConfig, FileOverridesAndLaunchOverrides) {
    eng::ProjectConfig s;
    ASSERT_TRUE(s.load_text(R"({"settings": {"a/int": 5, "a/flag": false, "a/name": "x"},
                               "overrides": {"pc": {"a/int": 6}, "mobile": {"a/int": 7}}})"));
    EXPECT_EQ(s.get_int("a/int", 0), 6);  // desktop builds carry the "pc" tag
    EXPECT_FALSE(s.get_bool("a/flag", true));
    EXPECT_EQ(s.get_string("a/missing", "d"), "d");
    // The text is parsed where it can be: 9 becomes a number that get_int reads, while plain words
    // stay a string.
    s.set_override("a/int", eng::ProjectConfig::parse_override_value("9"));
    s.set_override("a/name", eng::ProjectConfig::parse_override_value("plain text"));
    EXPECT_EQ(s.get_int("a/int", 0), 9);
    EXPECT_EQ(s.get_string("a/name", ""), "plain text");
}

TEST(ProjectConfig, MalformedTextKeepsDefaultsAndLogs) {
    eng::LogCapture log;
    eng::ProjectConfig s;
    EXPECT_FALSE(s.load_text("{\"settings\": "));
    EXPECT_FALSE(s.load_text("[1,2]"));
    EXPECT_EQ(s.get_int("varnhold/combat/max_active_enemies", 200), 200);
    // One warning for the cut-off text and one for the array, which is valid JSON but no settings
    // object.
    EXPECT_EQ(log.count(eng::LogLevel::Warning), 2u);
}

TEST(FormatValues, Placeholders) {
    struct Case {
        const char* fmt;
        std::vector<eng::Value> values;
        const char* expected;
    };
    // 2.25 is an exact tie in binary, so one decimal gives the even 2.2 and not 2.3.
    const Case cases[] = {
        {"第 %d / %d 波", {3, 10}, "第 3 / 10 波"},
        {"%s ×%d", {"木材", 12}, "木材 ×12"},
        {"%.1f 秒", {2.25}, "2.2 秒"},
        {"%.0f%%", {99.6}, "100%"},
        {"%.2f", {1}, "1.00"},
        {"%d", {2.9}, "2"},
        {"%d and %d", {1}, "1 and %d"},  // too few values: left as written
        {"%d", {"x"}, "%d"},             // wrong kind: left as written
        {"100%", {}, "100%"},
    };
    for (const auto& c : cases) EXPECT_EQ(eng::format_values(c.fmt, c.values), c.expected) << c.fmt;
}

TEST(Translate, TranslatesFormatBeforeFilling) {
    // The lookup key is the format with its placeholder still in it; once filled, the text would
    // match no entry.
    eng::set_translator([](std::string_view s) { return s == "剩余 %d" ? std::string("%d left") : std::string(s); });
    EXPECT_EQ(eng::tr_format("剩余 %d", {4}), "4 left");
    EXPECT_EQ(eng::tr("未知"), "未知");
    eng::set_translator(nullptr);
    EXPECT_EQ(eng::tr("剩余 %d"), "剩余 %d");
}

TEST(Log, CapturesUtf8Lines) {
    eng::LogCapture log;
    eng::log_warning("音频资源缺失：a.ogg");
    eng::log_error("bad");
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_EQ(log.lines()[0].text, "音频资源缺失：a.ogg");
    EXPECT_EQ(log.lines()[1].level, eng::LogLevel::Error);
}
