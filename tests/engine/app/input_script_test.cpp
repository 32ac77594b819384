/*
 * Checks scripted input at three levels: one text line against one event, a whole script against a
 * list ordered by frame, and hand-made SDL events that are recorded to text and played back. The
 * last test uses the other levels: it writes its file with format_script_event, reads it with
 * parse_input_script and hands the events to InputScriptPlayer. Script positions are in design
 * pixels, so a PointerMapping is needed on the way in from the window and again on the way out. A
 * refused line or script gives its cause as a string, which the tests also print when they fail.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstring>

#include "engine/app/input_script.h"
#include "engine/app/scripted_input.h"

using eng::ScriptEvent;
using eng::ScriptEventKind;

// Compares events rather than text, because the formatted line need not match the input: the
// second row holds a tab, leading blanks and trailing blanks that carry no meaning.
TEST(InputScript, GoodLinesReadBackAsWritten) {
    struct Case {
        const char* line;
        ScriptEvent want;
    };
    // The values in each event are frame, kind, name, finger id, x and y. The id stands before the
    // coordinates, so mouse rows have to give a 0 there, while key and text rows can stop after
    // the name.
    const Case cases[] = {
        {"0 key down W", {0, ScriptEventKind::KeyDown, "W"}},
        {"  12\tkey up   Space  ", {12, ScriptEventKind::KeyUp, "Space"}},
        {"3 mouse down 640 360", {3, ScriptEventKind::MouseDown, "", 0, 640, 360}},
        {"3 mouse up 0.5 719.25", {3, ScriptEventKind::MouseUp, "", 0, 0.5f, 719.25f}},
        {"4 mouse move -10 1500", {4, ScriptEventKind::MouseMove, "", 0, -10, 1500}},
        {"5 touch down 0 100 200", {5, ScriptEventKind::TouchDown, "", 0, 100, 200}},
        {"6 touch move 31 101 201", {6, ScriptEventKind::TouchMove, "", 31, 101, 201}},
        {"7 touch up 2 1 2", {7, ScriptEventKind::TouchUp, "", 2, 1, 2}},
        {"8 action PRESS build_menu", {8, ScriptEventKind::ActionPress, "build_menu"}},
        {"9 action RELEASE build_menu", {9, ScriptEventKind::ActionRelease, "build_menu"}},
        {"10 text \"基地 \\\"one\\\" \\\\ two\"", {10, ScriptEventKind::Text, "基地 \"one\" \\ two"}},
        {"1000000000 key down Escape\r", {1000000000, ScriptEventKind::KeyDown, "Escape"}},
    };
    for (const Case& c : cases) {
        ScriptEvent e;
        bool is_event = false;
        std::string reason;
        // A fatal check, since the event must not be compared when the line did not parse.
        ASSERT_TRUE(eng::parse_script_line(c.line, e, is_event, reason)) << c.line << ": " << reason;
        ASSERT_TRUE(is_event) << c.line;
        EXPECT_EQ(e, c.want) << c.line;
        // What the recorder writes reads back as the same event.
        ScriptEvent again;
        // Feeds the formatter's output straight back to the parser. This is what covers escaping:
        // the text row holds quotes and a backslash that must be escaped again on writing.
        ASSERT_TRUE(eng::parse_script_line(eng::format_script_event(e), again, is_event, reason)) << eng::format_script_event(e);
        EXPECT_EQ(again, e) << eng::format_script_event(e);
    }
}

// Several rows sit just past a limit whose last good value is in the table of good lines: frame
// 1000000001 against 1000000000, and touch id 32 against 31. The row with 1e999 is a well-formed
// number that is too large to be finite.
TEST(InputScript, BadLinesAreRefusedWithAReason) {
    const char* bad[] = {
        "key down W",               // no frame
        "-1 key down W",            // negative frame
        "1000000001 key down W",    // past the last frame
        "1x key down W",
        "0 key press W",
        "0 key down",
        "0 key down NoSuchKey",
        "0 key down W extra",
        "0 mouse down 10",
        "0 mouse click 10 10",
        "0 mouse move 10 nan",
        "0 mouse move 10 inf",
        "0 mouse move 10 1e999",
        "0 touch down 10 10",       // no id
        "0 touch down 32 10 10",    // id out of range
        "0 touch down -1 10 10",
        "0 action press jump",      // PRESS is upper case
        "0 action PRESS",
        "0 text hello",
        "0 text \"unterminated",
        "0 text \"a\" b",
        "0 text \"bad \\n escape\"",
        "0 joystick down 1",
        "0",
    };
    for (const char* line : bad) {
        ScriptEvent e;
        bool is_event = true;
        // Declared inside the loop, so a reason left by an earlier line cannot satisfy the check
        // for this one.
        std::string reason;
        EXPECT_FALSE(eng::parse_script_line(line, e, is_event, reason)) << line;
        EXPECT_FALSE(reason.empty()) << line;
    }
}

TEST(InputScript, WholeScriptSortsByFrameOrNamesTheFirstBadLine) {
    // The lines are for frames 5, 0, 5, 0. Sorting must be stable: key up W comes before key down
    // A because it was written first, though both are in frame 5.
    auto ok = eng::parse_input_script("# a walk\n\n5 key up W\n0 key down W\n5 key down A\n0 mouse move 1 1\n");
    ASSERT_TRUE(ok.error.empty()) << ok.error;
    ASSERT_EQ(ok.events.size(), 4u);
    EXPECT_EQ(ok.events[0].kind, ScriptEventKind::KeyDown);
    EXPECT_EQ(ok.events[1].kind, ScriptEventKind::MouseMove);
    EXPECT_EQ(ok.events[2].kind, ScriptEventKind::KeyUp) << "one frame's events keep their order";
    EXPECT_EQ(ok.events[3].name, "A");

    auto bad = eng::parse_input_script("0 key down W\n# fine\n\n4 key dwn W\n5 nonsense\n");
    EXPECT_TRUE(bad.events.empty());
    // rfind with start position 0 can match only at the very beginning, so this is a prefix test.
    EXPECT_EQ(bad.error.rfind("line 4: ", 0), 0u) << bad.error;
}

// A person's window events, recorded and played back, come out as the same window events.
TEST(InputScript, RecordedInputReplaysAsTheSameWindowEvents) {
    eng::PointerMapping window;  // a 2560x1440 window: two window units per design pixel
    window.scale = 2;
    window.window_w = 2560;
    window.window_h = 1440;

    // The index in this list matters below: it decides the frame an event is recorded in, and the
    // list of kept events refers to it.
    std::vector<SDL_Event> played_by_hand;
    auto add = [&](auto fill) {
        SDL_Event e;
        // SDL_Event is a union, so the whole of it is zeroed before one member is filled. Fields
        // that a lambda does not set, such as the motion's button state, are then known to be 0.
        std::memset(&e, 0, sizeof e);
        fill(e);
        played_by_hand.push_back(e);
    };
    add([](SDL_Event& e) { e.type = SDL_KEYDOWN; e.key.keysym.scancode = SDL_SCANCODE_W; });
    add([](SDL_Event& e) { e.type = SDL_KEYDOWN; e.key.keysym.scancode = SDL_SCANCODE_W; e.key.repeat = 1; });  // not kept
    add([](SDL_Event& e) { e.type = SDL_MOUSEMOTION; e.motion.x = 200; e.motion.y = 100; });
    add([](SDL_Event& e) { e.type = SDL_MOUSEBUTTONDOWN; e.button.button = SDL_BUTTON_LEFT; e.button.x = 200; e.button.y = 100; });
    add([](SDL_Event& e) { e.type = SDL_MOUSEMOTION; e.motion.x = 260; e.motion.y = 140; });
    add([](SDL_Event& e) { e.type = SDL_MOUSEBUTTONUP; e.button.button = SDL_BUTTON_LEFT; e.button.x = 260; e.button.y = 140; });
    // SDL gives finger positions as fractions of the window. Here 0.25 of 2560 is 640 window
    // units, or 320 design pixels, and 0.5 of 1440 is 720, or 360 design pixels.
    add([](SDL_Event& e) { e.type = SDL_FINGERDOWN; e.tfinger.fingerId = 987654; e.tfinger.x = 0.25f; e.tfinger.y = 0.5f; });
    add([](SDL_Event& e) { e.type = SDL_FINGERMOTION; e.tfinger.fingerId = 987654; e.tfinger.x = 0.5f; e.tfinger.y = 0.5f; });
    add([](SDL_Event& e) { e.type = SDL_FINGERUP; e.tfinger.fingerId = 987654; e.tfinger.x = 0.5f; e.tfinger.y = 0.75f; });
    add([](SDL_Event& e) { e.type = SDL_TEXTINPUT; std::strcpy(e.text.text, "城"); });
    add([](SDL_Event& e) { e.type = SDL_KEYUP; e.key.keysym.scancode = SDL_SCANCODE_W; });

    std::string file;
    eng::InputRecorder recorder;
    // Three events share a frame: indices 0 to 2 go to frame 0 and indices 9 and 10 to frame 3. An
    // event the recorder does not keep yields an empty result and adds no line.
    for (size_t i = 0; i < played_by_hand.size(); ++i)
        if (auto e = recorder.to_script_event(played_by_hand[i], i / 3, window)) file += eng::format_script_event(*e) + "\n";
    // The motion at window position 200,100 is halved by the scale of 2.
    EXPECT_NE(file.find("0 mouse move 100 50\n"), std::string::npos) << file;
    EXPECT_NE(file.find("2 touch down 0 320 360\n"), std::string::npos) << "finger ids renumbered from 0\n" << file;

    eng::InputScript script = eng::parse_input_script(file);
    ASSERT_TRUE(script.error.empty()) << script.error;
    eng::InputScriptPlayer player(script.events);
    std::vector<std::pair<uint64_t, SDL_Event>> replayed;
    // The last recorded frame is 3, so five frames run one past the end and the player must report
    // that it has finished.
    for (uint64_t frame = 0; frame < 5; ++frame)
        player.play_frame(frame, window, [&](const SDL_Event& e) { replayed.emplace_back(frame, e); }, nullptr);
    EXPECT_TRUE(player.finished());

    // Index 1 is absent because it is the key repeat. Entry k names the original event that
    // replayed[k] must match, so adding or removing an event above means changing this list too.
    std::vector<size_t> kept = {0, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    ASSERT_EQ(replayed.size(), kept.size()) << file;
    for (size_t k = 0; k < kept.size(); ++k) {
        const SDL_Event& want = played_by_hand[kept[k]];
        const SDL_Event& got = replayed[k].second;
        SCOPED_TRACE(k);
        EXPECT_EQ(replayed[k].first, kept[k] / 3) << "delivered in the frame it was recorded in";
        // Fatal, because the switch below reads the union member that belongs to the wanted type.
        ASSERT_EQ(got.type, want.type);
        switch (want.type) {
            case SDL_KEYDOWN:
            case SDL_KEYUP: EXPECT_EQ(got.key.keysym.scancode, want.key.keysym.scancode); break;
            case SDL_MOUSEMOTION:
                // Exact comparison works because the positions are even: 260 is written as 130 and
                // doubled back to 260.
                EXPECT_EQ(got.motion.x, want.motion.x);
                EXPECT_EQ(got.motion.y, want.motion.y);
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                EXPECT_EQ(got.button.button, SDL_BUTTON_LEFT);
                EXPECT_EQ(got.button.x, want.button.x);
                EXPECT_EQ(got.button.y, want.button.y);
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP:
                // Compared with 0 and not with the original 987654, since the script holds only
                // the renumbered id.
                EXPECT_EQ(got.tfinger.fingerId, 0);
                // The fraction has gone to design pixels, to text and back, so it is compared as a
                // float with a small tolerance.
                EXPECT_FLOAT_EQ(got.tfinger.x, want.tfinger.x);
                EXPECT_FLOAT_EQ(got.tfinger.y, want.tfinger.y);
                break;
            case SDL_TEXTINPUT: EXPECT_STREQ(got.text.text, want.text.text); break;
        }
    }
    // The mouse moved 30x20 design pixels between the two motions, held down.
    EXPECT_EQ(replayed[3].second.motion.xrel, 60);
    // A script line holds only absolute positions, so the player has to work out the step from the
    // motion before it: 140 - 100 = 40 window units.
    EXPECT_EQ(replayed[3].second.motion.yrel, 40);
    // The hand-made motion had no button state set. The held button can only come from the mouse
    // down that was replayed just before this motion.
    EXPECT_TRUE(replayed[3].second.motion.state & SDL_BUTTON_LMASK);
}

// An SDL2 text event has room for 32 bytes with the terminating zero, so 60 bytes need at least
// two events. Cutting at 31 bytes would split the eleventh character, so a piece can hold ten at
// most.
TEST(InputScript, LongTextSplitsOnCharacterBoundaries) {
    std::string text;
    for (int i = 0; i < 20; ++i) text += "城";  // 60 bytes
    eng::InputScriptPlayer player({});
    auto events = player.to_window_events({0, ScriptEventKind::Text, text}, {});
    ASSERT_GE(events.size(), 2u);
    std::string joined;
    for (const auto& e : events) {
        // The character takes 3 bytes in UTF-8. As the first piece starts on a boundary, lengths
        // that divide by 3 keep every later piece on one as well.
        EXPECT_EQ(std::strlen(e.text.text) % 3, 0u) << "no character cut in half";
        joined += e.text.text;
    }
    EXPECT_EQ(joined, text);
}
