/*
 * Checks the exact rectangles that anchors and container boxes give their widgets, in design
 * units. A typical test adds widgets to the fixture's layer, sets minimum sizes, separations or
 * flags, and calls layout_now() before it reads the results. A child's rect() is relative to its
 * parent, while global_rect() adds the parents' positions. The design size is 1280 x 720, and a
 * window of another shape enlarges the visible area along one axis.
 */
#include "ui_fixture.h"

using namespace eng;
using eng::test::UiTest;

namespace {

// The anchor picks a point of the visible area and offset is added to it: at(1, 0) with -800 on a
// 1280 wide area starts at 480. size is added to the span between the anchors, so it is a plain
// size with at() and an inset with fill(), where 1280 - 20 = 1260. window is in window pixels,
// expected in design units.
struct AnchorCase {
    Anchors anchors;
    glm::vec2 offset, size;
    glm::vec2 window;
    Rect2 expected;
};

// Joins the fixture with the case parameter, so each case runs on a new tree and interface and no
// window size carries over.
class AnchorPlacement : public UiTest, public ::testing::WithParamInterface<AnchorCase> {};

}  // namespace

TEST_P(AnchorPlacement, PlaceWidgetsRelativeToTheirAnchors) {
    const AnchorCase& c = GetParam();
    ui->set_window_size(c.window);
    auto* w = add<Panel>();
    w->place(c.anchors, c.offset, c.size);
    ui->layout_now();
    EXPECT_EQ(w->rect(), c.expected) << w->rect().position.x << "," << w->rect().position.y << " "
                                     << w->rect().size.x << "x" << w->rect().size.y;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AnchorPlacement,
    ::testing::Values(
        AnchorCase{Anchors::at(0, 0), {14, 14}, {200, 50}, {1280, 720}, {14, 14, 200, 50}},
        AnchorCase{Anchors::at(1, 0), {-800, 14}, {720, 60}, {1280, 720}, {480, 14, 720, 60}},
        // A wide phone: the visible area grows to 1600 x 720 and the right edge follows.
        AnchorCase{Anchors::at(1, 0), {-800, 14}, {720, 60}, {2400, 1080}, {800, 14, 720, 60}},
        AnchorCase{Anchors::at(1, 1), {-190, -190}, {175, 175}, {1280, 720}, {1090, 530, 175, 175}},
        AnchorCase{Anchors::at(0.5f, 0), {-100, 8}, {200, 40}, {1280, 720}, {540, 8, 200, 40}},
        AnchorCase{Anchors::at(0.5f, 0.5f), {-50, -25}, {100, 50}, {1280, 720}, {590, 335, 100, 50}},
        AnchorCase{Anchors::fill(), {10, 10}, {-20, -20}, {1280, 720}, {10, 10, 1260, 700}},
        AnchorCase{Anchors::full_width(1), {0, -80}, {0, 80}, {1280, 960}, {0, 880, 1280, 80}}));

TEST_F(UiTest, ViewportKeepsAspectByExpanding) {
    int resizes = 0;
    ui->viewport_resized.connect([&] { ++resizes; });
    struct Case {
        glm::vec2 window, visible;
        float scale;
    };
    // The scale is the smaller of width / 1280 and height / 720, and the visible size is the
    // window divided by it. For 2400 x 1080 that is min(1.875, 1.5) = 1.5, hence 1600 x 720; for
    // 1024 x 768 it is 0.8, hence 1280 x 960.
    for (Case c : {Case{{2560, 1440}, {1280, 720}, 2.0f}, Case{{2400, 1080}, {1600, 720}, 1.5f},
                   Case{{1024, 768}, {1280, 960}, 0.8f}}) {
        ui->set_window_size(c.window);
        EXPECT_EQ(ui->visible_size(), c.visible);
        EXPECT_FLOAT_EQ(ui->scale(), c.scale);
        EXPECT_EQ(ui->window_to_design(c.window), c.visible);
    }
    EXPECT_EQ(resizes, 2);  // the first size keeps the design size: no change
}

TEST_F(UiTest, MinimumSizeGrowsAnAnchoredWidget) {
    auto* w = add<Panel>();
    // The left edge stays at 1280 - 100 = 1180 and the extra size goes right and down, even though
    // 1180 + 120 passes the right edge.
    w->place(Anchors::at(1, 0), {-100, 0}, {50, 20});
    w->set_min_size({120, 76});
    ui->layout_now();
    EXPECT_EQ(w->rect(), Rect2(1180, 0, 120, 76));
}

