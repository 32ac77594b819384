#pragma once
// What the rewarded-ad adapter needs of an ads plug-in: the consent calls, the one-time set-up and
// loading and showing one rewarded ad. A mobile build binds it to the platform's ads and consent
// libraries; the desktop has a stand-in (desktop_ad_plugin.h). Every callback runs on the main
// thread, at once or on a later frame; the adapter never assumes which.
#include <functional>
#include <memory>
#include <string>

namespace varnhold {

enum class ConsentStatus { Unknown, Required, NotRequired, Obtained };

// One loaded rewarded ad. After a showing exactly one of the two full-screen callbacks comes.
class RewardedAd {
public:
    virtual ~RewardedAd() = default;
    virtual void set_full_screen_callbacks(std::function<void()> dismissed, std::function<void()> failed_to_show) = 0;
    // `earned` runs while the ad shows, when the viewer has earned the reward.
    virtual void show(std::function<void()> earned) = 0;
    // Releases the ad; no callback of it comes afterwards.
    virtual void destroy() = 0;
};

class RewardedAdPlugin {
public:
    virtual ~RewardedAdPlugin() = default;

    // Consent. `done(ok)`: false when the update failed.
    virtual void update_consent_information(std::function<void(bool ok)> done) = 0;
    virtual ConsentStatus consent_status() const = 0;
    // `loaded(ok)`: a form is ready to show, or it could not be loaded.
    virtual void load_consent_form(std::function<void(bool ok)> loaded) = 0;
    virtual void show_consent_form(std::function<void()> closed) = 0;
    virtual bool privacy_options_required() const = 0;
    virtual void show_privacy_options_form(std::function<void()> closed) = 0;

    // Set-up: the highest ad content rating for every later request ("T": teen), then the SDK.
    virtual void set_max_ad_content_rating(const std::string& rating) = 0;
    virtual void initialize(std::function<void()> completed) = 0;

    // One rewarded ad of `unit`; `done` gets it, or null when the load failed.
    virtual void load_rewarded(const std::string& unit, std::function<void(std::shared_ptr<RewardedAd>)> done) = 0;
};

}  // namespace varnhold
