// Rewarded ads: the route of each sales channel, the adapter's consent, set-up, load and show
// paths against the scripted plug-in, the service's one-request rule with every failure reason,
// and the desktop stand-in's advert.
#include <gtest/gtest.h>

#include <optional>

#include "../services/service_fixture.h"
#include "engine/core/log.h"
#include "engine/core/os.h"
#include "engine/core/project_config.h"
#include "engine/core/system.h"
#include "engine/io/files.h"
#include "engine/scene/tree.h"
#include "engine/ui/ui.h"
#include "game/services/desktop_ad_plugin.h"
#include "game/services/reward_ad_routes.h"
#include "game/services/reward_ad_service.h"
#include "game/services/varnhold_rewarded_ad_provider.h"
#include "scripted_ad_plugin.h"

namespace {

using namespace varnhold;
using R = RewardAdFailureReason;
using nlohmann::json;

// Follows a rewarded ad through its layers: the route table turns a platform and sales channel
// into a provider and ad unit, the adapter takes that route through consent, set-up, loading and
// showing, and the service gives callers one request at a time with a deadline. The scripted
// plug-in stands for the ad network, and the tests play the viewer by calling earn, dismiss or
// fail_to_show on its ads. An answer held in an optional separates "not answered yet" from
// "answered false". This table gives each kind of channel its own entry, and its unit names tell
// real units from test ones.
const json ROUTES = json::parse(R"({
  "channels": {
    "google_play": {"platform": "Android", "provider": "admob"},
    "tested_store": {"platform": "Android", "provider": "admob", "test_ads": true},
    "other_network": {"platform": "Android", "provider": "pangle"},
    "no_ads": {"platform": "Android"},
    "desktop_test": {"platform": "Linux", "provider": "admob", "test_ads": true}
  },
  "admob": {"Android": {"app_id": "app-a", "rewarded_id": "real-a", "test_rewarded_id": "test-a"},
            "Linux": {"rewarded_id": "real-l", "test_rewarded_id": "test-l"}},
  "pangle": {"Android": {"app_id": "app-p", "rewarded_id": "real-p", "test_rewarded_id": "test-p"}}
})");

