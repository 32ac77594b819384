/*
 * Simulates a rewarded advert on the desktop. A load hands back an ad object at once; showing it
 * adds a screen layer under the host node, which builds its widgets when ready and then counts
 * down frame by frame. Reaching zero fires the earned callback and the close button fires the
 * dismissed one, so a full viewing reports earned first and dismissed second. The ad remembers its
 * layer by object id rather than by pointer, because the layer removes itself when closed.
 */
#include "game/services/desktop_ad_plugin.h"

#include <algorithm>
#include <cmath>

#include "engine/core/object.h"
#include "engine/core/translate.h"
#include "engine/ui/ui.h"
#include "game/stage_ui/stage_style_kit.h"

namespace varnhold {

namespace {

using P = StageUiPalette;

// The advert on screen: a dim, a card with a countdown and the close button. Counts down on its
// own frames while the game is paused.
class DesktopAdvert : public eng::ScreenLayer {
public:
    DesktopAdvert(std::function<void()> earned, std::function<void()> closed)
        : eng::ScreenLayer(DesktopAdPlugin::ADVERT_LAYER, DesktopAdPlugin::ADVERT_NODE),
          earned_(std::move(earned)), closed_(std::move(closed)) {
        set_pause_mode(eng::PauseMode::Always);
    }

    eng::Button* close_button() const { return close_; }

protected:
    void on_ready() override {
        auto* dim = make_child<eng::ColorFill>(eng::Color{0.02f, 0.02f, 0.03f, 0.94f}, "Dim");
        dim->place(eng::Anchors::fill(), {0, 0}, {0, 0});
        auto* card = dim->make_child<eng::PanelBox>("Card");
        card->set_style_override("panel", make_flat_style(eng::color_hex("#23324a"), P::UI_GOLD, 3, 18, 24, 8));
        card->place(eng::Anchors::at(0.5f, 0.5f), {-300, -150}, {600, 300});
        auto* column = card->make_child<eng::ColumnBox>("Column");
        column->set_constant_override("separation", 18);
        auto* title = column->make_child<eng::TextLabel>(eng::tr("广告"), "Title");
        title->set_align(eng::TextAlign::Center);
        set_label_look(*title, P::UI_GOLD, 44);
        auto* pitch = column->make_child<eng::TextLabel>(eng::tr("这是桌面版的测试广告，不会展示真实内容。"), "Pitch");
        pitch->set_align(eng::TextAlign::Center);
        pitch->set_wrap(true);
        set_label_look(*pitch, P::UI_PARCHMENT, 18);
        meter_ = column->make_child<eng::ProgressMeter>("Progress");
        // The range is in seconds, so refresh() can pass the time watched straight in.
        meter_->range().set_range(0.0, DesktopAdPlugin::ADVERT_SECONDS);
        meter_->range().set_step(0.0);
        meter_->set_show_percentage(false);
        meter_->set_min_size({0, 16});
        meter_->set_style_override("background", make_flat_style(eng::color_hex("#101a2a"), P::UI_GOLD, 1, 8, 0));
        meter_->set_style_override("fill", make_flat_style(P::UI_GOLD, P::UI_GOLD, 0, 8, 0));
        countdown_ = column->make_child<eng::TextLabel>("", "Countdown");
        countdown_->set_align(eng::TextAlign::Center);
        countdown_->set_wrap(true);
        set_label_look(*countdown_, P::UI_TEXT_LIGHT, 22);
        // Over the card's top-right corner (the card itself lays its children out as a column).
        close_ = dim->make_child<eng::Button>("✕", "CloseAdvert");
        // Both boxes are placed from the centre of the dim. The card spans -300 to 300 across and
        // -150 to 150 down; the button covers 242 to 294 and -144 to -92, which leaves 6 units to
        // the card's top and right edges.
        close_->place(eng::Anchors::at(0.5f, 0.5f), {242, -144}, {52, 52});
        close_->set_font_size_override("font_size", 26);
        close_->set_style_override("normal", make_flat_style(eng::color_hex("#3a4a66"), P::UI_GOLD, 2, 26, 0));
        close_->set_style_override("hover", make_flat_style(eng::color_hex("#4a5f82"), P::UI_GOLD, 3, 26, 0));
        close_->set_style_override("pressed", make_flat_style(eng::color_hex("#2a364a"), P::UI_GOLD, 3, 26, 0));
        for (const char* c : {"font_color", "font_hover_color", "font_pressed_color"})
            close_->set_color_override(c, P::UI_TEXT_LIGHT);
        close_->pressed.connect_to(this, [this] { close(); });
        // Fills the empty countdown text before the first frame. Frames are switched on last, once
        // every widget they touch exists.
        refresh();
        set_frame_enabled(true);
    }

