// The resource bar: count formatting, the full and the compact forms, and its right edge; the resource icon.
#include <gtest/gtest.h>

#include "engine/scene/tree.h"
#include "engine/ui/ui.h"
#include "game/stage_ui/varnhold_resource_bar.h"
#include "game/stage_ui/varnhold_resource_icon.h"

using namespace varnhold;

namespace {

// These tests hand the bar a bundle and read back its per-kind nodes, its labels and its
// rectangle. Texts and visibility are read straight after set_resources, but sizes and edges only
// after step(), because they come from the layout pass. The right edge is the fixed point: the bar
// may shrink or grow, yet that edge must stay where it was. Two tests stand apart from the
// fixture: one calls the static formatter, the other builds its own tree and measures the vertices
// an icon paints.
class ResourceBarTest : public ::testing::Test {
protected:
    void SetUp() override {
        ui = eng::Interface::install(tree);
        auto* layer = tree.root()->make_child<eng::ScreenLayer>(1, "UI");
        bar = layer->make_child<VarnholdResourceBar>();
        // Anchored to the top right corner, so the right edge starts 80 pixels inside the layer's
        // right side (-800 + 720).
        bar->place(eng::Anchors::at(1, 0), {-800, 14}, {720, 60});
        step();
    }

    void step() {
        tree.step(1.0 / 60.0);
        ui->layout_now();
    }

    // Only the listed kinds are set. The others keep what a default bundle holds, which the full
    // form shows as "0".
    ResourceBundle bundle(std::initializer_list<std::pair<ResourceKind, int64_t>> values) {
        ResourceBundle b;
        for (const auto& [k, v] : values) b.set(k, v);
        return b;
    }

    int shown_items() const {
        int n = 0;
        for (ResourceKind k : VarnholdResourceBar::KEYS) n += bar->item_node(k)->visible();
        return n;
    }
    int shown_separators() const {
        int n = 0;
        // The first kind, wood, has no separator node at all, hence the null check. Item nodes are
        // read without one, so every key must have an item.
        for (ResourceKind k : VarnholdResourceBar::KEYS)
            if (eng::Widget* s = bar->separator_node(k)) n += s->visible();
        return n;
    }

    eng::NodeTree tree;
    eng::Interface* ui = nullptr;
    VarnholdResourceBar* bar = nullptr;
};

}  // namespace

TEST(ResourceBarFormat, AbbreviatesLargeCounts) {
    // Counts stay plain up to 9999 and get one decimal from 10000 on. The unit is chosen before
    // rounding: 999999 is below a million, so it becomes 999.999 thousand and rounds to "1000.0K"
    // rather than "1.0M".
    const std::pair<int64_t, const char*> cases[] = {{0, "0"},         {9999, "9999"},      {10000, "10.0K"},
                                                     {12345, "12.3K"}, {999999, "1000.0K"}, {1500000, "1.5M"},
                                                     {1000000, "1.0M"}};
    for (const auto& [amount, text] : cases) EXPECT_EQ(VarnholdResourceBar::format_amount(amount), text) << amount;
}

TEST_F(ResourceBarTest, FullFormShowsEveryKindWithSixSeparators) {
    bar->set_resources(bundle({{ResourceKind::wood, 20}, {ResourceKind::coin, 12345}}));
    EXPECT_EQ(shown_items(), 7);
    EXPECT_EQ(shown_separators(), 6);
    EXPECT_EQ(bar->separator_node(ResourceKind::wood), nullptr);
    EXPECT_EQ(bar->value_label(ResourceKind::wood)->text(), "20");
    EXPECT_EQ(bar->value_label(ResourceKind::stone)->text(), "0");
    EXPECT_EQ(bar->value_label(ResourceKind::coin)->text(), "12.3K");
    EXPECT_TRUE(bar->visible());
}

TEST_F(ResourceBarTest, CompactFormShowsOnlyLootWithNoLeadingSeparator) {
    // The second argument selects the compact form. Wood and iron give two items with one
    // separator, which belongs to the later item, iron.
    bar->set_resources(bundle({{ResourceKind::wood, 3}, {ResourceKind::iron, 1}}), true);
    EXPECT_EQ(shown_items(), 2);
    EXPECT_EQ(shown_separators(), 1);
    EXPECT_TRUE(bar->separator_node(ResourceKind::iron)->visible());
    EXPECT_EQ(bar->value_label(ResourceKind::wood)->text(), "×3");
    EXPECT_EQ(bar->value_label(ResourceKind::iron)->text(), "×1");
    EXPECT_EQ(bar->shown_text(), "木材 ×3  铁矿 ×1");
    // Loot of a later kind only: its separator would lead the strip, so it stays hidden.
    bar->set_resources(bundle({{ResourceKind::coin, 2}}), true);
    EXPECT_FALSE(bar->separator_node(ResourceKind::coin)->visible());
    // With nothing to show, the compact form hides the whole bar, whereas the full form stays up
    // and shows zeros.
    bar->set_resources(ResourceBundle{}, true);
    EXPECT_FALSE(bar->visible());
}

