/*
 * Drives mouse, touch and key events through a scene tree and checks which widget or node receives
 * them and where they stop. An event goes first to on_input, then to the interface, and reaches
 * on_unhandled_input only while its handled flag is still unset. The tests build widgets on the
 * fixture's layer or on a ScreenLayer of their own, send events, and compare counters or logs that
 * signal handlers fill. Steps within a test depend on each other, because hover, focus, capture
 * and scroll offset carry over from one event to the next.
 */
#include "ui_fixture.h"

using namespace eng;
using eng::test::UiTest;

namespace {

// Records the order in which widgets saw presses.
struct Recorder {
    std::vector<std::string> seen;
    void watch(Widget* w) {
        // The handler keeps raw pointers to this recorder and the widget, so the recorder must not
        // move or die while the widget can still receive events.
        w->event_received.connect([this, w](UserInput& e) {
            // The cast yields null for other kinds of event, so moves and keys are skipped;
            // releases are skipped too, which leaves one entry per press.
            if (auto* mb = dynamic_cast<MouseButtonEvent*>(&e); mb && mb->pressed) seen.push_back(w->name());
        });
    }
};

// A node that sees the passes around the interface.
class Watcher : public Node {
public:
    Watcher() : Node("Watcher") {
        set_input_enabled(true);
        set_unhandled_input_enabled(true);
    }
    // When set, on_input claims the event before the widgets see it; the count in first still goes
    // up.
    bool take_first = false;
    int first = 0, unhandled = 0;

protected:
    void on_input(UserInput& e) override {
        ++first;
        if (take_first) e.handled = true;
    }
    void on_unhandled_input(UserInput&) override { ++unhandled; }
};

}  // namespace

TEST_F(UiTest, HigherLayersAndLaterSiblingsGetThePressFirst) {
    auto* low = add<Button>("low", "Low");
    low->place(Anchors::at(0, 0), {0, 0}, {200, 100});
    auto* top_layer = tree.root()->make_child<ScreenLayer>(10);
    auto* high = top_layer->make_child<Button>("high", "High");
    high->place(Anchors::at(0, 0), {100, 0}, {200, 100});
    auto* sibling = add<Button>("sib", "Sibling");
    sibling->place(Anchors::at(0, 0), {0, 50}, {50, 50});
    int low_n = 0, high_n = 0, sib_n = 0;
    low->pressed.connect([&] { ++low_n; });
    high->pressed.connect([&] { ++high_n; });
    sibling->pressed.connect([&] { ++sib_n; });

    // x = 150 lies in both low (0 to 200) and high (100 to 300), so only the layer order decides.
    click({150, 50});  // both layers overlap here
    click({20, 20});   // only the low button
    click({20, 70});   // the later sibling covers the low button
    EXPECT_EQ(high_n, 1);
    EXPECT_EQ(low_n, 1);
    EXPECT_EQ(sib_n, 1);

    // Raising the low layer above puts its button on top.
    layer->set_layer(20);
    click({150, 50});
    EXPECT_EQ(low_n, 2);
    EXPECT_EQ(high_n, 1);
}

TEST_F(UiTest, PointerModesTakePassOrIgnore) {
    struct Case {
        PointerMode cover_mode;
        bool cover_marks_handled;
        std::vector<std::string> seen;
    };
    // A fresh pair of widgets per case; cover is added after under, so it is asked first unless
    // its mode takes it out of the search.
    for (const Case& c : {Case{PointerMode::Take, false, {"Cover"}},
                          Case{PointerMode::Pass, false, {"Cover", "Under"}},
                          // A passing widget that handles the press still stops it.
                          Case{PointerMode::Pass, true, {"Cover"}},
                          Case{PointerMode::Ignore, false, {"Under"}}}) {
        auto* under = add<Button>("u", "Under");
        under->place(Anchors::at(0, 0), {0, 0}, {100, 100});
        auto* cover = add<ColorFill>(Color(0), "Cover");
        cover->place(Anchors::fill(), {0, 0}, {0, 0});
        cover->set_pointer_mode(c.cover_mode);
        Recorder rec;
        rec.watch(under);
        rec.watch(cover);
        if (c.cover_marks_handled) cover->event_received.connect([](UserInput& e) { e.handled = true; });
        MouseButtonEvent e;
        e.position = {50, 50};
        e.pressed = true;
        tree.dispatch_input(e);
        EXPECT_EQ(rec.seen, c.seen);
        // Holds in every case: either the cover stops the press or the button underneath takes it.
        EXPECT_TRUE(e.handled);
        // Releases the pointer before the widgets go, so that no press carries over into the next
        // case.
        press({50, 50}, false);
        under->destroy_now();
        cover->destroy_now();
    }
}

