/*
 * Builds the resource strip once and afterwards only updates it in place. The constructor makes
 * the background and one item per kind, and set_resources rewrites texts, visibility and margins
 * through pointer arrays that share the order of KEYS. A change of form or of the shown items asks
 * for a deferred fit_width, which moves the left edge to suit the new width. Requests made while
 * one is pending collapse into it.
 */
#include "game/stage_ui/varnhold_resource_bar.h"

#include <cmath>
#include <cstdio>

#include "engine/core/translate.h"
#include "engine/ui/ui_images.h"

namespace varnhold {

namespace {

constexpr float MINIMUM_HEIGHT = 60.0f;

}  // namespace

// The fallback of 0 keeps the result a valid index, so the header's accessors never read outside
// their arrays.
size_t VarnholdResourceBar::index_of(ResourceKind kind) {
    for (size_t i = 0; i < KEYS.size(); ++i)
        if (KEYS[i] == kind) return i;
    return 0;
}

VarnholdResourceBar::VarnholdResourceBar() : eng::PanelBox() {
    set_name("ResourceBar");
    set_pointer_mode(eng::PointerMode::Pass);
    set_min_size({FULL_WIDTH, MINIMUM_HEIGHT});
    // The style is kept in strip_ because set_resources later changes its side margins when the
    // form changes.
    strip_ = std::make_shared<eng::NinePatchStyle>();
    strip_->texture = eng::load_ui_image(STRIP_TEXTURE);
    strip_->texture_margin = {38, 28, 38, 28};
    strip_->set_content_margin(eng::Side::Left, FULL_SIDE);
    strip_->set_content_margin(eng::Side::Right, FULL_SIDE);
    strip_->set_content_margin(eng::Side::Top, 5);
    strip_->set_content_margin(eng::Side::Bottom, 5);
    set_style_override("panel", strip_);
    build_items();
}

void VarnholdResourceBar::build_items() {
    auto* row = make_child<eng::RowBox>("Items");
    row->set_alignment(eng::BoxAlign::Center);
    row->set_constant_override("separation", 0);
    row->set_pointer_mode(eng::PointerMode::Pass);
    for (size_t i = 0; i < KEYS.size(); ++i) {
        const ResourceKind kind = KEYS[i];
        if (i > 0) {
            auto* sep = row->make_child<eng::ColorFill>(eng::color_hex("#c9a978"), "Separator");
            sep->set_min_size({1, 30});
            sep->set_v_flags(eng::SIZE_ALIGN_CENTER);
            sep->set_pointer_mode(eng::PointerMode::Ignore);
            // Slot 0 is never filled and stays null, which is why set_resources tests the pointer.
            separator_nodes_[i] = sep;
        }
        auto* item = row->make_child<eng::RowBox>(std::string(resource_kind_id(kind)));
        // Seven items of 102 px, six separators of 1 px and two side margins of 8 px need 736 px,
        // which fits in FULL_WIDTH.
        item->set_min_size({102, 42});
        item->set_alignment(eng::BoxAlign::Center);
        item->set_v_flags(eng::SIZE_ALIGN_CENTER);
        item->set_constant_override("separation", 6);
        item->set_pointer_mode(eng::PointerMode::Pass);
        item->set_tooltip(eng::tr(NAMES[i]));
        auto* icon = item->make_child<eng::ImageView>("Icon");
        icon->set_image(eng::load_ui_image(ICONS[i]));
        icon->set_fit(eng::ImageFit::KeepAspectCentered);
        icon->set_ignore_image_size(true);
        icon->set_min_size({32, 32});
        icon->set_v_flags(eng::SIZE_ALIGN_CENTER);
        // Icon and label ignore the pointer so that hovering them reaches the item, which carries
        // the tooltip.
        icon->set_pointer_mode(eng::PointerMode::Ignore);
        auto* label = item->make_child<eng::TextLabel>("0", "Count");
        label->set_min_size({36, 34});
        label->set_v_align(eng::VAlign::Center);
        label->set_v_flags(eng::SIZE_ALIGN_CENTER);
        label->set_pointer_mode(eng::PointerMode::Ignore);
        label->set_font_size_override("font_size", 19);
        label->set_color_override("font_color", eng::color_hex("#49301f"));
        label->set_color_override("font_shadow_color", {1.0f, 0.94f, 0.78f, 0.9f});
        label->set_constant_override("shadow_offset_x", 1);
        label->set_constant_override("shadow_offset_y", 1);
        value_labels_[i] = label;
        item_nodes_[i] = item;
    }
}

void VarnholdResourceBar::set_resources(const ResourceBundle& values, bool compact_mode) {
    bool changed = compact_mode != compact_;
    compact_ = compact_mode;
    int shown_count = 0;
    for (size_t i = 0; i < KEYS.size(); ++i) {
        const int64_t count = values.get(KEYS[i]);
        const std::string text = (compact_ ? "×" : "") + format_amount(count);
        if (value_labels_[i]->text() != text) value_labels_[i]->set_text(text);
        eng::Widget* item = item_nodes_[i];
        const bool show = !compact_ || count > 0;
        if (item->visible() != show) {
            item->set_visible(show);
            changed = true;
        }
        // In the compact form a separator needs a shown item before it. With counts 0, 5, 0, 2 the
        // second item appears without one and the fourth with one. The counter therefore goes up
        // only after this test.
        if (eng::Widget* sep = separator_nodes_[i]) sep->set_visible(show && (!compact_ || shown_count > 0));
        if (show) ++shown_count;
    }
    // A compact strip with nothing above 0 disappears altogether, background included.
    set_visible(!compact_ || shown_count > 0);
    // The compact form drops the minimum width to 0, so its shown items and margins decide the
    // width.
    set_min_size({compact_ ? 0.0f : FULL_WIDTH, MINIMUM_HEIGHT});
    const float side = compact_ ? COMPACT_SIDE : FULL_SIDE;
    // Comparing the margin itself means that repeated calls in the same form ask for no new layout
    // here.
    if (std::abs(strip_->content_margin(eng::Side::Left) - side) > 0.01f) {
        strip_->set_content_margin(eng::Side::Left, side);
        strip_->set_content_margin(eng::Side::Right, side);
        queue_layout();
        changed = true;
    }
    layout_changed_ = changed;
    if (changed) schedule_fit();
}

void VarnholdResourceBar::on_enter_tree() {
    eng::PanelBox::on_enter_tree();
    // The strip is wider than the room it is placed in: measure once so it grows to the left.
    schedule_fit();
}

void VarnholdResourceBar::schedule_fit() {
    if (fit_pending_) return;
    fit_pending_ = true;
    defer([this] {
        // Cleared before the fit, so a request made during fit_width can queue another pass.
        fit_pending_ = false;
        fit_width();
    });
}

// Setting left to right minus width gives exactly that width only while both side anchors
// coincide. With a right offset of −12 and a width of 752, the left offset becomes −764.
void VarnholdResourceBar::fit_width() {
    const float width = effective_min_size().x;
    set_offset(eng::Side::Left, offset(eng::Side::Right) - width);
}

// 9999 stays "9999", 10000 becomes "10.0K" and 1500000 becomes "1.5M". Negative amounts fall
// through to the last branch and are written in full. The longest 64-bit value takes 20
// characters, so 32 bytes are enough.
std::string VarnholdResourceBar::format_amount(int64_t amount) {
    char buf[32];
    if (amount >= 1'000'000)
        std::snprintf(buf, sizeof buf, "%.1fM", static_cast<double>(amount) / 1'000'000.0);
    else if (amount >= 10'000)
        std::snprintf(buf, sizeof buf, "%.1fK", static_cast<double>(amount) / 1'000.0);
    else
        std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(amount));
    return buf;
}

// Follows the items' visibility, so a compact strip lists only the kinds it shows, with the "×" in
// front of each count and two spaces between pairs.
std::string VarnholdResourceBar::shown_text() const {
    std::string text;
    for (size_t i = 0; i < KEYS.size(); ++i) {
        if (!item_nodes_[i]->visible()) continue;
        if (!text.empty()) text += "  ";
        text += eng::tr(NAMES[i]) + " " + value_labels_[i]->text();
    }
    return text;
}

}  // namespace varnhold
