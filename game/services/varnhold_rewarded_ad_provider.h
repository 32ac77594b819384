#pragma once
// The rewarded-ad adapter over an ads plug-in: it obtains the user's consent, sets the plug-in up
// once, keeps one rewarded ad loaded, shows it on request and turns the plug-in's callbacks into
// one answer per request (earned or not, with the reason in `last_failure`). A child of the
// rewarded-ad service; keeps running while the game is paused.
#include <functional>
#include <memory>
#include <string>

#include "engine/scene/node.h"
#include "game/services/reward_ad_failure.h"
#include "game/services/reward_ad_routes.h"
#include "game/services/rewarded_ad_plugin.h"

namespace varnhold {

class VarnholdRewardedAdProvider : public eng::Node {
public:
    static constexpr const char* NODE_NAME = "RewardedAdProvider";
    static constexpr const char* MAX_CONTENT_RATING = "T";
    using Callback = std::function<void(bool earned)>;

    // Owns the plug-in (never null in use; a null one makes every request wait for the deadline).
    explicit VarnholdRewardedAdProvider(std::unique_ptr<RewardedAdPlugin> plugin);
    ~VarnholdRewardedAdProvider() override;

    // Takes the ad unit and the test flag of the route and starts a consent pass.
    void configure(const AdRoute& route);
    // Answers `callback` once: true when the reward was earned. A second request while one waits
    // or an ad shows is answered false at once with Busy.
    void show_rewarded(Callback callback);
    // Forgets the waiting request; an ad on screen plays on and its outcome reaches nobody.
    void cancel_pending();
    bool privacy_options_required() const;
    // Nothing while a request waits; otherwise drops the loaded ad, shows the privacy-options
    // form and preloads a new ad once it closes.
    void show_privacy_options();

    // Why the last request gave no reward (set only while a request was waiting).
    RewardAdFailureReason last_failure = RewardAdFailureReason::None;

    // State, for the service and tests.
    bool initialised() const { return initialised_; }
    bool loading() const { return loading_; }
    bool showing() const { return showing_; }
    bool has_loaded_ad() const { return ad_ != nullptr; }
    bool consent_pass_running() const { return consent_pass_; }
    bool request_waiting() const { return static_cast<bool>(pending_); }
    bool ads_may_be_requested() const;

protected:
    void on_exit_tree() override;

private:
    void start_consent_pass();
    void finish_consent_pass();
    void preload();
    void serve_or_preload();
    void show_loaded_ad();
    void on_ad_loaded(std::shared_ptr<RewardedAd> ad);
    void on_dismissed();
    void on_failed_to_show();
    void drop_ad();
    void fail(RewardAdFailureReason why);
    void answer_earned();
    // Wraps a plug-in callback so that it does nothing once this adapter is gone.
    template <class Fn>
    auto guarded(Fn fn) {
        return [alive = std::weak_ptr<char>(alive_), fn = std::move(fn)](auto&&... args) {
            if (alive.lock()) fn(std::forward<decltype(args)>(args)...);
        };
    }

    std::unique_ptr<RewardedAdPlugin> plugin_;
    std::shared_ptr<char> alive_ = std::make_shared<char>();
    std::string ad_unit_;
    bool test_ads_ = false;
    bool initialised_ = false, init_requested_ = false;
    bool loading_ = false;
    bool consent_pass_ = false, consent_check_failed_ = false;
    bool showing_ = false, earned_ = false;
    std::shared_ptr<RewardedAd> ad_;
    Callback pending_;
};

}  // namespace varnhold