TEST_F(UiTest, PassingWidgetsLetPressesReachTheWorld) {
    auto* w = tree.root()->make_child<Watcher>();
    auto* bar = add<RowBox>();  // rows pass by default
    bar->place(Anchors::fill(), {0, 0}, {0, 0});
    auto* button = bar->make_child<Button>("ok");
    button->set_min_size({100, 50});
    click({600, 600});
    // A click is a press and a release. The row covers the point but passes both on, so the
    // watcher counts two.
    EXPECT_EQ(w->unhandled, 2);
    click({50, 25});
    EXPECT_EQ(w->unhandled, 2);  // the button took both
    // The early pass runs before the widgets, so it counts the button's two events as well: 2 + 2.
    EXPECT_EQ(w->first, 4);
}

TEST_F(UiTest, AHandledEventStopsAtThePassThatTookIt) {
    auto* w = tree.root()->make_child<Watcher>();
    w->take_first = true;
    auto* button = add<Button>("b");
    button->place(Anchors::at(0, 0), {0, 0}, {100, 100});
    int downs = 0;
    button->button_down.connect([&] { ++downs; });
    MouseButtonEvent e;
    e.position = {10, 10};
    e.pressed = true;
    tree.dispatch_input(e);
    // The watcher claimed the press in on_input, so neither the button nor the unhandled pass gets
    // it.
    EXPECT_EQ(downs, 0);
    EXPECT_EQ(w->unhandled, 0);
}

TEST_F(UiTest, ButtonFiresOnReleaseInsideAndKeepsThePressWhileHeld) {
    auto* b = add<Button>("开始");
    b->place(Anchors::at(0, 0), {100, 100}, {200, 76});
    std::vector<std::string> log;
    b->button_down.connect([&] { log.push_back("down"); });
    b->button_up.connect([&] { log.push_back("up"); });
    b->pressed.connect([&] { log.push_back("pressed"); });

    press({150, 120}, true);
    EXPECT_TRUE(b->is_held());
    move({600, 600});  // dragged off: still captured, drawn unpressed
    EXPECT_EQ(b->draw_state(), ButtonState::Normal);
    move({150, 120});
    EXPECT_EQ(b->draw_state(), ButtonState::Pressed);
    press({150, 120}, false);
    EXPECT_FALSE(b->is_held());

    press({150, 120}, true);
    press({600, 600}, false);  // released outside: no press
    // The first release, inside, gives "up" and then "pressed"; the second, outside, ends the hold
    // with "up" alone.
    EXPECT_EQ(log, (std::vector<std::string>{"down", "up", "pressed", "down", "up"}));

    b->set_disabled(true);
    click({150, 120});
    // A disabled button emits none of the three signals, so the log keeps its five entries.
    EXPECT_EQ(log.size(), 5u);
}

