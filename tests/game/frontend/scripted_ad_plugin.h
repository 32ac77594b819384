#pragma once
// An ads plug-in whose every answer the test decides: consent, set-up and loads answer at once or
// wait until the test releases them, and each loaded ad is shown, rewarded, dismissed or failed
// by hand.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/services/rewarded_ad_plugin.h"

namespace vh_test {

using varnhold::ConsentStatus;

struct ScriptedAd : varnhold::RewardedAd {
    std::function<void()> dismissed, failed, earned;
    bool shown = false, destroyed = false;

    void set_full_screen_callbacks(std::function<void()> d, std::function<void()> f) override {
        dismissed = std::move(d);
        failed = std::move(f);
    }
    void show(std::function<void()> e) override {
        shown = true;
        earned = std::move(e);
    }
    void destroy() override { destroyed = true; }

    // What the viewer does; copies, since the adapter may destroy the ad from inside them.
    void earn() { if (auto e = earned) e(); }
    void dismiss() { if (auto d = dismissed) d(); }
    void fail_to_show() { if (auto f = failed) f(); }
};

struct ScriptedAdPlugin : varnhold::RewardedAdPlugin {
    // The script.
    bool update_ok = true;
    ConsentStatus status = ConsentStatus::NotRequired;
    bool form_loads = true;
    ConsentStatus status_after_form = ConsentStatus::Obtained;
    bool privacy_required = false;
    bool hold_initialize = false;  // completion waits for finish_initialize()
    bool load_ok = true;
    bool hold_load = false;        // the load waits for finish_load()

    // What happened.
    int consent_updates = 0, forms_shown = 0, initializations = 0, loads = 0, privacy_forms = 0;
    std::string rating, last_unit;
    std::vector<std::shared_ptr<ScriptedAd>> ads;
    std::function<void()> held_initialize;
    std::function<void(std::shared_ptr<varnhold::RewardedAd>)> held_load;

    void update_consent_information(std::function<void(bool)> done) override {
        ++consent_updates;
        done(update_ok);
    }
    ConsentStatus consent_status() const override { return status; }
    void load_consent_form(std::function<void(bool)> loaded) override { loaded(form_loads); }
    void show_consent_form(std::function<void()> closed) override {
        ++forms_shown;
        status = status_after_form;
        closed();
    }
    bool privacy_options_required() const override { return privacy_required; }
    void show_privacy_options_form(std::function<void()> closed) override {
        ++privacy_forms;
        closed();
    }
    void set_max_ad_content_rating(const std::string& r) override { rating = r; }
    void initialize(std::function<void()> completed) override {
        ++initializations;
        if (hold_initialize) held_initialize = std::move(completed);
        else completed();
    }
    void load_rewarded(const std::string& unit, std::function<void(std::shared_ptr<varnhold::RewardedAd>)> done) override {
        ++loads;
        last_unit = unit;
        if (hold_load) {
            held_load = std::move(done);
            return;
        }
        answer_load(std::move(done));
    }

    void finish_initialize() { if (auto f = std::move(held_initialize)) f(); }
    void finish_load() { if (auto f = std::move(held_load)) answer_load(std::move(f)); }
    ScriptedAd* last_ad() const { return ads.empty() ? nullptr : ads.back().get(); }

private:
    void answer_load(std::function<void(std::shared_ptr<varnhold::RewardedAd>)> done) {
        if (!load_ok) return done(nullptr);
        ads.push_back(std::make_shared<ScriptedAd>());
        done(ads.back());
    }
};

}  // namespace vh_test