TEST(AdRoutes, InstallerPackagesMapToChannels) {
    struct Case {
        const char* installer;
        const char* stamped;
        const char* channel;
    };
    // A known store package decides the channel over a stamp from elsewhere: com.oppo.market
    // stamped vivo_global is still oppo_cn. The stamp wins only when it names the same store's
    // global channel, as with com.heytap.market and oppo_global. An unknown or empty installer
    // leaves the stamp as it is.
    const Case cases[] = {
        {"com.android.vending", "none", "google_play"},
        {"com.huawei.appmarket", "google_play", "huawei_cn"},
        {"com.heytap.market", "oppo_global", "oppo_global"},
        {"com.heytap.market", "none", "oppo_cn"},
        {"com.oppo.market", "vivo_global", "oppo_cn"},
        {"com.bbk.appstore", "vivo_global", "vivo_global"},
        {"com.bbk.appstore", "none", "vivo_cn"},
        {"com.example.sideload", "taptap_cn", "taptap_cn"},
        {"com.example.sideload", "none", "none"},
        {"", "samsung_galaxy", "samsung_galaxy"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VarnholdRewardAdRoutes::channel_for_installer(c.installer, c.stamped), c.channel)
            << c.installer << " stamped " << c.stamped;
}

TEST(AdRoutes, ResolvesEachChannelOnItsPlatform) {
    AdRoute real = VarnholdRewardAdRoutes::resolve_in(ROUTES, "Android", "google_play", false);
    EXPECT_EQ(real, (AdRoute{"admob", "google_play", false, "app-a", "real-a"}));
    // Testing with admob takes the test unit although a real one is there.
    EXPECT_EQ(VarnholdRewardAdRoutes::resolve_in(ROUTES, "Android", "google_play", true).rewarded_id, "test-a");
    // Testing is not asked for here: the channel's own test_ads entry turns it on.
    AdRoute forced = VarnholdRewardAdRoutes::resolve_in(ROUTES, "Android", "tested_store", false);
    EXPECT_TRUE(forced.test_ads);
    EXPECT_EQ(forced.rewarded_id, "test-a");
    // Another provider keeps its real unit even when testing.
    AdRoute other = VarnholdRewardAdRoutes::resolve_in(ROUTES, "Android", "other_network", true);
    EXPECT_EQ(other.provider, "pangle");
    EXPECT_EQ(other.rewarded_id, "real-p");
    EXPECT_EQ(VarnholdRewardAdRoutes::resolve_in(ROUTES, "Android", "no_ads", false).provider, "none");

    // No route: the wrong platform, an unknown channel, a document that is no object.
    for (const auto& [doc, platform, channel] :
         {std::tuple{ROUTES, "iOS", "google_play"}, std::tuple{ROUTES, "Android", "unknown"},
          std::tuple{json::array({1}), "Android", "google_play"}}) {
        AdRoute none = VarnholdRewardAdRoutes::resolve_in(doc, platform, channel, true);
        // A failed look-up keeps the channel's name but drops the rest, including the test flag,
        // although testing was asked for.
        EXPECT_EQ(none, (AdRoute{"none", channel, false, "", ""})) << platform << " " << channel;
    }
}

class AdFiles : public vh_test::ServiceTest {};

TEST_F(AdFiles, MissingOrMalformedRouteFileGivesNoRoute) {
    EXPECT_TRUE(VarnholdRewardAdRoutes::config().empty());
    // Cut off in the middle, so it can't be parsed. That must end in no route and a log line, not
    // in an exception reaching the caller.
    vh_test::write_text(data / "config/ads.json", "{\"channels\": ");
    eng::LogCapture logs;
    EXPECT_FALSE(VarnholdRewardAdRoutes::resolve("Android", "google_play", false).has_route());
    EXPECT_TRUE(logs.contains("ads: the route file"));
    vh_test::write_text(data / "config/ads.json", ROUTES.dump());
    // The mended file counts at the next look-up, so the earlier failure is not remembered.
    EXPECT_TRUE(VarnholdRewardAdRoutes::resolve("Android", "google_play", false).has_route());
}

TEST(AdRoutes, PackagedFileRoutesEveryAdmobChannelToAUnit) {
    auto doc = eng::files::read_json(std::string(VH_SOURCE_ROOT) + "/data/config/ads.json");
    ASSERT_TRUE(doc && doc->is_object());
    for (const auto& [channel, entry] : (*doc)["channels"].items()) {
        // Each channel is resolved on the platform it names itself. Channels with no provider or
        // another one are passed over, since only admob routes must have a unit here.
        const AdRoute route = VarnholdRewardAdRoutes::resolve_in(*doc, entry.value("platform", ""), channel, false);
        if (route.provider == "admob") {
            EXPECT_FALSE(route.rewarded_id.empty()) << channel;
        }
    }
}

// ---- the adapter against the scripted plug-in ----------------------------------------------

class AdapterTest : public ::testing::Test {
protected:
    // The adapter owns the plug-in, so plugin is valid only as long as the adapter lives. The
    // script is copied here: changes to plugin_script must come before make(), later ones go to
    // plugin. configure() already starts consent, set-up and the first load.
    void make(bool test_ads = false) {
        auto owned = std::make_unique<vh_test::ScriptedAdPlugin>(plugin_script);
        plugin = owned.get();
        adapter = tree.root()->make_child<VarnholdRewardedAdProvider>(std::move(owned));
        adapter->configure(AdRoute{"admob", "google_play", test_ads, "app", "unit"});
    }
    // Asks for an ad; the answer lands in `answer`.
    void ask() {
        // Cleared first, so that an answer from an earlier request can't pass for this one's.
        answer.reset();
        adapter->show_rewarded([this](bool earned) { answer = earned; });
    }

    eng::NodeTree tree;
    vh_test::ScriptedAdPlugin plugin_script;  // copied into the adapter's plug-in at make()
    vh_test::ScriptedAdPlugin* plugin = nullptr;
    VarnholdRewardedAdProvider* adapter = nullptr;
    std::optional<bool> answer;
};

TEST_F(AdapterTest, RequiredConsentIsAskedOnceThenAnAdIsKeptLoaded) {
    plugin_script.status = ConsentStatus::Required;
    make();
    EXPECT_EQ(plugin->forms_shown, 1);
    EXPECT_EQ(plugin->rating, "T");
    EXPECT_EQ(plugin->initializations, 1);
    EXPECT_EQ(plugin->last_unit, "unit");
    // All of this happened without a request: an ad is kept ready so that the viewer need not wait
    // for one.
    ASSERT_TRUE(adapter->has_loaded_ad());

    ask();
    ASSERT_TRUE(plugin->last_ad()->shown);
    plugin->last_ad()->earn();
    plugin->last_ad()->dismiss();
    EXPECT_EQ(answer, true);
    EXPECT_EQ(adapter->last_failure, R::None);
    EXPECT_TRUE(plugin->ads.front()->destroyed);
    // The next ad is loaded straight away, with no second consent form.
    EXPECT_EQ(plugin->loads, 2);
    EXPECT_EQ(plugin->forms_shown, 1);
}

TEST_F(AdapterTest, RefusedConsentFailsTheRequestAndTheNextRequestAsksAgain) {
    plugin_script.status = ConsentStatus::Required;
    // The form closes with consent still missing. Until consent is given the ad network must not
    // be set up, hence no initialization below.
    plugin_script.status_after_form = ConsentStatus::Required;
    make();
    EXPECT_EQ(plugin->initializations, 0);
    ask();
    EXPECT_EQ(answer, false);
    EXPECT_EQ(adapter->last_failure, R::Consent);
    // One form from make() and one from the request: a refusal is not final, and asking for an ad
    // brings the question back.
    EXPECT_EQ(plugin->forms_shown, 2);
    // A form that will not load fails the same way.
    plugin->form_loads = false;
    ask();
    EXPECT_EQ(answer, false);
    EXPECT_EQ(adapter->last_failure, R::Consent);
    EXPECT_EQ(plugin->loads, 0);
}

TEST_F(AdapterTest, FailedConsentCheckStillAllowsTestAdsButNotRealOnes) {
    for (bool test_ads : {true, false}) {
        // The consent check itself fails and leaves the status unknown. A test route may go on
        // from there, while a real one must stop with the consent reason.
        plugin_script.update_ok = false;
        plugin_script.status = ConsentStatus::Unknown;
        make(test_ads);
        ask();
        if (test_ads) {
            ASSERT_TRUE(plugin->last_ad() && plugin->last_ad()->shown);
            EXPECT_FALSE(answer.has_value());
        } else {
            EXPECT_EQ(answer, false);
            EXPECT_EQ(adapter->last_failure, R::Consent);
        }
        // Removes the adapter together with its plug-in, so the second round starts afresh. plugin
        // dangles until make() sets it again.
        adapter->destroy_now();
    }
}

TEST_F(AdapterTest, RequestBeforeSetUpWaitsForTheLoadedAd) {
    // Both steps now stop until the test finishes them by hand, so the request arrives before
    // there is anything to show. It has to be kept and served once the ad is there.
    plugin_script.hold_initialize = true;
    plugin_script.hold_load = true;
    make();
    ask();
    EXPECT_FALSE(answer.has_value());
    plugin->finish_initialize();
    EXPECT_TRUE(adapter->loading());
    plugin->finish_load();
    ASSERT_TRUE(plugin->last_ad()->shown);
    plugin->last_ad()->earn();
    plugin->last_ad()->dismiss();
    EXPECT_EQ(answer, true);
}

TEST_F(AdapterTest, LoadShowAndCloseFailuresCarryTheirReasons) {
    // A load that fails answers the waiting request; nothing retries until the next request.
    plugin_script.load_ok = false;
    make();
    // The load made in advance has failed with nobody waiting, and no second one was started by
    // itself.
    EXPECT_EQ(plugin->loads, 1);
    ask();
    EXPECT_EQ(answer, false);
    EXPECT_EQ(adapter->last_failure, R::LoadFailed);
    EXPECT_EQ(plugin->loads, 2);

    // Set on the live plug-in, since the adapter's copy no longer follows plugin_script.
    plugin->load_ok = true;
    ask();
    plugin->last_ad()->fail_to_show();
    EXPECT_EQ(answer, false);
    EXPECT_EQ(adapter->last_failure, R::ShowFailed);
    EXPECT_TRUE(adapter->has_loaded_ad()) << "a new ad loads after a failed showing";

    ask();
    plugin->last_ad()->dismiss();  // closed before the reward
    EXPECT_EQ(answer, false);
    EXPECT_EQ(adapter->last_failure, R::Closed);
    EXPECT_TRUE(adapter->has_loaded_ad()) << "a new ad loads after an early close";
}

TEST_F(AdapterTest, RequestDuringAShowingIsBusyAndACancelledShowingReachesNobody) {
    make();
    ask();
    adapter->cancel_pending();  // the service gave up; the ad plays on
    std::optional<bool> second;
    adapter->show_rewarded([&](bool e) { second = e; });
    // Refused at once, because the cancelled request's ad is still on the screen. Giving up the
    // request does not end the showing.
    EXPECT_EQ(second, false);
    EXPECT_EQ(adapter->last_failure, R::Busy);
    plugin->last_ad()->earn();
    plugin->last_ad()->dismiss();
    // The adapter drops a cancelled callback without calling it, not even with false. Telling the
    // caller is left to the service.
    EXPECT_FALSE(answer.has_value());
}

TEST_F(AdapterTest, PrivacyOptionsDropTheAdAndPreloadAnother) {
    plugin_script.privacy_required = true;
    make();
    EXPECT_TRUE(adapter->privacy_options_required());
    vh_test::ScriptedAd* first = plugin->last_ad();
    adapter->show_privacy_options();
    // An ad loaded under the old choices must not be shown after they may have changed, so it is
    // thrown away and another one loaded.
    EXPECT_TRUE(first->destroyed);
    EXPECT_EQ(plugin->privacy_forms, 1);
    EXPECT_NE(plugin->last_ad(), first);
    ask();
    adapter->show_privacy_options();  // not while a request waits
    EXPECT_EQ(plugin->privacy_forms, 1);
}

// ---- the service -----------------------------------------------------------------------------

class AdServiceTest : public vh_test::ServiceTest {
protected:
    void SetUp() override {
        ServiceTest::SetUp();
        vh_test::write_text(data / "config/ads.json", ROUTES.dump());
        set_channel("google_play");
        // A release build, because a desktop debug build may grant the reward without an ad and
        // would hide the paths tested here.
        eng::os::set_debug_build_override(0);
        // Each plug-in the service makes is a copy of script, and its address is kept so that
        // tests can steer it. plugin stays null until one has been made.
        RewardAdService::plugin_factory() = [this](eng::Node&) {
            auto p = std::make_unique<vh_test::ScriptedAdPlugin>(script);
            plugin = p.get();
            return p;
        };
        caller = tree.root()->make_child<eng::Node>("ResultScreen");
        service = VarnholdRewardAds::get_service(*caller);
        // Set before the first request, so the Android routes apply whatever system runs the
        // tests.
        service->platform = "Android";
    }
    void TearDown() override {
        // The factory holds this fixture's address, so it must be gone before the fixture is.
        RewardAdService::plugin_factory() = nullptr;
        eng::os::set_debug_build_override(-1);
        eng::system<eng::ProjectConfig>().set_override(VarnholdRewardAdRoutes::CHANNEL_SETTING, eng::Value());
        ServiceTest::TearDown();
    }
    void set_channel(const char* channel) {
        eng::system<eng::ProjectConfig>().set_override(VarnholdRewardAdRoutes::CHANNEL_SETTING, eng::Value(channel));
    }
    void ask(std::optional<bool>& into) {
        // The callback writes into the caller's optional, which therefore has to live as long as
        // the request may still answer.
        into.reset();
        VarnholdRewardAds::show_rewarded(*caller, [&into](bool e) { into = e; });
    }

    eng::NodeTree tree;
    vh_test::ScriptedAdPlugin script;
    vh_test::ScriptedAdPlugin* plugin = nullptr;
    eng::Node* caller = nullptr;
    RewardAdService* service = nullptr;
    std::optional<bool> first, second;
};

TEST_F(AdServiceTest, OneRequestAtATime) {
    EXPECT_EQ(VarnholdRewardAds::get_service(*caller), service) << "one service under the root";
    ask(first);
    ASSERT_TRUE(plugin && plugin->last_ad()->shown);
    ask(second);
    EXPECT_EQ(second, false);
    EXPECT_EQ(service->last_failure(), R::Busy);
    EXPECT_FALSE(first.has_value()) << "the first request goes on";
    plugin->last_ad()->earn();
    plugin->last_ad()->dismiss();
    EXPECT_EQ(first, true);
    // The busy reason belonged to the refused request. When the first one ends well, its own
    // result replaces it.
    EXPECT_EQ(service->last_failure(), R::None);
    EXPECT_FALSE(service->request_pending());
}

TEST_F(AdServiceTest, ProviderReasonsReachTheCaller) {
    ask(first);
    plugin->last_ad()->dismiss();
    EXPECT_EQ(first, false);
    EXPECT_EQ(VarnholdRewardAds::last_failure(*caller), R::Closed);
    ask(first);
    plugin->load_ok = false;  // the reload after this showing fails too, with nobody waiting
    plugin->last_ad()->fail_to_show();
    EXPECT_EQ(VarnholdRewardAds::last_failure(*caller), R::ShowFailed);
    ask(first);
    EXPECT_EQ(VarnholdRewardAds::last_failure(*caller), R::LoadFailed);
}

TEST_F(AdServiceTest, TimeoutAnswersFalseAndTheLateRewardIsLost) {
    ask(first);
    seconds(tree, RewardAdService::DEADLINE_SECONDS - 1.0);
    EXPECT_FALSE(first.has_value());
    tree.set_paused(true);  // the result screen keeps the game paused; the deadline counts on
    // One second before the deadline plus these two makes one second past it, all of the latter
    // spent paused.
    seconds(tree, 2.0);
    EXPECT_EQ(first, false);
    EXPECT_EQ(service->last_failure(), R::Timeout);
    // Emptied so that a second answer to the same request would show.
    first.reset();
    plugin->last_ad()->earn();
    plugin->last_ad()->dismiss();
    EXPECT_FALSE(first.has_value());
    EXPECT_EQ(service->last_failure(), R::Timeout);
}

TEST_F(AdServiceTest, CallerLeavingDropsTheRequest) {
    ask(first);
    vh_test::ScriptedAd* ad = plugin->last_ad();
    // The callback belongs to a screen that is gone, so it must not be called at all. first
    // therefore stays empty instead of turning false.
    caller->destroy_now();
    ad->earn();
    ad->dismiss();
    EXPECT_FALSE(first.has_value());
    EXPECT_FALSE(service->request_pending());
    caller = tree.root()->make_child<eng::Node>("NextScreen");
    ask(second);
    EXPECT_TRUE(plugin->last_ad()->shown) << "the service takes a new request";
}

TEST_F(AdServiceTest, CancelAnswersFalseWithNoReason) {
    ask(first);
    // Unlike a caller that leaves, one that is still there gets its answer: false, with no failure
    // reason since nothing failed.
    service->cancel_pending();
    EXPECT_EQ(first, false);
    EXPECT_EQ(service->last_failure(), R::None);
    seconds(tree, RewardAdService::DEADLINE_SECONDS + 1.0);
    EXPECT_EQ(service->last_failure(), R::None) << "the deadline of a cancelled request is gone";
}

TEST_F(AdServiceTest, UnavailableWithoutARouteOrProviderAndFreeOnDesktopDebug) {
    set_channel("no_ads");
    ask(first);
    EXPECT_EQ(first, false);
    EXPECT_EQ(service->last_failure(), R::Unavailable);
    EXPECT_EQ(service->provider(), nullptr);

    service->platform = "Linux";
    set_channel("none");
    ask(first);
    EXPECT_EQ(first, false) << "a desktop release build has no free ads";
    // The same route as just before. Now that the build is a debug one the reward is granted at
    // once, so result screens can be tried without an ad network.
    eng::os::set_debug_build_override(1);
    ask(first);
    EXPECT_EQ(first, true);
    EXPECT_EQ(service->last_failure(), R::None);

    // Never added to the tree, so there is no root to hold a service. The request must still be
    // answered, or the caller would wait for good.
    eng::Node outside("Outside");
    EXPECT_EQ(VarnholdRewardAds::get_service(outside), nullptr);
    EXPECT_EQ(VarnholdRewardAds::last_failure(outside), R::Unavailable);
    std::optional<bool> lone;
    VarnholdRewardAds::show_rewarded(outside, [&](bool e) { lone = e; });
    EXPECT_EQ(lone, false);
}

TEST_F(AdServiceTest, DesktopStandInShowsAnAdvertThatPaysOnlyWhenWatched) {
    RewardAdService::plugin_factory() = [](eng::Node& host) { return std::make_unique<DesktopAdPlugin>(host); };
    service->platform = "Linux";
    // This channel has a provider, so the request goes through the plug-in even though the build
    // is set to release.
    set_channel("desktop_test");
    for (bool watch : {true, false}) {
        ask(first);
        auto* advert = service->find_child_of<eng::ScreenLayer>(DesktopAdPlugin::ADVERT_NODE);
        ASSERT_NE(advert, nullptr);
        frames(tree, 1);
        auto* close = advert->find_descendant_of<eng::Button>();
        ASSERT_NE(close, nullptr);
        // The same button ends both rounds, and only the time before the press differs: half a
        // second past the advert's length pays, one second does not.
        seconds(tree, watch ? DesktopAdPlugin::ADVERT_SECONDS + 0.5 : 1.0);
        close->pressed.emit();
        frames(tree, 1);
        EXPECT_EQ(first, watch);
        EXPECT_EQ(service->last_failure(), watch ? R::None : R::Closed);
        // The advert must be gone before the next round, which looks for a new one under the same
        // name.
        EXPECT_EQ(service->find_child(DesktopAdPlugin::ADVERT_NODE), nullptr);
    }
}

}  // namespace