TEST_F(UiTest, DraggingOverAListsRowsScrollsTheListInsteadOfPressingTheRow) {
    auto* scroll = add<ScrollBox>();
    scroll->place(Anchors::at(0, 0), {100, 100}, {300, 200});
    auto* list = scroll->make_child<ColumnBox>();
    std::vector<Button*> rows;
    for (int i = 0; i < 10; ++i) {
        rows.push_back(list->make_child<Button>("行"));
        // Ten rows of at least 50 make 500 or more in a box 200 high, which leaves room to scroll.
        rows.back()->set_min_size({0, 50});
    }
    std::vector<std::string> log;
    rows[1]->button_up.connect([&] { log.push_back("up"); });
    rows[1]->pressed.connect([&] { log.push_back("pressed"); });
    // Rows get their rectangles from the layout, so it has to run before a press point is read
    // from one.
    ui->layout_now();
    glm::vec2 at = rows[1]->global_rect().center();

    press(at, true);
    move(at + glm::vec2(3, -4));  // a shaky tap stays a tap
    EXPECT_TRUE(rows[1]->is_held());
    move(at + glm::vec2(5, -60));
    EXPECT_FALSE(rows[1]->is_held());
    // When the list takes over the drag, the row is let go with "up" but without "pressed".
    EXPECT_EQ(log, std::vector<std::string>{"up"});
    ui->layout_now();
    // The offset equals the full upward travel from the press point, 60, and not just the 56 since
    // the previous move.
    EXPECT_EQ(scroll->scroll(), 60.0f);
    press(at + glm::vec2(5, -60), false);
    EXPECT_EQ(log, std::vector<std::string>{"up"});  // no press after a drag

    // A tap still presses, and a sideways drag does not scroll.
    at = rows[2]->global_rect().center();
    rows[2]->pressed.connect([&] { log.push_back("row 2"); });
    click(at);
    press(at, true);
    move(at + glm::vec2(80, -20));
    EXPECT_TRUE(rows[2]->is_held());
    press(at, false);
    // The first "row 2" comes from the click, the second from the sideways drag, which kept the
    // row held until it was released back inside.
    EXPECT_EQ(log, (std::vector<std::string>{"up", "row 2", "row 2"}));
    EXPECT_EQ(scroll->scroll(), 60.0f);
}

TEST_F(UiTest, ToggleButtonsAndSilentSetting) {
    auto* b = add<Button>("自动");
    b->place(Anchors::at(0, 0), {0, 0}, {100, 50});
    b->set_toggle_mode(true);
    std::vector<bool> toggles;
    b->toggled.connect([&](bool on) { toggles.push_back(on); });
    click({10, 10});
    click({10, 10});
    b->set_pressed_silently(true);
    EXPECT_TRUE(b->is_pressed());
    b->set_pressed(false);
    // Two clicks give true and false, and the last false comes from set_pressed(); a signal from
    // the silent call would show up as an extra true.
    EXPECT_EQ(toggles, (std::vector<bool>{true, false, false}));
}

TEST_F(UiTest, HoverSignalsAndTooltips) {
    auto* b = add<Button>("建造");
    b->place(Anchors::at(0, 0), {0, 0}, {100, 50});
    b->set_tooltip("木材 ×10");
    auto* quiet = add<Button>("静");
    quiet->place(Anchors::at(0, 0), {200, 0}, {100, 50});
    int entered = 0, exited = 0;
    b->pointer_entered.connect([&] { ++entered; });
    b->pointer_left.connect([&] { ++exited; });
    move({10, 10});
    EXPECT_TRUE(b->is_hovered());
    ui->update(0.3);
    EXPECT_TRUE(ui->shown_tooltip().empty());
    // The waiting time adds up over updates: 0.3 was too short, 0.7 in total is enough.
    ui->update(0.4);
    EXPECT_EQ(ui->shown_tooltip(), "木材 ×10");
    move({210, 10});  // no tooltip text: none shown
    ui->update(1.0);
    EXPECT_TRUE(ui->shown_tooltip().empty());
    EXPECT_EQ(entered, 1);
    EXPECT_EQ(exited, 1);
}

// A map strip whose tooltip names the half under the pointer.
class HalvesStrip : public Widget {
public:
    std::string tooltip_at(glm::vec2 local) const override {
        // Outside its own box the strip has no text, so passing screen coordinates by mistake
        // would give an empty tooltip instead of a wrong half.
        if (!Rect2({0, 0}, size()).has_point(local)) return {};
        return local.x < size().x * 0.5f ? "西 West" : "东 East";
    }
};

