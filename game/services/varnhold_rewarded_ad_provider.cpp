/*
 * Takes an ad through consent, set-up, loading, showing and answer, where the callback of one step
 * starts the next. configure starts the consent pass; its end initialises the plug-in once, and
 * that preloads an ad. A request shows the loaded ad or waits in pending_ until on_ad_loaded finds
 * it there. Plug-in callbacks may run before the call that takes them returns, so loading_,
 * showing_ and the other flags are set ahead of that call.
 */
#include "game/services/varnhold_rewarded_ad_provider.h"

#include <utility>

namespace varnhold {

VarnholdRewardedAdProvider::VarnholdRewardedAdProvider(std::unique_ptr<RewardedAdPlugin> plugin)
    : eng::Node(NODE_NAME), plugin_(std::move(plugin)) {
    set_pause_mode(eng::PauseMode::Always);
}

VarnholdRewardedAdProvider::~VarnholdRewardedAdProvider() { drop_ad(); }

// Both fields are set before the pass starts, because the pass may run straight through to
// preload, which needs the ad unit.
void VarnholdRewardedAdProvider::configure(const AdRoute& route) {
    ad_unit_ = route.rewarded_id;
    test_ads_ = route.test_ads;
    start_consent_pass();
}

// Example: with status Unknown after a failed check, a test route may go on and a live route may
// not. Required is refused for both.
bool VarnholdRewardedAdProvider::ads_may_be_requested() const {
    if (!plugin_) return false;
    const ConsentStatus status = plugin_->consent_status();
    if (status == ConsentStatus::NotRequired || status == ConsentStatus::Obtained) return true;
    // Test ads still run when the consent check could not reach its service.
    return test_ads_ && consent_check_failed_ && status == ConsentStatus::Unknown;
}

void VarnholdRewardedAdProvider::show_rewarded(Callback callback) {
    if (!callback) return;
    if (pending_ || showing_) {
        last_failure = RewardAdFailureReason::Busy;
        callback(false);
        return;
    }
    pending_ = std::move(callback);
    last_failure = RewardAdFailureReason::None;
    // If a pass is already running this starts nothing; the request waits, and finish_consent_pass
    // refuses it or moves it on.
    if (!ads_may_be_requested()) return start_consent_pass();
    serve_or_preload();
}

// showing_ is left alone, so a new request gets Busy until the ad on screen has closed.
void VarnholdRewardedAdProvider::cancel_pending() { pending_ = nullptr; }

bool VarnholdRewardedAdProvider::privacy_options_required() const {
    return plugin_ && plugin_->privacy_options_required();
}

void VarnholdRewardedAdProvider::show_privacy_options() {
    if (pending_ || !plugin_) return;
    drop_ad();
    plugin_->show_privacy_options_form(guarded([this] { preload(); }));
}

void VarnholdRewardedAdProvider::on_exit_tree() { drop_ad(); }

// ---- consent and set-up ------------------------------------------------------------------------

void VarnholdRewardedAdProvider::start_consent_pass() {
    if (consent_pass_ || !plugin_) return;
    consent_pass_ = true;
    plugin_->update_consent_information(guarded([this](bool ok) {
        if (!ok) {
            consent_check_failed_ = true;
            return finish_consent_pass();
        }
        consent_check_failed_ = false;
        if (plugin_->consent_status() != ConsentStatus::Required) return finish_consent_pass();
        plugin_->load_consent_form(guarded([this](bool loaded) {
            if (!loaded) return finish_consent_pass();
            plugin_->show_consent_form(guarded([this] { finish_consent_pass(); }));
        }));
    }));
}

void VarnholdRewardedAdProvider::finish_consent_pass() {
    // Cleared first, so a callback that fail runs can start a fresh pass by asking again.
    consent_pass_ = false;
    if (!ads_may_be_requested()) return fail(RewardAdFailureReason::Consent);
    if (initialised_) return serve_or_preload();
    // Set-up is still under way: a waiting request is picked up when the preload after it delivers
    // an ad.
    if (init_requested_) return;
    init_requested_ = true;
    plugin_->set_max_ad_content_rating(MAX_CONTENT_RATING);
    plugin_->initialize(guarded([this] {
        initialised_ = true;
        preload();
    }));
}

// ---- loading and showing ------------------------------------------------------------------------

void VarnholdRewardedAdProvider::preload() {
    // At most one ad is loading or held. An ad on screen still counts as held, so the next load
    // waits until it is dropped.
    if (!initialised_ || !ads_may_be_requested() || loading_ || ad_ || ad_unit_.empty()) return;
    // Set before the call: a load that finishes at once clears it in on_ad_loaded, and setting it
    // afterwards would block later loads.
    loading_ = true;
    plugin_->load_rewarded(ad_unit_, guarded([this](std::shared_ptr<RewardedAd> ad) { on_ad_loaded(std::move(ad)); }));
}

// A loaded ad that a waiting request has not seen yet is shown; otherwise the next one loads.
void VarnholdRewardedAdProvider::serve_or_preload() {
    if (pending_ && ad_ && !showing_) return show_loaded_ad();
    preload();
}

void VarnholdRewardedAdProvider::on_ad_loaded(std::shared_ptr<RewardedAd> ad) {
    loading_ = false;
    if (!ad) return fail(RewardAdFailureReason::LoadFailed);
    ad_ = std::move(ad);
    ad_->set_full_screen_callbacks(guarded([this] { on_dismissed(); }), guarded([this] { on_failed_to_show(); }));
    // With nobody waiting, for example after a cancel, the ad is kept for the next request.
    if (pending_) show_loaded_ad();
}

void VarnholdRewardedAdProvider::show_loaded_ad() {
    earned_ = false;
    showing_ = true;
    // Earning only sets the flag; the answer waits for the ad to close, so the game does not act
    // on the reward behind it.
    ad_->show(guarded([this] { earned_ = true; }));
}

void VarnholdRewardedAdProvider::on_dismissed() {
    showing_ = false;
    drop_ad();
    if (earned_) answer_earned();
    else fail(RewardAdFailureReason::Closed);
    // A callback above may already have started a new request and its load; preload then finds
    // loading_ or ad_ set and does nothing.
    preload();
}

void VarnholdRewardedAdProvider::on_failed_to_show() {
    showing_ = false;
    drop_ad();
    fail(RewardAdFailureReason::ShowFailed);
    preload();
}

void VarnholdRewardedAdProvider::drop_ad() {
    if (!ad_) return;
    // Moved into a local first, so ad_ is already empty while destroy runs and the object lives
    // until it returns.
    std::shared_ptr<RewardedAd> ad = std::move(ad_);
    ad->destroy();
}

// ---- answers -----------------------------------------------------------------------------------

void VarnholdRewardedAdProvider::fail(RewardAdFailureReason why) {
    // With no request waiting, a failed background load leaves last_failure untouched.
    if (!pending_) return;
    last_failure = why;
    // pending_ is emptied before the call, so the callback may ask again at once. The explicit
    // null is needed because a moved-from std::function has unspecified contents.
    Callback callback = std::move(pending_);
    pending_ = nullptr;
    callback(false);
}

void VarnholdRewardedAdProvider::answer_earned() {
    if (!pending_) return;
    Callback callback = std::move(pending_);
    pending_ = nullptr;
    callback(true);
}

}  // namespace varnhold