TEST_F(UiTest, RowSharesRoomAmongExpandingChildrenAndSkipsHidden) {
    auto* row = add<RowBox>();
    row->set_constant_override("separation", 7);
    row->place(Anchors::at(0, 0), {20, 30}, {400, 40});
    auto* a = row->make_child<ColorFill>();
    a->set_min_size({100, 10});
    auto* hidden = row->make_child<ColorFill>();
    hidden->set_min_size({500, 10});
    hidden->hide();
    auto* b = row->make_child<ColorFill>();
    b->set_min_size({50, 10});
    // Only b expands, so it takes the spare room: 400 - (100 + 50 + 30) - 2 * 7 = 206 on top of
    // its own 50 gives 256. The hidden child costs neither width nor a separation. c is centred
    // rather than stretched, so its y is (40 - 16) / 2 = 12.
    b->set_h_flags(SIZE_EXPAND_FILL);
    auto* c = row->make_child<ColorFill>();
    c->set_min_size({30, 16});
    c->set_v_flags(SIZE_ALIGN_CENTER);
    ui->layout_now();
    EXPECT_EQ(a->rect(), Rect2(0, 0, 100, 40));
    EXPECT_EQ(b->rect(), Rect2(107, 0, 256, 40));
    EXPECT_EQ(c->rect(), Rect2(370, 12, 30, 16));
    EXPECT_EQ(c->global_rect().position, glm::vec2(390, 42));
    EXPECT_EQ(row->effective_min_size(), glm::vec2(100 + 50 + 30 + 14, 16));
    // The row keeps its children's sizes and its separation between layouts:
    // each change must still reach its size and its children's places.
    c->set_min_size({40, 20});
    ui->layout_now();
    EXPECT_EQ(row->effective_min_size(), glm::vec2(100 + 50 + 40 + 14, 20));
    EXPECT_EQ(c->rect(), Rect2(360, 10, 40, 20));
    row->set_constant_override("separation", 3);
    ui->layout_now();
    EXPECT_EQ(row->effective_min_size(), glm::vec2(100 + 50 + 40 + 6, 20));
    EXPECT_EQ(b->rect(), Rect2(103, 0, 254, 40));
    hidden->set_min_size({60, 50});
    hidden->show();
    // The shown child brings its 60 and a third gap: b starts at 103 + 60 + 3 = 166 and keeps 400
    // - 100 - 60 - 40 - 9 = 191.
    ui->layout_now();
    EXPECT_EQ(row->effective_min_size(), glm::vec2(100 + 60 + 50 + 40 + 9, 50));
    EXPECT_EQ(b->rect(), Rect2(166, 0, 191, 50));  // the row grows to its new minimum height
}

TEST_F(UiTest, ColumnAlignsItsChildren) {
    // The children need 50 + 10 + 70 = 130 of the column's 200. Of the remaining 70, none, half or
    // all goes above the first child.
    for (auto [align, y] : {std::pair{BoxAlign::Begin, 0.0f}, {BoxAlign::Center, 35.0f}, {BoxAlign::End, 70.0f}}) {
        auto* col = add<ColumnBox>();
        col->set_constant_override("separation", 10);
        col->set_alignment(align);
        col->place(Anchors::at(0, 0), {0, 0}, {60, 200});
        auto* first = col->make_child<ColorFill>();
        first->set_min_size({20, 50});
        col->make_child<ColorFill>()->set_min_size({20, 70});
        ui->layout_now();
        EXPECT_EQ(first->rect(), Rect2(0, y, 60, 50));
        col->destroy_now();
    }
}

TEST_F(UiTest, GridPlacesCellsInRowsWithSeparations) {
    auto* grid = add<GridBox>(4);
    grid->set_constant_override("h_separation", 18);
    grid->set_constant_override("v_separation", 18);
    grid->place(Anchors::at(0, 0), {0, 0}, {0, 0});
    std::vector<ColorFill*> cells;
    for (int i = 0; i < 6; ++i) {
        cells.push_back(grid->make_child<ColorFill>());
        // Cell 1 widens its column to 120 and cell 4 raises the second row to 70. Cell 5 lies in
        // both, so it gets 120 x 70 although it asks for 100 x 60.
        cells.back()->set_min_size({100.0f + float(i == 1) * 20, 60.0f + float(i == 4) * 10});
    }
    ui->layout_now();
    EXPECT_EQ(cells[0]->rect(), Rect2(0, 0, 100, 60));
    EXPECT_EQ(cells[2]->rect(), Rect2(100 + 18 + 120 + 18, 0, 100, 60));
    EXPECT_EQ(cells[5]->rect(), Rect2(118, 78, 120, 70));
    EXPECT_EQ(grid->size(), glm::vec2(4 * 100 + 20 + 3 * 18, 60 + 70 + 18));
}

