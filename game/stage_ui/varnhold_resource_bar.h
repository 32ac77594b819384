#pragma once
// The resource strip at the top right of the stage and the main menu: one icon and one count per
// kind, in a fixed order, on a parchment strip. The full form shows every kind; the compact form
// (in battle) shows only the kinds above 0, each count after a "×". The strip keeps its right
// edge where it is when its width changes.
#include <array>
#include <cstdint>
#include <string>

#include "engine/ui/ui.h"
#include "game/campaign/resource_bundle.h"

namespace varnhold {

class VarnholdResourceBar : public eng::PanelBox {
public:
    static constexpr std::array<ResourceKind, RESOURCE_KIND_COUNT> KEYS = RESOURCE_DISPLAY_ORDER;
    // Tooltip names (Chinese source texts) and icon pictures, indexed like KEYS.
    static constexpr std::array<const char*, RESOURCE_KIND_COUNT> NAMES = {"木材", "石料", "铁矿", "火药",
                                                                           "玄铁", "灵晶", "铜钱"};
    static constexpr std::array<const char*, RESOURCE_KIND_COUNT> ICONS = {
        "assets/ui/construction/resource_wood.png",    "assets/ui/construction/resource_stone.png",
        "assets/ui/construction/resource_iron.png",    "assets/ui/construction/resource_gunpowder.png",
        "assets/ui/construction/resource_xuantie.png", "assets/ui/construction/resource_crystal.png",
        "assets/ui/construction/resource_coin.png"};
    static constexpr const char* STRIP_TEXTURE = "assets/ui/construction/panel_resources.png";
    static constexpr float FULL_WIDTH = 752.0f;   // px, the full form's minimum width
    static constexpr float COMPACT_SIDE = 36.0f;  // side content margins of the compact form, px
    static constexpr float FULL_SIDE = 8.0f;

    VarnholdResourceBar();

    // Shows the counts of `values` (missing kinds count 0) in the full or the compact form.
    void set_resources(const ResourceBundle& values, bool compact_mode = false);
    // The count as shown: up to 9 999 in full, then "12.3K", from a million "1.5M".
    static std::string format_amount(int64_t amount);

    bool compact() const { return compact_; }
    // Whether the last call changed the layout (and so asked for a re-measure at frame end).
    bool layout_changed() const { return layout_changed_; }
    eng::TextLabel* value_label(ResourceKind kind) const { return value_labels_[index_of(kind)]; }
    eng::Widget* item_node(ResourceKind kind) const { return item_nodes_[index_of(kind)]; }
    // nullptr for the first kind, which has no separator.
    eng::Widget* separator_node(ResourceKind kind) const { return separator_nodes_[index_of(kind)]; }
    // The shown items as "name count" pairs, for logs and tests.
    std::string shown_text() const;
    // Re-measures now: the left edge moves so that the right edge stays put.
    void fit_width();

protected:
    void on_enter_tree() override;

private:
    // The kind's place in KEYS (0 for a kind not shown).
    static size_t index_of(ResourceKind kind);
    void build_items();
    void schedule_fit();

    // Indexed like KEYS.
    std::array<eng::TextLabel*, RESOURCE_KIND_COUNT> value_labels_{};
    std::array<eng::Widget*, RESOURCE_KIND_COUNT> item_nodes_{};
    std::array<eng::Widget*, RESOURCE_KIND_COUNT> separator_nodes_{};
    std::shared_ptr<eng::NinePatchStyle> strip_;
    bool compact_ = false;
    bool layout_changed_ = false;
    bool fit_pending_ = false;
};

}  // namespace varnhold
