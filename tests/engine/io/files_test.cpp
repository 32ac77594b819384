/*
 * Checks file access, replacing files without losing the old content, tolerant JSON reading and
 * the choice of the user folder. Failures come back as empty results or step codes with an error
 * text, not as exceptions. The user folder, its name and the write fault are settings of the whole
 * process, so tests have to put them back. The fixture gives each test a fresh folder to work in.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/io/files.h"
#include "engine/io/random_bytes.h"

namespace fs = std::filesystem;

namespace {
class FilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* base = std::getenv("VH_TEST_TMP");
        // The process id keeps test programs running side by side out of each other's folder.
        dir = fs::path(base ? base : "/tmp") / ("files_test_" + std::to_string(::getpid()));
        // Clears what an earlier run with the same id may have left, for example after a crash
        // that skipped TearDown.
        fs::remove_all(dir);
        fs::create_directories(dir);
        eng::files::set_user_dir(dir.string());
    }
    void TearDown() override {
        // Cleared here as well, because a failed ASSERT leaves a test early and the fault would
        // then break later writes.
        eng::files::set_atomic_write_fault("");
        fs::remove_all(dir);
    }
    fs::path dir;
};
}  // namespace

TEST_F(FilesTest, ReadWriteRenameRemove) {
    std::string p = eng::files::user_path("a.json");
    EXPECT_FALSE(eng::files::exists(p));
    std::string err;
    EXPECT_FALSE(eng::files::read_text(p, &err));
    EXPECT_FALSE(err.empty());  // the platform's error text
    ASSERT_TRUE(eng::files::write_text(p, "{\"名\": 1}"));
    EXPECT_EQ(*eng::files::read_text(p), "{\"名\": 1}");
    std::string q = eng::files::user_path("b.json");
    ASSERT_TRUE(eng::files::write_text(q, "old"));
    // The target already exists; it is replaced and its old text is gone.
    ASSERT_TRUE(eng::files::rename_replace(p, q));
    EXPECT_EQ(*eng::files::read_text(q), "{\"名\": 1}");
    EXPECT_TRUE(eng::files::remove(q));
    EXPECT_FALSE(eng::files::exists(q));
}

TEST_F(FilesTest, AtomicReplaceKeepsTheOldFileOnFailure) {
    std::string p = eng::files::user_path("save.json");
    ASSERT_TRUE(eng::files::atomic_write_text(p, "version 1"));
    // Fails the write at each stage in turn. Whichever one breaks, the old text stays readable and
    // no temporary file is left behind.
    for (const char* step : {"write", "sync", "rename"}) {
        eng::files::set_atomic_write_fault(step);
        std::string err;
        EXPECT_FALSE(eng::files::atomic_write_text(p, "version 2", &err)) << step;
        EXPECT_FALSE(err.empty());
        EXPECT_EQ(*eng::files::read_text(p), "version 1") << step;
        EXPECT_FALSE(eng::files::exists(p + ".tmp")) << step;
    }
    eng::files::set_atomic_write_fault("");
    ASSERT_TRUE(eng::files::atomic_write_text(p, "version 2"));
    EXPECT_EQ(*eng::files::read_text(p), "version 2");
}

TEST_F(FilesTest, AtomicReplaceChecksTheReadBackAndKeepsItWhenOnlyTheRenameFails) {
    using eng::files::ReplaceStep;
    std::string p = eng::files::user_path("save.json");
    std::string tmp = eng::files::user_path("save.tmp.json");
    ASSERT_TRUE(eng::files::atomic_write_text(p, "old"));
    // Stands for a check that rejects the text read back from the temporary file.
    auto refuse = [](const std::string&) { return false; };
    // Refused before the rename, so the target is untouched and the temporary file is removed.
    EXPECT_EQ(eng::files::atomic_replace(p, "new", tmp, refuse), ReplaceStep::Verify);
    EXPECT_FALSE(eng::files::exists(tmp));
    EXPECT_EQ(*eng::files::read_text(p), "old");

    eng::files::set_atomic_write_fault("rename");
    // A null check skips the verification. The new text is complete by now, so unlike after a
    // refused check the temporary file is kept and can still be recovered.
    EXPECT_EQ(eng::files::atomic_replace(p, "new", tmp, nullptr), ReplaceStep::Rename);
    EXPECT_EQ(*eng::files::read_text(tmp), "new");
    EXPECT_EQ(*eng::files::read_text(p), "old");
    eng::files::set_atomic_write_fault("");

    std::string seen;
    // Saves what it is given, to show that the check sees the text that was written.
    auto keep = [&](const std::string& back) { seen = back; return true; };
    EXPECT_EQ(eng::files::atomic_replace(p, "new", tmp, keep), ReplaceStep::Done);
    EXPECT_EQ(seen, "new");
    EXPECT_EQ(*eng::files::read_text(p), "new");
    EXPECT_FALSE(eng::files::exists(tmp));
}

TEST_F(FilesTest, JsonReadingNeverThrows) {
    struct Case { const char* text; bool ok; };
    // Empty text, cut-off text and bytes that are not UTF-8 all count as unreadable; an array at
    // the top level is fine.
    const Case cases[] = {{"{\"a\": 1.0}", true}, {"", false}, {"{\"a\": ", false}, {"\xff\xfe", false}, {"[1, 2]", true}};
    for (const auto& c : cases) {
        std::string p = eng::files::user_path("x.json");
        eng::files::write_text(p, c.text);
        EXPECT_EQ(eng::files::read_json(p).has_value(), c.ok) << c.text;
    }
    auto j = eng::files::parse_json("{\"n\": 3.0}");
    ASSERT_TRUE(j);
    EXPECT_EQ((*j)["n"].get<double>(), 3.0);
    // Invalid UTF-8 in a string is replaced on writing, not thrown on.
    nlohmann::json bad = std::string("\xff");
    EXPECT_FALSE(eng::files::to_json_text(bad).empty());
}

TEST(SecureRandom, GivesDistinctBytes) {
    auto a = eng::secure_random_bytes(12);
    auto b = eng::secure_random_bytes(12);
    ASSERT_TRUE(a && b);
    // With 12 bytes, or 96 bits, two equal draws are too unlikely to make this test fail by
    // chance.
    EXPECT_EQ(a->size(), 12u);
    EXPECT_NE(*a, *b);
}

TEST_F(FilesTest, OversizedFilesAndDeepNestingAreUnreadable) {
    std::string p = eng::files::user_path("big.json");
    // Leading spaces are legal in JSON, so only the size, two bytes over the limit, can make this
    // file unreadable.
    ASSERT_TRUE(eng::files::write_text(p, std::string(eng::files::MAX_TEXT_FILE_BYTES, ' ') + "{}"));
    std::string err;
    EXPECT_FALSE(eng::files::read_text(p, &err));
    EXPECT_EQ(err, "file too large");
    EXPECT_TRUE(eng::files::exists(p));  // kept for the player to look at, never removed
    // The limit is inclusive: raised by exactly those two bytes, the same file is read.
    EXPECT_TRUE(eng::files::read_text(p, nullptr, eng::files::MAX_TEXT_FILE_BYTES + 2));

    const int limit = eng::files::MAX_JSON_DEPTH;
    // A depth of 2 gives [[]], so the text is valid JSON at any depth above 0 and only the limit
    // can refuse it.
    auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    EXPECT_TRUE(eng::files::parse_json(nested(limit)));
    EXPECT_FALSE(eng::files::parse_json(nested(limit + 1)));
    EXPECT_FALSE(eng::files::parse_json(std::string(50000, '[')));
    // Brackets inside strings are text, not nesting.
    EXPECT_TRUE(eng::files::parse_json("[\"" + std::string(200, '[') + "\\\"{\"]"));
}

TEST(UserFolder, NamedByTheProgramUnderTheDataHome) {
    ::setenv("XDG_DATA_HOME", "/data-home", 1);
    // An empty folder means none was chosen, so the path is built from the data home and the
    // folder name.
    eng::files::set_user_dir("");
    EXPECT_EQ(eng::files::user_dir(), "/data-home/engine-app") << "the engine names no game";
    eng::files::set_user_folder_name("somegame");
    EXPECT_EQ(eng::files::user_dir(), "/data-home/somegame");
    // Names that are empty, point to the same or a parent folder, or hold a slash are ignored, and
    // the last good name stays.
    for (const char* bad : {"", ".", "..", "../elsewhere", "a/b"}) {
        eng::files::set_user_folder_name(bad);
        EXPECT_EQ(eng::files::user_dir(), "/data-home/somegame") << bad;
    }
    eng::files::set_user_dir("/chosen");
    EXPECT_EQ(eng::files::user_dir(), "/chosen") << "--user-dir wins over the name";
    // Puts the process-wide name and folder back for the tests that run after this one.
    eng::files::set_user_folder_name("engine-app");
    eng::files::set_user_dir("");
    ::unsetenv("XDG_DATA_HOME");
}
