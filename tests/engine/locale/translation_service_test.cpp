/*
 * Checks a translation table keyed by locale and source text: lookup with fallback, printf-style
 * filling, loading JSON folders and the engine-wide hook. The source text is itself the key, so a
 * miss is visible as the same text coming back. The first three tests build their own service,
 * while the last one works on the shared instance and has to unhook it at the end.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/log.h"
#include "engine/core/translate.h"
#include "engine/locale/translation_service.h"

namespace {

namespace fs = std::filesystem;

fs::path temp_root(const char* name) {
    // An unset VH_TEST_TMP gives null here, and the system temp directory is used instead.
    const char* base = std::getenv("VH_TEST_TMP");
    fs::path p = fs::path(base ? base : fs::temp_directory_path().string()) / "locale" / name;
    // Clears what an earlier run left, since the loader's counts depend on exactly which files
    // exist.
    fs::remove_all(p);
    fs::create_directories(p);
    return p;
}

void write(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    // The unnamed stream closes at the end of this statement, so the text is on disk before the
    // loader reads it.
    std::ofstream(p, std::ios::binary) << text;
}

TEST(TranslationService, LookupByLocaleFallsBackToLanguageThenSource) {
    eng::TranslationService t;
    t.add("en", "开始", "Start");
    t.add("en_GB", "颜色", "Colour");
    struct Case {
        const char* locale;
        const char* source;
        const char* expected;
    };
    const Case cases[] = {
        {"en", "开始", "Start"},      {"en_GB", "开始", "Start"},  {"en_GB", "颜色", "Colour"},
        {"en", "颜色", "颜色"},       {"zh_CN", "开始", "开始"},   {"fr", "开始", "开始"},
        {"en", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.source);
        // Fallback runs from region to language and not back: "开始" under en_GB is found in en, but
        // "颜色" under en stays untranslated although en_GB has it.
        t.set_locale(c.locale);
        EXPECT_EQ(t.translate(c.source), c.expected);
    }
}

TEST(TranslationService, TranslateThenFill) {
    eng::TranslationService t;
    t.add("en", "第 %d / %d 波", "Wave %d / %d");
    t.add("en", "%s ×%d", "%s x%d");
    t.add("en", "血量 %.0f%%", "Health %.0f%%");
    t.set_locale("en");
    EXPECT_EQ(t.translate_format("第 %d / %d 波", {eng::Value(int64_t(2)), eng::Value(int64_t(5))}), "Wave 2 / 5");
    EXPECT_EQ(t.translate_format("%s ×%d", {eng::Value("Wood"), eng::Value(int64_t(3))}), "Wood x3");
    EXPECT_EQ(t.translate_format("血量 %.0f%%", {eng::Value(87.6)}), "Health 88%");
    EXPECT_EQ(t.translate_format("速度 %.2f", {eng::Value(1.5)}), "速度 1.50");  // a miss still fills
}

TEST(TranslationService, FolderMergesFilesPerLanguageAndSurvivesBadFiles) {
    fs::path root = temp_root("folder");
    write(root / "en" / "a_menu.json", R"({"开始": "Start", "设置": "Settings"})");
    write(root / "en" / "b_stage.json", R"({"设置": "Options", "波次": "Wave", "数字": 5})");
    write(root / "en" / "c_broken.json", R"({"断": "Bro)");
    write(root / "en" / "d_array.json", R"(["not", "a", "table"])");
    write(root / "en" / "notes.txt", "ignored");
    write(root / "ja" / "menu.json", R"({"开始": "スタート"})");

    eng::TranslationService t;
    eng::LogCapture logs;
    // Counts distinct entries: three for en (开始, 设置, 波次) and one for ja. 设置 appears in two files
    // but counts once.
    EXPECT_EQ(t.load_folder(root.string()), 4u);
    EXPECT_EQ(logs.count(eng::LogLevel::Warning), 3u);  // a skipped entry and two unusable files
    t.set_locale("en");
    EXPECT_EQ(t.translate("开始"), "Start");
    EXPECT_EQ(t.translate("设置"), "Options");  // later file wins
    EXPECT_EQ(t.translate("数字"), "数字");
    EXPECT_EQ(t.languages(), (std::vector<std::string>{"en", "ja"}));
    EXPECT_EQ(t.load_folder((root / "missing").string()), 0u);
}

TEST(TranslationService, InstalledServiceAnswersTheEngineHook) {
    auto& g = eng::system<eng::TranslationService>();
    g.add("en", "确定", "OK");
    g.install();
    g.set_locale("en");
    EXPECT_EQ(eng::tr("确定"), "OK");
    EXPECT_EQ(eng::current_locale(), "en");
    EXPECT_FALSE(eng::locale_is_chinese());
    g.set_locale("zh_CN");
    EXPECT_EQ(eng::tr("确定"), "确定");
    EXPECT_TRUE(eng::locale_is_chinese());
    // The shared service outlives this test, so leaving it hooked would affect later tests in the
    // same process.
    eng::set_translator(nullptr);
}

}  // namespace