TEST_F(ResourceBarTest, KeepsItsRightEdgeAcrossFormsAndReMeasuresOnlyOnChange) {
    bar->set_resources(bundle({{ResourceKind::wood, 20}}));
    step();
    // Taken after a layout pass and used as the reference for both later changes of form.
    const float right = bar->global_rect().end().x;
    EXPECT_GE(bar->size().x, VarnholdResourceBar::FULL_WIDTH);

    bar->set_resources(bundle({{ResourceKind::wood, 3}}), true);
    // Read before the next step. A switch of form reports a change, while repeating the same
    // bundle in the same form, as further down, reports none.
    EXPECT_TRUE(bar->layout_changed());
    step();
    EXPECT_LT(bar->size().x, VarnholdResourceBar::FULL_WIDTH);
    EXPECT_FLOAT_EQ(bar->global_rect().end().x, right);

    bar->set_resources(bundle({{ResourceKind::wood, 3}}), true);
    EXPECT_FALSE(bar->layout_changed());

    bar->set_resources(bundle({{ResourceKind::wood, 20}}), false);
    step();
    EXPECT_GE(bar->size().x, VarnholdResourceBar::FULL_WIDTH);
    EXPECT_FLOAT_EQ(bar->global_rect().end().x, right);
}

// Each icon kind draws its own picture inside its 38 x 34 box and lets presses through.
TEST(ResourceIcon, EachKindDrawsItsOwnPictureInItsBox) {
    using Kind = VarnholdResourceIcon::Kind;
    eng::NodeTree tree;
    eng::Interface* ui = eng::Interface::install(tree);
    auto* layer = tree.root()->make_child<eng::ScreenLayer>(1, "UI");
    auto* icon = layer->make_child<VarnholdResourceIcon>();
    // Placed with no size of its own, so the MIN_SIZE expected below has to come from the icon's
    // minimum.
    icon->place(eng::Anchors::at(0, 0), {100, 200}, {0, 0});
    EXPECT_EQ(icon->kind(), Kind::Wood);
    EXPECT_EQ(icon->pointer_mode(), eng::PointerMode::Ignore);
    std::map<Kind, size_t> vertex_counts;
    for (Kind kind : {Kind::Wood, Kind::Stone, Kind::Iron, Kind::Coin}) {
        icon->set_kind(kind);
        tree.step(1.0 / 60.0);
        ui->layout_now();
        EXPECT_EQ(icon->size(), VarnholdResourceIcon::MIN_SIZE);
        // The icon is the only control added to this tree, so the list's extent can be taken as
        // the icon's extent.
        const eng::PaintList& list = ui->paint_list();
        ASSERT_FALSE(list.vertices().empty());
        // The bounds start inverted, so the first vertex sets both of them.
        glm::vec2 lo(1e9f), hi(-1e9f);
        for (const eng::PaintVertex& v : list.vertices()) {
            lo = glm::min(lo, v.position);
            hi = glm::max(hi, v.position);
        }
        // Within the box, give or take the smoothing fringe and the logs' turned corners.
        EXPECT_GE(lo.x, 100 - 2.0f) << static_cast<int>(kind);
        EXPECT_GE(lo.y, 200 - 2.0f) << static_cast<int>(kind);
        EXPECT_LE(hi.x, 100 + 38 + 2.0f) << static_cast<int>(kind);
        EXPECT_LE(hi.y, 200 + 34 + 2.0f) << static_cast<int>(kind);
        vertex_counts[kind] = list.vertices().size();
    }
    // Unequal vertex counts prove that two pictures differ. Only Wood against Coin and Stone
    // against Iron are compared.
    EXPECT_NE(vertex_counts[Kind::Wood], vertex_counts[Kind::Coin]);
    EXPECT_NE(vertex_counts[Kind::Stone], vertex_counts[Kind::Iron]);
}
