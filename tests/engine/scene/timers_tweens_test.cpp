/*
 * Steps a tree by chosen amounts of time and checks when timers fire and which values tweens hand
 * to their setters. Callbacks write into locals of each test, and the assertions compare those
 * between steps. Both a pause of the tree and the end of a tween's owner are covered.
 */
#include <gtest/gtest.h>

#include "probe.h"

using namespace scene_test;

TEST(Timers, PausableTimersWaitWhileAlwaysTimersCountOn) {
    eng::NodeTree tree;
    int normal = 0, always = 0;
    tree.start_timer(0.1)->timed_out.connect([&] { ++normal; });
    tree.start_timer(0.1, true)->timed_out.connect([&] { ++always; });
    tree.set_paused(true);
    // Twelve frames are 0.2 s, twice the delay, so a count of 1 also shows that a timer does not
    // repeat.
    for (int i = 0; i < 12; ++i) tree.step(FRAME);
    EXPECT_EQ(normal, 0);
    EXPECT_EQ(always, 1);
    tree.set_paused(false);
    for (int i = 0; i < 12; ++i) tree.step(FRAME);
    EXPECT_EQ(normal, 1);
    EXPECT_EQ(always, 1);
}

TEST(Timers, CancelledTimerNeverFires) {
    eng::NodeTree tree;
    int fired = 0;
    auto t = tree.start_timer(0.05);
    t->timed_out.connect([&] { ++fired; });
    t->cancel();
    for (int i = 0; i < 10; ++i) tree.step(FRAME);
    EXPECT_EQ(fired, 0);
}

TEST(Tweens, ChainedAndParallelStepsWithCurves) {
    eng::NodeTree tree;
    auto* owner = tree.root()->make_child<eng::Node>("owner");
    float x = 0, y = 0;
    std::vector<std::string> order;
    auto tw = tree.make_tween(owner);
    tw->animate_from<float>([&](float v) { x = v; }, 0.0f, 10.0f, 0.5);
    // `parallel` starts this step together with the one before it. The pair lasts as long as its
    // longer member: y is done at 0.25 s, yet the callback waits until 0.5 s.
    tw->parallel().animate_from<float>([&](float v) { y = v; }, 0.0f, 1.0f, 0.25).set_curve(eng::CurveShape::Quad, eng::CurveEnds::In);
    tw->callback([&] { order.push_back("after both"); });
    tw->interval(0.25);
    tw->callback([&] { order.push_back("after interval"); });
    bool finished = false;
    tw->done.connect([&] { finished = true; });
    tree.step(0.125);
    // 0.125 s of 0.5 s is a quarter of the way, hence 2.5. For y it is half of 0.25 s, and 0.5
    // squared gives 0.25.
    EXPECT_NEAR(x, 2.5f, 1e-4);
    EXPECT_NEAR(y, 0.25f, 1e-4);  // quad-in at half time
    tree.step(0.375);
    EXPECT_FLOAT_EQ(x, 10.0f);
    EXPECT_FLOAT_EQ(y, 1.0f);
    EXPECT_EQ(order, (std::vector<std::string>{"after both"}));
    // This brings the total to 0.75 s, where the interval ends; the last callback and `done` come
    // in the same step.
    tree.step(0.25);
    EXPECT_EQ(order, (std::vector<std::string>{"after both", "after interval"}));
    EXPECT_TRUE(finished);
}

TEST(Tweens, PauseWithOwnerUnlessKeptRunning) {
    eng::NodeTree tree;
    auto* stage = tree.root()->make_child<eng::Node>("stage");
    auto* overlay = tree.root()->make_child<eng::Node>("overlay");
    overlay->set_pause_mode(eng::PauseMode::Always);
    float a = 0, b = 0, c = 0;
    tree.make_tween(stage)->animate_from<float>([&](float v) { a = v; }, 0, 1, 1.0);
    tree.make_tween(overlay)->animate_from<float>([&](float v) { b = v; }, 0, 1, 1.0);
    // Same owner as the first tween, which stands still in pause; the flag set on the tween itself
    // overrules that.
    tree.make_tween(stage)->set_keep_running_when_paused(true).animate_from<float>([&](float v) { c = v; }, 0, 1, 1.0);
    tree.set_paused(true);
    tree.step(0.5);
    EXPECT_EQ(a, 0.0f);
    EXPECT_FLOAT_EQ(b, 0.5f);
    EXPECT_FLOAT_EQ(c, 0.5f);
}

TEST(Tweens, DieWithTheirOwner) {
    eng::NodeTree tree;
    auto* owner = tree.root()->make_child<eng::Node>("owner");
    int calls = 0;
    tree.make_tween(owner)->animate_from<float>([&](float) { ++calls; }, 0, 1, 1.0);
    tree.step(0.1);
    owner->destroy_now();
    tree.step(0.1);
    EXPECT_EQ(calls, 1);
}

TEST(Tweens, CurveEndsAreExact) {
    using T = eng::CurveShape;
    using E = eng::CurveEnds;
    for (T t : {T::Linear, T::Sine, T::Quad, T::Cubic, T::Quart, T::Quint, T::Expo, T::Circ, T::Back, T::Elastic, T::Bounce})
        for (E e : {E::In, E::Out, E::InOut, E::OutIn}) {
            EXPECT_NEAR(eng::curve_value(t, e, 0.0f), 0.0f, 1e-3) << int(t) << "/" << int(e);
            EXPECT_NEAR(eng::curve_value(t, e, 1.0f), 1.0f, 1e-3) << int(t) << "/" << int(e);
        }
}