TEST_F(UiTest, TooltipIsAskedAtThePointerInTheWidgetsOwnCoordinates) {
    auto* strip = add<HalvesStrip>();
    strip->place(Anchors::at(0, 0), {300, 200}, {100, 40});
    ui->set_tooltip_delay(0);
    // The strip starts at (300, 200), so this is local (10, 10), left of the middle at 50; (390,
    // 230) below becomes (90, 30), in the right half.
    move({310, 210});
    ui->update(0.1);
    EXPECT_EQ(ui->shown_tooltip(), "西 West");
    move({390, 230});
    ui->update(0.1);
    EXPECT_EQ(ui->shown_tooltip(), "东 East");
}

TEST_F(UiTest, FocusFollowsClicksAndReceivesKeys) {
    auto* never = add<Button>("n");
    never->place(Anchors::at(0, 0), {0, 0}, {100, 50});
    never->set_focus_mode(FocusMode::Never);
    auto* field = add<NumberField>();
    field->place(Anchors::at(0, 0), {200, 0}, {120, 40});
    field->set_range(1, 5);
    click({250, 10});
    EXPECT_EQ(ui->focus_owner(), field);
    KeyEvent up;
    up.key = Key::Up;
    up.pressed = true;
    tree.dispatch_input(up);
    EXPECT_TRUE(up.handled);
    EXPECT_EQ(field->value(), 2);
    click({10, 10});
    // Clicking a widget that refuses focus still takes it away from the previous owner.
    EXPECT_EQ(ui->focus_owner(), nullptr);
    // A focused widget that is freed is forgotten.
    click({250, 10});
    field->destroy_now();
    EXPECT_EQ(ui->focus_owner(), nullptr);
}

TEST_F(UiTest, TabWalksTheFocusThroughWidgetsThatTakeItByKeys) {
    auto* panel = add<ColumnBox>();
    panel->place(Anchors::at(0, 0), {0, 0}, {200, 0});
    auto* first = panel->make_child<Button>("1", "First");
    auto* never = panel->make_child<Button>("n", "Never");
    never->set_focus_mode(FocusMode::Never);
    auto* click_only = panel->make_child<Button>("c", "ClickOnly");
    click_only->set_focus_mode(FocusMode::Click);
    auto* hidden = panel->make_child<Button>("h", "Hidden");
    hidden->hide();
    auto* field = panel->make_child<NumberField>("Field");
    auto* upper = tree.root()->make_child<ScreenLayer>(20)->make_child<Button>("u", "Upper");
    upper->place(Anchors::at(0, 0), {600, 0}, {100, 40});
    // Sends one Tab press and returns the name of the new focus owner, or "none", so a walk can be
    // compared as a list of names.
    auto tab = [&](bool shift) {
        KeyEvent k;
        k.key = Key::Tab;
        k.pressed = true;
        k.shift = shift;
        tree.dispatch_input(k);
        Widget* f = ui->focus_owner();
        return f ? f->name() : std::string("none");
    };
    std::vector<std::string> forward, back;
    for (int i = 0; i < 4; ++i) forward.push_back(tab(false));
    for (int i = 0; i < 3; ++i) back.push_back(tab(true));
    // Lower layers come first; it wraps round at both ends.
    EXPECT_EQ(forward, (std::vector<std::string>{"First", "Field", "Upper", "First"}));
    // The forward walk ended on First, so the first step back wraps round to Upper.
    EXPECT_EQ(back, (std::vector<std::string>{"Upper", "Field", "First"}));
    EXPECT_TRUE(first->has_focus());
    EXPECT_FALSE(field->has_focus());
}

// A tile that counts how often it is hit-tested.
class CountingTile : public Widget {
public:
    explicit CountingTile(int* tests) : tests_(tests) {}

protected:
    bool hit(glm::vec2 local) const override {
        // hit() is const, so the count lives outside the tile; the pointer is not owned and must
        // stay valid while the tile can be hit-tested.
        ++*tests_;
        return Widget::hit(local);
    }

private:
    int* tests_;
};

