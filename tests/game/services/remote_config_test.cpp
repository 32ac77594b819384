/*
 * Tests RemoteConfig from its static helpers up to whole runs against a local HTTP server. The
 * fixture blanks the base address around each test, so a request can start only once a test names
 * a local port. The server tests share one order: prepare the cache file, set the address, create
 * the node, then step the tree until request_under_way falls. They then compare the value, the
 * number of changed signals and the cache file on disk.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/core/log.h"
#include "engine/core/project_config.h"
#include "game/services/remote_config.h"
#include "tests/engine/net/local_http_server.h"
#include "tests/game/services/service_fixture.h"

using namespace varnhold;

namespace {

class RemoteConfigTest : public vh_test::ServiceTest {
protected:
    // No test reaches past 127.0.0.1: the packaged default address is switched off.
    void SetUp() override {
        // The base comes first: it points the user and data folders at fresh directories, and a
        // RemoteConfig made in a test reads and writes its files there.
        ServiceTest::SetUp();
        eng::system<eng::ProjectConfig>().set_override(RemoteConfig::BASE_URL_SETTING, eng::Value(""));
    }
    void TearDown() override {
        // The override sits in the shared ProjectConfig, not in the fixture, so an address set by
        // point_at would otherwise outlive the test.
        eng::system<eng::ProjectConfig>().set_override(RemoteConfig::BASE_URL_SETTING, eng::Value(""));
        ServiceTest::TearDown();
    }
    void point_at(const vh_test::LocalHttpServer& server) {
        // The base carries a path of its own, so the server tests also show that the request is
        // appended to it: /quillane/config/ and then the install id.
        eng::system<eng::ProjectConfig>().set_override(RemoteConfig::BASE_URL_SETTING, eng::Value(server.base_url() + "/quillane"));
    }
    // Steps frames until the request is done (real time passes for the worker).
    void settle(eng::NodeTree& tree, RemoteConfig* rc, double limit = 8.0) {
        // Real time from the steady clock, because the fixture puts the engine's clock in
        // simulated mode. Running into the limit is not reported here; a caller that cares checks
        // request_under_way afterwards.
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(limit);
        // The request starts inside a step. Without this first one the loop would find nothing
        // under way and return at once.
        tree.step(1.0 / 60.0);
        while (rc->request_under_way() && std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            tree.step(1.0 / 60.0);
        }
    }
    bool test_mode(RemoteConfig* rc) { return rc->get_value("test_mode").as_bool(false); }
};

TEST_F(RemoteConfigTest, InstallIdFromBytes) {
    std::vector<uint8_t> bytes(12);
    // The values wrap past 255 and carry bits above the low five: 224, 5, 42 and so on. Only the
    // low five bits may choose the letter, so 224 gives index 0 and 42 gives index 10.
    for (int i = 0; i < 12; ++i) bytes[i] = static_cast<uint8_t>(i * 37 + 0xe0);
    std::string id = RemoteConfig::install_id_from_bytes(bytes);
    EXPECT_EQ(id.size(), 14u);
    // Each group takes four letters and one hyphen, so group g starts at g * 5: 0, 5 and 10. Three
    // groups and two hyphens make the 14 characters.
    for (int g = 0; g < 3; ++g)
        for (int i = 0; i < 4; ++i) EXPECT_EQ(id[g * 5 + i], RemoteConfig::ALPHABET[bytes[4 * g + i] & 31]);
    // 0xff & 31 is 31, the last index of the alphabet, which holds Z.
    EXPECT_EQ(RemoteConfig::install_id_from_bytes(std::vector<uint8_t>(12, 0xff)), "ZZZZ-ZZZZ-ZZZZ");
    EXPECT_TRUE(RemoteConfig::is_valid_install_id(id));
}

TEST_F(RemoteConfigTest, StoredInstallIdIsKeptOnlyWhenWellFormed) {
    // Blanks around an id are tolerated. Lower case, the letters I, L, O and U, missing or
    // different separators, a trailing hyphen and bytes outside ASCII each make the stored text
    // unusable.
    const std::pair<const char*, bool> cases[] = {
        {"7K3M-Q9ZX-0A1B", true},   {"  7K3M-Q9ZX-0A1B\n", true}, {"7k3m-q9zx-0a1b", false},
        {"7K3M-Q9ZX-0A1I", false},  {"LLLL-OOOO-UUUU", false},    {"7K3MQ9ZX0A1B", false},
        {"7K3M-Q9ZX-0A1B-", false}, {"7K3M_Q9ZX_0A1B", false},    {"", false},
        {"7K3M-Q9ZX-0A1\xc3\x89", false},
    };
    for (const auto& [stored, kept] : cases) {
        SCOPED_TRACE(stored);
        vh_test::write_text(user / RemoteConfig::ID_FILE, stored);
        RemoteConfig rc;
        std::string id = rc.install_id();
        EXPECT_TRUE(RemoteConfig::is_valid_install_id(id));
        std::string trimmed = stored;
        // The empty case is in range too: the first search gives npos and erases nothing, and
        // below npos + 1 wraps to 0.
        trimmed.erase(0, trimmed.find_first_not_of(" \n"));
        trimmed.erase(trimmed.find_last_not_of(" \n") + 1);
        // A refused text is malformed and the id was just found valid, so the two can be equal
        // only when the stored id was kept.
        EXPECT_EQ(id == trimmed, kept);
        // A kept file stays byte for byte as it was, surrounding blanks included; a refused one is
        // overwritten with the new id.
        EXPECT_EQ(vh_test::read_text(user / RemoteConfig::ID_FILE), kept ? stored : id);
        // Equal addresses show that repeated calls return a reference to one stored string.
        EXPECT_EQ(&rc.install_id(), &rc.install_id());
    }
    // No file: a new id is made, stored, and read back on the next start.
    std::filesystem::remove(user / RemoteConfig::ID_FILE);
    // Each RemoteConfig() is a separate temporary, so the two ids can agree only by way of the
    // file.
    std::string first = RemoteConfig().install_id();
    EXPECT_EQ(RemoteConfig().install_id(), first);
    // A failed write still gives an id for the run.
    std::filesystem::remove(user / RemoteConfig::ID_FILE);
    // The fault stays set until the base TearDown clears it.
    eng::files::set_atomic_write_fault("rename");
    EXPECT_TRUE(RemoteConfig::is_valid_install_id(RemoteConfig().install_id()));
    EXPECT_FALSE(std::filesystem::exists(user / RemoteConfig::ID_FILE));
}

TEST_F(RemoteConfigTest, AnswerValidation) {
    struct Case {
        const char* body;
        const char* taken;  // nullptr: refused
    };
    // The schema may be the number 1, 1.0 or the string "1". Unknown keys and a test_mode that is
    // not a boolean are dropped, which can leave {}: still an accepted answer, unlike nullptr. The
    // bodies are C strings, so the one with \x00 ends after its first two bytes.
    const Case cases[] = {
        {R"({"schema":1,"config":{"test_mode":true}})", R"({"test_mode":true})"},
        {R"({"schema":"1","config":{"test_mode":false}})", R"({"test_mode":false})"},
        {R"({"schema":1.0,"config":{"test_mode":true,"other":3}})", R"({"test_mode":true})"},
        {R"({"schema":1,"config":{"test_mode":"yes"}})", "{}"},
        {R"({"schema":1,"config":{}})", "{}"},
        {R"({"schema":2,"config":{"test_mode":true}})", nullptr},
        {R"({"schema":"one","config":{"test_mode":true}})", nullptr},
        {R"({"schema":true,"config":{"test_mode":true}})", nullptr},
        {R"({"config":{"test_mode":true}})", nullptr},
        {R"({"schema":1,"config":[true]})", nullptr},
        {R"({"schema":1})", nullptr},
        {R"([{"schema":1,"config":{}}])", nullptr},
        {R"({"schema":1,"config":{"test_mode":tr)", nullptr},
        {"", nullptr},
        {"\xff\xfe\x00", nullptr},
        {R"({"schema":1e999,"config":{}})", nullptr},
        {"{\"schema\":1,\"config\":{\"test_mode\":true,\"note\":\"\xc3\"}}", nullptr},  // not UTF-8
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        auto taken = RemoteConfig::parse_answer(c.body);
        // A mismatch has to end the test here, since the comparison below dereferences the
        // optional.
        ASSERT_EQ(taken.has_value(), c.taken != nullptr);
        if (c.taken) {
            EXPECT_EQ(*taken, nlohmann::json::parse(c.taken));
        }
    }
    // Nesting as deep as the size cap allows is refused as malformed, without exhausting the stack.
    const size_t depth = RemoteConfig::MAX_ANSWER_BYTES / 2 - 64;
    EXPECT_FALSE(RemoteConfig::parse_answer(std::string(depth, '[') + std::string(depth, ']')));
    std::string deep = R"({"schema":1,"config":{"test_mode":true,"x":)" + std::string(depth, '[') +
                       std::string(depth, ']') + "}}";
    EXPECT_FALSE(RemoteConfig::parse_answer(deep));
    // Shallow nesting under an unknown key is no reason to refuse the answer; the key is just
    // dropped.
    std::string nested = R"({"schema":1,"config":{"test_mode":true,"x":[[[]]]}})";
    auto taken = RemoteConfig::parse_answer(nested);
    ASSERT_TRUE(taken);
    EXPECT_EQ(*taken, nlohmann::json({{"test_mode", true}}));
}

TEST_F(RemoteConfigTest, CacheIsLaidOverTheDefaultsAtStart) {
    // Only a JSON true switches the mode on. The number 1, a document that is not an object and
    // unreadable text all leave the default, false.
    const std::pair<const char*, bool> cases[] = {
        {R"({"test_mode":true})", true}, {R"({"test_mode":false})", false}, {R"({"test_mode":1})", false},
        {"{}", false},                   {"[true]", false},                 {"not json", false},
        {"", false},
    };
    for (const auto& [cache, expected] : cases) {
        SCOPED_TRACE(cache);
        // Written before the node exists, because the value is checked straight after make_child,
        // with no step between.
        vh_test::write_text(user / RemoteConfig::CACHE_FILE, cache);
        eng::NodeTree tree;
        auto* rc = tree.root()->make_child<RemoteConfig>();
        EXPECT_EQ(test_mode(rc), expected);
        EXPECT_TRUE(rc->get_value("unknown").is_nil());
        tree.step(1.0 / 60.0);  // no base address: no request
        EXPECT_FALSE(rc->request_under_way());
    }
}

TEST_F(RemoteConfigTest, OneRequestPerStartAgainstLocalServer) {
    struct Case {
        const char* name;
        vh_test::HttpReply reply;
        const char* cache_before;  // nullptr: none
        bool test_mode_after;
        int changed;
        const char* cache_after;  // nullptr: untouched
    };
    const std::string big(2048, ' ');
    // A refused answer leaves both the value and the cache alone. An accepted one without a usable
    // test_mode replaces the cache with {} and returns the value to its default, so a cached true
    // falls to false and changed fires once. An answer equal to the cache fires nothing.
    const Case cases[] = {
        {"turns on", {200, R"({"schema":1,"config":{"test_mode":true}})"}, nullptr, true, 1, R"({"test_mode":true})"},
        {"same as cache", {200, R"({"schema":1,"config":{"test_mode":true}})"}, R"({"test_mode":true})", true, 0,
         R"({"test_mode":true})"},
        {"no valid key resets", {200, R"({"schema":1,"config":{"test_mode":"on"}})"}, R"({"test_mode":true})", false, 1,
         "{}"},
        {"wrong schema", {200, R"({"schema":2,"config":{"test_mode":false}})"}, R"({"test_mode":true})", true, 0, nullptr},
        {"not 200", {500, R"({"schema":1,"config":{"test_mode":true}})"}, nullptr, false, 0, nullptr},
        {"redirect", {302, ""}, nullptr, false, 0, nullptr},
        {"malformed", {200, "{\"schema\":1,"}, R"({"test_mode":true})", true, 0, nullptr},
        {"oversized", {200, big, 0, true, 40}, nullptr, false, 0, nullptr},
        {"oversized without length", {200, big, 0, false, 40}, nullptr, false, 0, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases run in one test and share its user folder, so the cache of the previous case
        // has to go.
        std::filesystem::remove(user / RemoteConfig::CACHE_FILE);
        if (c.cache_before) vh_test::write_text(user / RemoteConfig::CACHE_FILE, c.cache_before);
        // Declared before the tree, so the tree and its RemoteConfig are destroyed while the
        // server still stands.
        vh_test::LocalHttpServer server([&](const std::string&) { return c.reply; });
        ASSERT_TRUE(server.started());
        point_at(server);
        eng::NodeTree tree;
        auto* rc = tree.root()->make_child<RemoteConfig>();
        int changed = 0;
        // Connected after the cache has been laid over the defaults and before the first step, so
        // only what the answer changes is counted.
        rc->changed.connect([&] { ++changed; });
        settle(tree, rc);
        rc->refresh();  // the run's one request has been made; a second start would repeat it
        settle(tree, rc);
        EXPECT_EQ(test_mode(rc), c.test_mode_after);
        EXPECT_EQ(changed, c.changed);
        auto paths = server.paths();
        ASSERT_GE(paths.size(), 1u);
        EXPECT_EQ(paths[0], "/quillane/config/" + rc->install_id());
        if (c.cache_after) {
            // A rewritten cache is compared as parsed JSON, so its spacing does not matter; an
            // untouched one is compared as exact text below.
            EXPECT_EQ(nlohmann::json::parse(vh_test::read_text(user / RemoteConfig::CACHE_FILE)),
                      nlohmann::json::parse(c.cache_after));
        } else if (c.cache_before) {
            EXPECT_EQ(vh_test::read_text(user / RemoteConfig::CACHE_FILE), c.cache_before);
        } else {
            EXPECT_FALSE(std::filesystem::exists(user / RemoteConfig::CACHE_FILE));
        }
    }
}

TEST_F(RemoteConfigTest, SlowServerTimesOutAndNothingChanges) {
    vh_test::LocalHttpServer server([](const std::string&) {
        // The body is one that would be accepted in time, so only the delay can keep test_mode
        // false.
        return vh_test::HttpReply{200, R"({"schema":1,"config":{"test_mode":true}})", 7000};
    });
    point_at(server);
    eng::NodeTree tree;
    auto* rc = tree.root()->make_child<RemoteConfig>();
    int changed = 0;
    rc->changed.connect([&] { ++changed; });
    // Taken before the step that starts the request, so the whole wait is measured.
    auto start = std::chrono::steady_clock::now();
    tree.step(1.0 / 60.0);
    EXPECT_TRUE(rc->request_under_way());
    settle(tree, rc, 10.0);
    double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_FALSE(rc->request_under_way());
    EXPECT_NEAR(took, RemoteConfig::CONFIG_TIMEOUT, 1.0);
    EXPECT_EQ(changed, 0);
    EXPECT_FALSE(test_mode(rc));
    EXPECT_FALSE(std::filesystem::exists(user / RemoteConfig::CACHE_FILE));
}

TEST_F(RemoteConfigTest, UnreachableServiceOrLeavingTheTreeIsQuiet) {
    int port;
    {
        // This server exists only to obtain a port number; after its scope ends nothing answers
        // there.
        vh_test::LocalHttpServer closed([](const std::string&) { return vh_test::HttpReply{}; });
        port = closed.port();
    }
    eng::system<eng::ProjectConfig>().set_override(RemoteConfig::BASE_URL_SETTING, eng::Value("http://127.0.0.1:" + std::to_string(port)));
    eng::NodeTree tree;
    auto* rc = tree.root()->make_child<RemoteConfig>();
    settle(tree, rc);
    EXPECT_FALSE(test_mode(rc));

    // A service that goes away mid-request does not wait out the time-out or call back.
    vh_test::LocalHttpServer slow([](const std::string&) { return vh_test::HttpReply{200, "{}", 7000}; });
    point_at(slow);
    auto* rc2 = tree.root()->make_child<RemoteConfig>();
    tree.step(1.0 / 60.0);
    ASSERT_TRUE(rc2->request_under_way());
    auto start = std::chrono::steady_clock::now();
    // take_child hands over the node and reset destroys it on the spot, so its destructor falls
    // inside the measured time.
    tree.root()->take_child(rc2).reset();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
}

}  // namespace