TEST_F(UiTest, MarginCentreAndPanelBoxesInsetTheirChildren) {
    auto* margin = add<MarginBox>();
    margin->set_margins(5, 6, 7, 8);
    margin->place(Anchors::at(0, 0), {0, 0}, {100, 100});
    auto* in_margin = margin->make_child<ColorFill>();

    auto* centre = add<CenterBox>();
    centre->place(Anchors::at(0, 0), {0, 0}, {100, 100});
    auto* in_centre = centre->make_child<ColorFill>();
    in_centre->set_min_size({40, 20});

    auto* panel = add<PanelBox>();
    auto style = std::make_shared<FlatStyle>();
    style->set_content_margin_all(14);
    panel->set_style_override("panel", style);
    panel->place(Anchors::at(0, 0), {0, 0}, {10, 10});
    auto* in_panel = panel->make_child<ColorFill>();
    in_panel->set_min_size({50, 30});

    ui->layout_now();
    // The margins run left, top, right, bottom: 100 - 5 - 7 = 88 wide and 100 - 6 - 8 = 86 high.
    EXPECT_EQ(in_margin->rect(), Rect2(5, 6, 88, 86));
    EXPECT_EQ(in_centre->rect(), Rect2(30, 40, 40, 20));
    EXPECT_EQ(panel->size(), glm::vec2(78, 58));  // grown to content plus margins
    EXPECT_EQ(in_panel->rect(), Rect2(14, 14, 50, 30));
}

TEST_F(UiTest, ScrollBoxGivesItsWidthAndClampsTheScroll) {
    auto* scroll = add<ScrollBox>();
    scroll->place(Anchors::at(0, 0), {100, 100}, {300, 200});
    auto* list = scroll->make_child<ColumnBox>();
    std::vector<Button*> rows;
    for (int i = 0; i < 10; ++i) {
        rows.push_back(list->make_child<Button>("行 " + std::to_string(i)));
        rows.back()->set_min_size({0, 50});
    }
    ui->layout_now();
    EXPECT_EQ(list->size().x, 300.0f - ScrollBox::BAR_WIDTH - 4);  // room for the bar
    // Ten rows and nine gaps of 4 make 536, so the furthest scroll is 536 - 200 = 336.
    float content = 10 * 50 + 9 * 4;
    EXPECT_EQ(list->size().y, content);
    scroll->set_scroll(1e6f);
    ui->layout_now();
    EXPECT_EQ(scroll->scroll(), content - 200);
    EXPECT_EQ(list->position().y, -(content - 200));
    // A clipped-out row cannot be hit, a visible one can.
    EXPECT_NE(ui->widget_at({150, 90}), rows[9]);
    EXPECT_EQ(ui->widget_at(rows[9]->global_rect().center()), rows[9]);
    scroll->ensure_visible(rows[0]);
    ui->layout_now();
    EXPECT_EQ(scroll->scroll(), 0.0f);
    // A list that fits takes the whole width and cannot scroll.
    for (size_t i = 3; i < rows.size(); ++i) rows[i]->destroy_now();
    ui->layout_now();
    EXPECT_EQ(list->size().x, 300.0f);
    // Three rows need 158 of the 200, so the furthest scroll is 0, and the setter clamps at once
    // without another layout.
    scroll->set_scroll(50);
    EXPECT_EQ(scroll->scroll(), 0.0f);
}

TEST_F(UiTest, WrappedLabelGrowsTallerInANarrowColumn) {
    auto* col = add<ColumnBox>();
    col->place(Anchors::at(0, 0), {0, 0}, {120, 0});
    auto* label = col->make_child<TextLabel>("敌人正在进攻城墙，请尽快修建防御塔并准备战斗。");
    label->set_wrap(true);
    auto* after = col->make_child<ColorFill>();
    after->set_min_size({10, 10});
    ui->layout_now();
    EXPECT_LE(label->layout().width(), 120.0f);
    EXPECT_GE(label->layout().lines().size(), 3u);
    // The wrapped height must reach the column, or the next child would overlap the text.
    EXPECT_GE(after->position().y, label->layout().height());
}