TEST_F(UiTest, PointerEventsTestOnlyTheWidgetsUnderThePointOnce) {
    // A grid of 8 x 8 panels of 3 tiles: a pointer event over one tile looks
    // into one panel, and tests each widget there once for hover, focus and delivery.
    int tile_tests = 0;
    std::vector<CountingTile*> tiles;
    for (int p = 0; p < 64; ++p) {
        auto* panel = add<Panel>();
        panel->place(Anchors::at(0, 0), {float(p % 8) * 150.0f, float(p / 8) * 80.0f}, {140, 70});
        for (int t = 0; t < 3; ++t) {
            auto* tile = panel->make_child<CountingTile>(&tile_tests);
            tile->place(Anchors::at(0, 0), {float(t) * 45.0f, 10}, {40, 40});
            tiles.push_back(tile);
        }
    }
    ui->layout_now();
    // Index 61 is the middle tile of panel 20, which sits in column 4, row 2, at (600, 160); the
    // tile's centre is (665, 190).
    const glm::vec2 over = tiles[3 * 20 + 1]->global_rect().center();
    move(over);
    EXPECT_EQ(ui->hovered(), tiles[3 * 20 + 1]);
    // At most the three tiles of one panel may be tested, out of 192 in the grid; the counter is
    // reset before each further event.
    EXPECT_LE(tile_tests, 3);
    tile_tests = 0;
    press(over, true);
    EXPECT_LE(tile_tests, 3);
    tile_tests = 0;
    press(over, false);
    EXPECT_LE(tile_tests, 3);
    // A tile moved to stick out above its panel is found there, outside the panel's box.
    CountingTile* moved = tiles[3 * 20 + 2];
    moved->set_position({100, -10});
    // The tile now starts at (700, 150), so the point is (720, 155): above its panel's top at 160
    // and below the panel of the row above, which ends at 150.
    EXPECT_EQ(ui->widget_at(moved->global_position() + glm::vec2(20, 5)), moved);
}

TEST_F(UiTest, HiddenAndPausedWidgetsAreNotHit) {
    auto* panel = add<Panel>();
    panel->place(Anchors::at(0, 0), {0, 0}, {300, 300});
    auto* b = panel->make_child<Button>("x");
    b->place(Anchors::at(0, 0), {10, 10}, {50, 50});
    int vis_changes = 0;
    panel->visibility_changed.connect([&] { ++vis_changes; });
    panel->hide();
    // The button itself was not hidden; being shown depends on its parents too.
    EXPECT_FALSE(b->is_shown());
    EXPECT_EQ(ui->widget_at({20, 20}), nullptr);
    panel->show();
    EXPECT_EQ(ui->widget_at({20, 20}), b);
    EXPECT_EQ(vis_changes, 2);
    tree.set_paused(true);
    EXPECT_EQ(ui->widget_at({20, 20}), nullptr);
    // The panel and button keep their own pause settings and follow the layer, so changing it
    // alone makes them hittable again during the pause.
    layer->set_pause_mode(PauseMode::Always);
    EXPECT_EQ(ui->widget_at({20, 20}), b);
}

TEST_F(UiTest, TouchesGoToTheWidgetUnderTheFingerAndStayCaptured) {
    auto* pad = add<ColorFill>();
    pad->place(Anchors::at(0, 1), {0, -300}, {300, 300});
    std::vector<int> fingers;
    pad->event_received.connect([&](UserInput& e) {
        if (auto* t = dynamic_cast<TouchEvent*>(&e)) fingers.push_back(t->finger);
        // Drags are logged as 100 plus the finger, so one list shows both kind and finger: 1 is a
        // touch, 101 a drag of finger 1.
        if (auto* d = dynamic_cast<TouchDragEvent*>(&e)) fingers.push_back(100 + d->finger);
    });
    TouchEvent down;
    down.finger = 1;
    down.pressed = true;
    down.position = {100, 600};
    tree.dispatch_input(down);
    EXPECT_TRUE(down.handled);
    TouchDragEvent drag;
    drag.finger = 1;
    drag.position = {900, 100};  // far outside: still delivered
    tree.dispatch_input(drag);
    TouchEvent other;
    other.finger = 2;
    other.pressed = true;
    other.position = {900, 100};  // another finger elsewhere
    tree.dispatch_input(other);
    // Capture belongs to a single finger: finger 2 lands outside the pad and does not reach it,
    // though finger 1 is still held at the same spot.
    EXPECT_FALSE(other.handled);
    EXPECT_EQ(fingers, (std::vector<int>{1, 101}));
}
