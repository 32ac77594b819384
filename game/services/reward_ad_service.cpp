/*
 * Carries a rewarded-ad request from the facade down to the provider child and its answer back up.
 * show_rewarded parks the callback in pending_, arms the owner hook and the deadline, then asks
 * the provider; whichever of them ends first lands in answer, which clears the rest and calls
 * back. serial_ ties these together: a watcher keeps the number of its request, and answer raises
 * serial_, so those that come later find a number that no longer matches and do nothing.
 */
#include "game/services/reward_ad_service.h"

#include <utility>

#include "engine/core/os.h"
#include "engine/core/project_config.h"
#include "engine/core/system.h"
#include "engine/scene/tree.h"
#include "game/services/reward_ad_routes.h"
#include "game/services/varnhold_rewarded_ad_provider.h"

namespace varnhold {

namespace {

bool is_desktop(const std::string& platform) {
    return platform == "Linux" || platform == "Windows" || platform == "macOS";
}

}  // namespace

RewardAdService::RewardAdService() : eng::Node(NODE_NAME), platform(eng::os::platform_name()) {
    set_pause_mode(eng::PauseMode::Always);
}

// The function-local static is built on first use, so start-up code can assign the factory before
// any service exists. Until then it is empty, and prepare tests for that.
RewardAdService::PluginFactory& RewardAdService::plugin_factory() {
    static PluginFactory factory;
    return factory;
}

void RewardAdService::prepare() {
    if (provider_ || !plugin_factory()) return;
    // A debug build asks for test ads whatever the setting says; otherwise the setting decides.
    const bool test_ads =
        eng::os::is_debug_build() || eng::system<eng::ProjectConfig>().get_bool(TEST_ADS_SETTING, true);
    const AdRoute route =
        VarnholdRewardAdRoutes::resolve(platform, VarnholdRewardAdRoutes::installed_channel(), test_ads);
    if (route.provider != "admob") return;
    std::unique_ptr<RewardedAdPlugin> plugin = plugin_factory()(*this);
    if (!plugin) return;
    provider_ = make_child<VarnholdRewardedAdProvider>(std::move(plugin));
    provider_->configure(route);
}

void RewardAdService::show_rewarded(Callback callback, const eng::Node* owner) {
    if (!callback) return;
    if (pending_) {
        last_failure_ = RewardAdFailureReason::Busy;
        return callback(false);
    }
    last_failure_ = RewardAdFailureReason::None;
    // A debug desktop build with no provider grants the reward at once, without an ad and without
    // trying prepare.
    if (!provider_ && is_desktop(platform) && eng::os::is_debug_build()) return callback(true);
    prepare();
    if (!provider_) {
        last_failure_ = RewardAdFailureReason::Unavailable;
        return callback(false);
    }
    // With serial_ at 4 this request is 5. Its answer moves serial_ to 6, so a timer still holding
    // 5 is ignored, and the next request is 7.
    const uint64_t request = ++serial_;
    pending_ = std::move(callback);
    if (owner) {
        owner_hook_ = const_cast<eng::Node*>(owner)->leaving_tree.connect_once(this, [this, request] {
            if (request != serial_) return;
            // With pending_ emptied first, answer tidies up but finds nobody to call.
            pending_ = nullptr;
            answer(false, request);
        });
    }
    if (eng::NodeTree* t = tree()) {
        deadline_ = t->start_timer(DEADLINE_SECONDS, true);
        deadline_->timed_out.connect_to(this, [this, request] {
            if (request != serial_) return;
            last_failure_ = RewardAdFailureReason::Timeout;
            answer(false, request);
        });
    }
    // Must stay last: the provider may answer before it returns, and answer then has to find the
    // callback, the hook and the timer in place to clear them.
    provider_->show_rewarded([this, request](bool earned) { answer(earned, request); });
}

void RewardAdService::answer(bool earned, uint64_t request, bool take_provider_reason) {
    if (request != serial_) return;
    // A reason set beforehand, such as Timeout, wins over the provider's; a success wipes it.
    if (earned) last_failure_ = RewardAdFailureReason::None;
    else if (take_provider_reason && last_failure_ == RewardAdFailureReason::None && provider_)
        last_failure_ = provider_->last_failure;
    // The callback is taken out, the watch ended and serial_ raised before it runs, so it may ask
    // for another ad without being told Busy or losing the new request's timer.
    Callback callback = std::move(pending_);
    pending_ = nullptr;
    end_watch();
    ++serial_;
    // After a timeout the provider still holds the request and would refuse the next one as Busy.
    if (provider_) provider_->cancel_pending();
    if (callback) callback(earned);
}

void RewardAdService::end_watch() {
    if (deadline_) deadline_->cancel();
    deadline_.reset();
    owner_hook_.disconnect();
}

void RewardAdService::cancel_pending() {
    if (!pending_) return;
    last_failure_ = RewardAdFailureReason::None;
    // Passing false keeps the provider's older reason from replacing the None set above.
    answer(false, serial_, false);
}

bool RewardAdService::privacy_options_required() const { return provider_ && provider_->privacy_options_required(); }

void RewardAdService::show_privacy_options() {
    if (provider_) provider_->show_privacy_options();
}

// ---- facade ------------------------------------------------------------------------------------

RewardAdService* VarnholdRewardAds::get_service(const eng::Node& caller) {
    eng::NodeTree* tree = caller.tree();
    if (!tree) return nullptr;
    eng::Node* root = tree->root();
    if (auto* service = root->find_child_of<RewardAdService>(RewardAdService::NODE_NAME)) return service;
    return root->make_child<RewardAdService>();
}

void VarnholdRewardAds::prepare(const eng::Node& caller) {
    if (RewardAdService* service = get_service(caller)) service->prepare();
}

void VarnholdRewardAds::show_rewarded(const eng::Node& caller, RewardAdService::Callback callback) {
    if (!callback) return;
    RewardAdService* service = get_service(caller);
    if (!service) return callback(false);
    service->show_rewarded(std::move(callback), &caller);
}

RewardAdFailureReason VarnholdRewardAds::last_failure(const eng::Node& caller) {
    const RewardAdService* service = get_service(caller);
    return service ? service->last_failure() : RewardAdFailureReason::Unavailable;
}

}  // namespace varnhold