    void on_frame(double dt) override {
        // Once the reward is given the frames do nothing more, so earned_ runs at most once.
        if (reward_given_) return;
        // Clamped so that a long frame cannot overshoot: 0.01 left and a step of 0.05 give 0, not
        // -0.04, and the meter ends exactly at its maximum.
        left_ = std::max(0.0, left_ - dt);
        if (left_ <= 0.0) {
            // Set before the callback and before refresh(), which picks its text by this flag.
            reward_given_ = true;
            if (earned_) earned_();
        }
        refresh();
    }

private:
    void refresh() {
        // The meter is created before the label, so a label that exists means the meter does too.
        if (!countdown_) return;
        meter_->set_value(DesktopAdPlugin::ADVERT_SECONDS - left_);
        // Rounded up, so 4.2 seconds left reads as 5 and 0.3 as 1. A 0 is not shown, since the
        // flag is already set by then.
        countdown_->set_text(reward_given_ ? eng::tr("奖励已到手，可以关闭广告")
                                           : eng::tr_format("看完 %d 秒即可领取奖励",
                                                            {static_cast<int>(std::ceil(left_))}));
    }
    // Takes the callback out of the member first, so a second press before the layer is gone
    // reports nothing. An early close leaves earned_ uncalled.
    void close() {
        auto closed = std::move(closed_);
        closed_ = nullptr;
        destroy_later();
        if (closed) closed();
    }

    std::function<void()> earned_, closed_;
    double left_ = DesktopAdPlugin::ADVERT_SECONDS;
    bool reward_given_ = false;
    // The widget pointers stay null until on_ready() has built them.
    eng::TextLabel* countdown_ = nullptr;
    eng::ProgressMeter* meter_ = nullptr;
    eng::Button* close_ = nullptr;
};

// Good for one showing: shown_ is not reset, so a second show() reports failure even after the
// first advert was closed.
class DesktopRewardedAd : public RewardedAd {
public:
    explicit DesktopRewardedAd(eng::Node& host) : host_(host) {}

    void set_full_screen_callbacks(std::function<void()> dismissed, std::function<void()> failed) override {
        dismissed_ = std::move(dismissed);
        failed_ = std::move(failed);
    }
    void show(std::function<void()> earned) override {
        if (shown_ || !host_.is_inside_tree()) {
            // Called through a local copy, since the handler may call destroy(), which clears
            // failed_.
            std::function<void()> failed = failed_;
            if (failed) failed();
            return;
        }
        shown_ = true;
        // A copy: the adapter destroys this ad from inside the callback.
        auto* advert = host_.make_child<DesktopAdvert>(std::move(earned), [this] {
            std::function<void()> dismissed = dismissed_;
            if (dismissed) dismissed();
        });
        advert_ = advert->id();
    }
    // Drops the callbacks first, so taking the advert down reports neither a dismissal nor a
    // failure. The destructor calls this again, so it has to bear repeating; an advert that is
    // already gone is skipped by the null check.
    void destroy() override {
        dismissed_ = nullptr;
        failed_ = nullptr;
        if (auto* advert = dynamic_cast<eng::Node*>(eng::object_from_id(advert_))) advert->destroy_later();
        advert_ = 0;
    }
    ~DesktopRewardedAd() override { destroy(); }

private:
    eng::Node& host_;
    std::function<void()> dismissed_, failed_;
    eng::ObjectId advert_ = 0;
    bool shown_ = false;
};

}  // namespace

void DesktopAdPlugin::load_rewarded(const std::string&, std::function<void(std::shared_ptr<RewardedAd>)> done) {
    // Runs `done` before returning, so the caller must be ready for the ad by then. The unit is
    // ignored, and each load makes a new ad because one can be shown only once.
    done(std::make_shared<DesktopRewardedAd>(host_));
}

}  // namespace varnhold
