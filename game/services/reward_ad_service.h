#pragma once
// Rewarded ads for the whole run: `RewardAdService`, the node "RewardAdService" under the scene
// root (made on first use, runs while paused), takes one request at a time, bounds it by a 180 s
// deadline, drops it when its caller leaves the scene tree and records why an ad gave no reward.
// `VarnholdRewardAds` is the facade every caller goes through.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/signal.h"
#include "engine/scene/node.h"
#include "engine/scene/timer.h"
#include "game/services/reward_ad_failure.h"
#include "game/services/rewarded_ad_plugin.h"

namespace varnhold {

class VarnholdRewardedAdProvider;

class RewardAdService : public eng::Node {
public:
    static constexpr const char* NODE_NAME = "RewardAdService";
    static constexpr double DEADLINE_SECONDS = 180.0;
    static constexpr const char* TEST_ADS_SETTING = "distribution/test_ads";
    using Callback = std::function<void(bool earned)>;
    // Makes the ads plug-in of this build; the host (the service) carries whatever it shows.
    using PluginFactory = std::function<std::unique_ptr<RewardedAdPlugin>(eng::Node& host)>;

    RewardAdService();

    // Makes the provider once, when this platform has an ads plug-in and the installed channel's
    // route names "admob"; otherwise nothing (and again at the next call).
    void prepare();
    // Calls `callback` exactly once (possibly before returning) with whether the reward was
    // earned; on false `last_failure` says why. `owner`, when given, is watched: if it leaves the
    // scene tree first, the request is dropped and nobody is called.
    void show_rewarded(Callback callback, const eng::Node* owner = nullptr);
    // Ends the waiting request with false (its callback is called); the reason stays empty.
    void cancel_pending();
    bool privacy_options_required() const;
    void show_privacy_options();

    RewardAdFailureReason last_failure() const { return last_failure_; }
    bool request_pending() const { return static_cast<bool>(pending_); }
    VarnholdRewardedAdProvider* provider() const { return provider_; }

    // Where the service runs; tests set another platform name.
    std::string platform;
    // The ads plug-in of this build, set at start-up; none: no provider is ever made.
    static PluginFactory& plugin_factory();

private:
    void answer(bool earned, uint64_t request, bool take_provider_reason = true);
    void end_watch();

    VarnholdRewardedAdProvider* provider_ = nullptr;  // a child: freed with the service
    Callback pending_;
    uint64_t serial_ = 0;
    eng::TimerRef deadline_;
    eng::Connection owner_hook_;
    RewardAdFailureReason last_failure_ = RewardAdFailureReason::None;
};

// The facade. `caller` is any node in the scene tree; without a tree there is no service.
class VarnholdRewardAds {
public:
    // The service under the scene root, made there when missing; null without a tree.
    static RewardAdService* get_service(const eng::Node& caller);
    static void prepare(const eng::Node& caller);
    // The request is tied to `caller`: it is dropped when the caller leaves the tree.
    static void show_rewarded(const eng::Node& caller, RewardAdService::Callback callback);
    // Unavailable when there is no service.
    static RewardAdFailureReason last_failure(const eng::Node& caller);
};

}  // namespace varnhold
