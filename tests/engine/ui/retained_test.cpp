// Widgets replay what they drew and lay out only where something changed: after
// each kind of change the frame's list and rectangles must equal those of a
// screen laid out and drawn whole.
#include "ui_fixture.h"

#include "engine/ui/ui_state.h"

#include <cstring>
#include <functional>

using namespace eng;
using eng::test::UiTest;

namespace {

// Holds copies of the buffers, so the first snapshot of a change survives the second drawing it is
// compared with.
struct Snapshot {
    std::vector<PaintVertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<PaintCommand> commands;
    std::vector<Rect2> rects;
};

// Walks parents before children in child order. The tree has the same nodes in both snapshots of a
// change, so equal positions in the two vectors belong to the same widget. Nodes that are not
// widgets add no entry, but their children are still visited.
void collect_rects(const Node* n, std::vector<Rect2>& out) {
    if (auto* w = dynamic_cast<const Widget*>(n)) out.push_back(w->global_rect());
    for (size_t i = 0; i < n->child_count(); ++i) collect_rects(n->child(i), out);
}

// The paint list is fetched before the rectangles are collected, so any layout done while drawing
// already shows in them.
Snapshot take(Interface& ui, NodeTree& tree) {
    const PaintList& list = ui.paint_list();
    Snapshot s{list.vertices(), list.indices(), list.commands(), {}};
    collect_rects(tree.root(), s.rects);
    return s;
}

// The sizes are asserted first because memcmp and the command loop read both sides by the kept
// side's length. A failed ASSERT leaves only this function, so the caller goes on to its next
// change. Vertices must match byte for byte, with no tolerance: replayed drawing has to equal
// fresh drawing exactly.
void expect_same(const Snapshot& kept, const Snapshot& whole, const char* change) {
    ASSERT_EQ(kept.vertices.size(), whole.vertices.size()) << change;
    EXPECT_EQ(std::memcmp(kept.vertices.data(), whole.vertices.data(), kept.vertices.size() * sizeof(PaintVertex)), 0)
        << change;
    EXPECT_EQ(kept.indices, whole.indices) << change;
    ASSERT_EQ(kept.commands.size(), whole.commands.size()) << change;
    for (size_t i = 0; i < kept.commands.size(); ++i) {
        const PaintCommand &a = kept.commands[i], &b = whole.commands[i];
        EXPECT_EQ(a.texture, b.texture) << change << " command " << i;
        EXPECT_EQ(a.material, b.material) << change << " command " << i;
        EXPECT_EQ(a.clipped, b.clipped) << change << " command " << i;
        // The clip rectangle counts only when both commands are clipped; a mismatch of the flags
        // is already reported above.
        if (a.clipped && b.clipped) {
            EXPECT_EQ(a.clip, b.clip) << change << " command " << i;
        }
        EXPECT_EQ(a.plain, b.plain) << change << " command " << i;
        EXPECT_EQ(a.first_index, b.first_index) << change << " command " << i;
        EXPECT_EQ(a.index_count, b.index_count) << change << " command " << i;
    }
    EXPECT_EQ(kept.rects, whole.rects) << change;
}

}  // namespace

TEST_F(UiTest, KeptDrawingAndLayoutMatchAWholeRedraw) {
    auto* panel = add<PanelBox>();
    panel->place(Anchors::at(0, 0), {20, 20}, {0, 0});
    auto* col = panel->make_child<ColumnBox>();
    auto* row = col->make_child<RowBox>();
    auto* icon = row->make_child<ColorFill>(Color(0.2f, 0.6f, 0.9f, 1));
    icon->set_min_size({24, 24});
    auto* count = row->make_child<TextLabel>("100");
    auto* fixed = row->make_child<RowBox>();  // a counter in a box wider than it needs
    fixed->set_min_size({120, 30});
    fixed->set_alignment(BoxAlign::Center);
    auto* inner = fixed->make_child<TextLabel>("7");
    auto* button = col->make_child<Button>("建造");
    auto* meter = col->make_child<ProgressMeter>();
    meter->set_min_size({0, 12});
    meter->set_value(30);
    auto* scroll = col->make_child<ScrollBox>();
    scroll->set_min_size({200, 60});
    auto* list = scroll->make_child<ColumnBox>();
    for (int i = 0; i < 6; ++i) list->make_child<TextLabel>("行 " + std::to_string(i));
    auto* wrapped = col->make_child<TextLabel>("一段会换行的说明文字 that wraps in the column");
    wrapped->set_wrap(true);
    auto* side = add<PanelBox>();
    side->place(Anchors::at(1, 0), {-200, 20}, {180, 0});
    auto* side_label = side->make_child<TextLabel>("旁边");

    struct Change {
        const char* name;
        std::function<void()> apply;
    };
    // The changes run in order and add up, so their order matters: "hover leaves" undoes "hover",
    // and the row must be hidden before it is shown again. The counter's text goes from "100"
    // through "101", "10000" and "42" to "1".
    const Change changes[] = {
        {"same width digits", [&] { count->set_text("101"); }},
        {"wider text", [&] { count->set_text("10000"); }},
        {"text in a fixed box", [&] { inner->set_text("8888"); }},
        {"meter value", [&] { meter->set_value(75); }},
        {"button text", [&] { button->set_text("建造 城墙"); }},
        {"hover", [&] { move(button->global_rect().center()); }},
        {"hover leaves", [&] { move({1270, 710}); }},
        {"panel tint", [&] { panel->set_tint(Color(1, 0.5f, 0.5f, 1)); }},
        {"scroll", [&] { scroll->set_scroll(30); }},
        {"row hidden", [&] { row->hide(); }},
        {"row shown with new text", [&] {
             // The text changes while the row is hidden, so the new width has to be picked up when
             // the row appears.
             count->set_text("42");
             row->show();
         }},
        {"minimum size", [&] { icon->set_min_size({40, 40}); }},
        {"side label", [&] { side_label->set_text("旁边的字更长了"); }},
        {"two changes at once", [&] {
             // One change in each panel before the same frame, so handling one must not lose the
             // other.
             inner->set_text("1");
             side->set_self_tint(Color(0.5f, 1, 1, 1));
         }},
        {"shrinking text", [&] { count->set_text("1"); }},
        {"moved panel", [&] { panel->set_position({40, 30}); }},
        {"colour", [&] { icon->set_color(Color(1, 0, 0, 1)); }},
    };
    // The result is dropped: this first drawing fills what the widgets keep, so that even the
    // first change is tested as an update and not as a first drawing.
    take(*ui, tree);
    for (const Change& c : changes) {
        c.apply();
        // The kept snapshot must come before layout_changed(), which would otherwise hide a missed
        // update. The whole redraw then serves as the starting state of the next change.
        tree.step(1.0 / 60.0);
        const Snapshot kept = take(*ui, tree);
        // A change no widget claims as its own: everything is laid out and drawn anew.
        ui_state::layout_changed();
        const Snapshot whole = take(*ui, tree);
        expect_same(kept, whole, c.name);
    }
}
