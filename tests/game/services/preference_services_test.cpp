/*
 * Checks how the language and frame rate preferences are read from stored JSON, applied to the
 * engine and written back when they change. The parsers are tested alone with tables of good and
 * bad text; the other tests create the service as a node in a tree, which is when it reads its
 * file. A stored file or system language must therefore be in place before make_child. Some state,
 * such as the locale override, the environment variables and the frame cap, belongs to the process
 * and outlives a test's fixture.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/os.h"
#include "engine/core/translate.h"
#include "game/services/display_settings.h"
#include "game/services/varnhold_locale.h"
#include "tests/game/services/service_fixture.h"

using namespace varnhold;

namespace {

using eng::LogCapture;

class LocaleTest : public vh_test::ServiceTest {
protected:
    void TearDown() override {
        // The override is held outside the fixture, so without this it would carry into later
        // tests, among them the one that reads the system variables.
        eng::os::set_locale_override("");
        ServiceTest::TearDown();
    }
    // Call this after any override or stored file is set up, because the node picks its language
    // while it is created. The one catalogue entry lets a test see a language change through
    // translate().
    VarnholdLocale* start() {
        service.add("en", "开始游戏", "Start game");
        return tree.root()->make_child<VarnholdLocale>(service);
    }
    // Declared before tree so that it is destroyed after it: the nodes go first, while the service
    // they were given still exists.
    eng::TranslationService service;
    eng::NodeTree tree;
};

// Only the exact values zh_CN, en and auto are kept. An unknown language, another letter case, a
// wrong type, a missing key or broken JSON all give auto.
TEST_F(LocaleTest, StoredLanguageTable) {
    const std::pair<const char*, const char*> cases[] = {
        {R"({"language":"zh_CN"})", "zh_CN"}, {R"({"language":"en"})", "en"},   {R"({"language":"auto"})", "auto"},
        {R"({"language":"fr"})", "auto"},     {R"({"language":5})", "auto"},    {R"({"language":"EN"})", "auto"},
        {R"({})", "auto"},                    {R"(["en"])", "auto"},            {"", "auto"},
        {R"({"language":"en)", "auto"},       {"\xff\xfe{", "auto"},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(VarnholdLocale::parse_language(text), expected) << text;
}

TEST_F(LocaleTest, AutoFollowsTheSystemLanguage) {
    const std::pair<const char*, const char*> cases[] = {{"zh", "zh_CN"}, {"en", "en"}, {"fr", "en"}, {"ja", "en"}};
    for (const auto& [system, locale] : cases) {
        eng::os::set_locale_override(system);
        // A fresh service and tree for each row keep the locale chosen by one row from showing up
        // in the next.
        eng::TranslationService s;
        eng::NodeTree t;
        auto* loc = t.root()->make_child<VarnholdLocale>(s);
        // language() reports the choice, which stays auto, while resolved_locale() reports what
        // that choice led to.
        EXPECT_EQ(loc->language(), "auto");
        EXPECT_EQ(loc->resolved_locale(), locale) << system;
        EXPECT_EQ(s.locale(), locale);
        EXPECT_EQ(loc->is_chinese(), std::string(locale) == "zh_CN");
    }
}

// The system language comes from the locale variables, the first one set winning.
TEST_F(LocaleTest, AutoReadsTheSystemLocaleVariables) {
    // Listed in order of precedence, and in the same order as the fields of Case and the values
    // array, which share the index i.
    const char* vars[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    std::vector<std::optional<std::string>> saved;
    // Copied into strings because later setenv calls may invalidate the pointer from getenv.
    // nullopt records a variable that was not set, so it can be unset again at the end.
    for (const char* v : vars) saved.push_back(std::getenv(v) ? std::optional<std::string>(std::getenv(v)) : std::nullopt);
    // A null field means the variable is unset for that row. With LC_ALL zh_SG.UTF-8 and LANG
    // en_US the result is zh_CN, since LC_ALL comes first; with LC_MESSAGES en_GB and LANG zh_CN
    // it is en.
    struct Case {
        const char* lc_all;
        const char* lc_messages;
        const char* lang;
        const char* locale;
    };
    const Case cases[] = {
        {nullptr, nullptr, "zh_CN.UTF-8", "zh_CN"}, {nullptr, nullptr, "zh_TW.UTF-8", "zh_CN"},
        {nullptr, nullptr, "zh_HK", "zh_CN"},       {nullptr, nullptr, "zh", "zh_CN"},
        {nullptr, nullptr, "en_US.UTF-8", "en"},    {nullptr, nullptr, "fr_FR", "en"},
        {nullptr, nullptr, "C", "en"},              {nullptr, nullptr, "C.UTF-8", "en"},
        {nullptr, nullptr, nullptr, "en"},          {"", "", "zh_CN", "zh_CN"},
        {"zh_SG.UTF-8", nullptr, "en_US", "zh_CN"}, {nullptr, "en_GB", "zh_CN", "en"},
    };
    for (const auto& c : cases) {
        // Names the row in a failure message. Null fields become "-" because a std::string cannot
        // be built from a null pointer.
        SCOPED_TRACE(std::string(c.lc_all ? c.lc_all : "-") + " " + (c.lc_messages ? c.lc_messages : "-") + " " +
                     (c.lang ? c.lang : "-"));
        const char* values[] = {c.lc_all, c.lc_messages, c.lang};
        for (int i = 0; i < 3; ++i) {
            if (values[i]) setenv(vars[i], values[i], 1);
            else unsetenv(vars[i]);
        }
        eng::TranslationService s;
        eng::NodeTree t;
        EXPECT_EQ(t.root()->make_child<VarnholdLocale>(s)->resolved_locale(), c.locale);
    }
    // Reached even after a failed row, because EXPECT_EQ does not leave the test.
    for (int i = 0; i < 3; ++i) {
        if (saved[i]) setenv(vars[i], saved[i]->c_str(), 1);
        else unsetenv(vars[i]);
    }
}

TEST_F(LocaleTest, ChoosingALanguageAppliesAndStoresIt) {
    eng::os::set_locale_override("zh");
    auto* loc = start();
    const auto file = user / VarnholdLocale::FILE_NAME;
    loc->set_language("auto");  // already set
    loc->set_language("de");    // not offered
    // Neither call changed the language, so nothing may have been written.
    EXPECT_FALSE(std::filesystem::exists(file));

    loc->set_language(VarnholdLocale::ENGLISH);
    EXPECT_EQ(service.translate("开始游戏"), "Start game");
    // Compares parsed JSON, so spacing in the file does not matter.
    EXPECT_EQ(nlohmann::json::parse(vh_test::read_text(file)), nlohmann::json({{"language", "en"}}));

    loc->set_language(VarnholdLocale::CHINESE);
    // The Chinese text is itself the lookup key, so in Chinese it comes back unchanged.
    EXPECT_EQ(service.translate("开始游戏"), "开始游戏");

    // The next start reads the choice back.
    eng::TranslationService s2;
    eng::NodeTree t2;
    EXPECT_EQ(t2.root()->make_child<VarnholdLocale>(s2)->language(), "zh_CN");
}

TEST_F(LocaleTest, FailedWriteWarnsAndKeepsTheChoice) {
    auto* loc = start();
    // Set after start() so that the failure hits the write made by set_language.
    eng::files::set_atomic_write_fault("write");
    LogCapture logs;
    loc->set_language(VarnholdLocale::ENGLISH);
    EXPECT_EQ(loc->language(), "en");
    // ASSERT stops the test here if there is no line, since the next check reads lines()[0].
    ASSERT_EQ(logs.lines().size(), 1u);
    // rfind with position 0 can match only at the start, so this checks the prefix and leaves the
    // rest of the message free.
    EXPECT_EQ(logs.lines()[0].text.rfind("无法保存语言设置：", 0), 0u);
}

TEST_F(LocaleTest, CorruptFileGivesAutoAndOneLine) {
    // The closing brace is missing, so the whole text is rejected although "en" could be read from
    // it.
    vh_test::write_text(user / VarnholdLocale::FILE_NAME, R"({"language": "en")");
    // Capturing begins before start() because the line is logged while the node reads the file.
    LogCapture logs;
    auto* loc = start();
    EXPECT_EQ(loc->language(), "auto");
    EXPECT_EQ(logs.lines().size(), 1u);
}

class DisplayTest : public vh_test::ServiceTest {
protected:
    eng::NodeTree tree;
};

TEST_F(DisplayTest, StoredFrameRateTable) {
    // The number must equal 30 or 60: 30.0 passes as 30, while 30.5 and 45 give 60. The string
    // "30", true and 1e999, which is too large for a double, also give 60.
    const std::pair<const char*, int> cases[] = {
        {R"({"frame_rate":30})", 30},  {R"({"frame_rate":30.0})", 30}, {R"({"frame_rate":60})", 60},
        {R"({"frame_rate":30.5})", 60}, {R"({"frame_rate":45})", 60},  {R"({"frame_rate":"30"})", 60},
        {R"({"frame_rate":true})", 60}, {R"({"frame_rate":-30})", 60}, {R"({"frame_rate":1e999})", 60},
        {R"({})", 60},                  {"[30]", 60},                  {"", 60},
        {R"({"frame_rate":3)", 60},
    };
    for (const auto& [text, fps] : cases) EXPECT_EQ(DisplaySettings::parse_frame_rate(text), fps) << text;
}

TEST_F(DisplayTest, StartAppliesTheStoredCapAndChangesAreWritten) {
    vh_test::write_text(user / DisplaySettings::FILE_NAME, R"({"frame_rate":30})");
    // Puts the cap at another value first, so the 30 seen below must come from the new node.
    eng::os::set_max_fps(0);
    auto* d = tree.root()->make_child<DisplaySettings>();
    EXPECT_EQ(d->frame_rate(), 30);
    EXPECT_EQ(eng::os::max_fps(), 30);

    // With the stored file gone, its existence shows whether a call wrote. 45 is not an offered
    // rate and 30 is already in force, so neither does.
    std::filesystem::remove(user / DisplaySettings::FILE_NAME);
    d->set_frame_rate(45);
    d->set_frame_rate(30);
    EXPECT_FALSE(std::filesystem::exists(user / DisplaySettings::FILE_NAME));
    d->set_frame_rate(60);
    EXPECT_EQ(eng::os::max_fps(), 60);
    EXPECT_EQ(nlohmann::json::parse(vh_test::read_text(user / DisplaySettings::FILE_NAME)),
              nlohmann::json({{"frame_rate", 60}}));

    // A failed write must not undo the change: the new rate and the engine cap both hold, and one
    // warning is logged.
    eng::files::set_atomic_write_fault("write");
    LogCapture logs;
    d->set_frame_rate(30);
    EXPECT_EQ(d->frame_rate(), 30);
    EXPECT_EQ(eng::os::max_fps(), 30);
    ASSERT_EQ(logs.lines().size(), 1u);
    EXPECT_EQ(logs.lines()[0].text.rfind("无法保存显示设置：", 0), 0u);
}

}  // namespace
