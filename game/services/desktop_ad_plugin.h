#pragma once
// The desktop's stand-in for the mobile ads plug-in: consent is never required, set-up and loads
// succeed, and showing puts a short full-screen "advert" over everything with a close button.
// Watching it to the end earns the reward; closing it earlier does not. Used when a desktop
// build's channel has an ad route (the "desktop_test" channel of config/ads.json).
#include <memory>

#include "engine/scene/node.h"
#include "game/services/rewarded_ad_plugin.h"

namespace varnhold {

class DesktopAdPlugin : public RewardedAdPlugin {
public:
    static constexpr double ADVERT_SECONDS = 5.0;  // watched this long, the reward is earned
    static constexpr int ADVERT_LAYER = 200;       // above every screen of the game
    static constexpr const char* ADVERT_NODE = "DesktopAdvert";

    // `host` carries the advert while it shows; it must outlive the plug-in.
    explicit DesktopAdPlugin(eng::Node& host) : host_(host) {}

    void update_consent_information(std::function<void(bool)> done) override { done(true); }
    ConsentStatus consent_status() const override { return ConsentStatus::NotRequired; }
    void load_consent_form(std::function<void(bool)> loaded) override { loaded(false); }
    void show_consent_form(std::function<void()> closed) override { closed(); }
    bool privacy_options_required() const override { return false; }
    void show_privacy_options_form(std::function<void()> closed) override { closed(); }
    void set_max_ad_content_rating(const std::string&) override {}
    void initialize(std::function<void()> completed) override { completed(); }
    void load_rewarded(const std::string& unit, std::function<void(std::shared_ptr<RewardedAd>)> done) override;

private:
    eng::Node& host_;
};

}  // namespace varnhold
