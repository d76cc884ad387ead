/*
 * Steps windows through fading in, closing, hiding and showing in frames of a quarter second, and
 * checks the alpha and the flags after each step. Two small subclasses give access to the base
 * class: one runs the whole life cycle from its Update, the other exposes only the countdown
 * before a fade. The result of Update tells the owner whether to keep the element, and it turns
 * false when a close reaches alpha 0, not when a hide does. The remaining tests cover the pointer
 * test and the distance helper.
 */
#include "core/window.h"

#include <gtest/gtest.h>

#include "tests/support/fake_engine.h"

namespace {

// At a quarter second per frame this is 125 alpha up, and the fade-out rate below is 25 down. The
// expected alphas in the tests follow from these two steps.
constexpr float k_Fade_In = 500.0f;  // alpha per second
constexpr float k_Fade_Out = 100.0f;
constexpr float k_Frame = 0.25f;  // exact in binary, so the alphas below are exact too

// An element that runs the common life cycle, as the screens and panels do in their Update.
class Fading_Window : public Window {
public:
    using Window::Window;
    bool Update(const Frame& frame) override { return UpdateLifeCycle(frame.dt, k_Fade_In, k_Fade_Out); }
};

// Runs one frame and passes on whether the element is to be kept. Two of the frame's pointers are
// null, so only an Update that does not use them can be stepped this way.
bool Step(Window& window) {
    bool pointer_over_ui = false;
    return window.Update(Frame{k_Frame, nullptr, nullptr, &pointer_over_ui});
}

TEST(Window_Life_Cycle, WaitsOutTheAppearDelayThenFadesIn) {
    Fading_Window window("<Main_Menu>", 0.75f, 0.0f, 6);
    EXPECT_TRUE(window.appearing);
    EXPECT_TRUE(window.may_fade_in);
    EXPECT_EQ(window.tag, "<Main_Menu>");
    EXPECT_EQ(window.draw_layer, 6);

    EXPECT_TRUE(Step(window));
    EXPECT_TRUE(Step(window));
    EXPECT_EQ(window.alpha, 0.0f) << "still in the appear delay";
    // Two frames leave 0.25 of the 0.75 s delay. The third uses it up and already fades in the
    // same frame, so alpha is 125 and not 0.
    EXPECT_TRUE(Step(window));
    EXPECT_EQ(window.appear_countdown, 0.0f);
    EXPECT_EQ(window.alpha, 125.0f);
    EXPECT_TRUE(Step(window));
    EXPECT_EQ(window.alpha, 250.0f);
    EXPECT_TRUE(window.appearing);
    // 250 plus 125 would be 375. Alpha is held at 255, and only on reaching it does the appearing
    // end.
    EXPECT_TRUE(Step(window));
    EXPECT_EQ(window.alpha, 255.0f);
    EXPECT_FALSE(window.appearing);
    EXPECT_FALSE(window.may_fade_in);
}

TEST(Window_Life_Cycle, CloseDuringTheAppearStopsTheFadeInAndFadesOutAfterTheDelay) {
    Fading_Window window("<Popup>", 0.0f, 0.5f);
    ASSERT_TRUE(Step(window));
    ASSERT_EQ(window.alpha, 125.0f);
    // Set by hand so that the check after Close shows it being cleared.
    window.hovered = true;

    window.Close(nullptr);
    EXPECT_FALSE(window.appearing);
    EXPECT_FALSE(window.hovered);
    EXPECT_TRUE(window.closing);

    EXPECT_TRUE(Step(window));
    EXPECT_EQ(window.alpha, 125.0f) << "neither rising nor falling during the close delay";
    EXPECT_TRUE(Step(window));
    EXPECT_EQ(window.alpha, 100.0f) << "the delay ran out in this frame";
    // Three more steps of 25 take alpha from 100 to 25, and the next one reaches 0.
    for (int frame = 0; frame < 3; ++frame) {
        EXPECT_TRUE(Step(window));
    }
    EXPECT_EQ(window.alpha, 25.0f);
    EXPECT_FALSE(Step(window)) << "at alpha 0 the owner deletes the element";
    EXPECT_EQ(window.alpha, 0.0f);
    EXPECT_FALSE(window.closing);
    EXPECT_FALSE(window.may_fade_out);
}

TEST(Window_Life_Cycle, CloseAfterTheAppearOnlyEndsAtAlphaZero) {
    Fading_Window window("<Game>", 0.0f, 0.0f);
    window.highlight = 255;
    for (int frame = 0; frame < 3; ++frame) {
        Step(window);
    }
    ASSERT_EQ(window.alpha, 255.0f);

    window.CloseAndClearHighlight(nullptr);
    EXPECT_EQ(window.highlight, 0.0f);
    int kept_frames = 0;
    // Counts the frames that keep the element. The limit of 100 ends the loop if Update never
    // returns false.
    while (Step(window)) {
        ++kept_frames;
        ASSERT_LT(kept_frames, 100);
    }
    EXPECT_EQ(kept_frames, 10);  // 255 at 25 a frame: 10 frames above 0, gone in the 11th
    EXPECT_EQ(window.alpha, 0.0f);
}

TEST(Window_Life_Cycle, HideFadesToHiddenAndShowBringsItBack) {
    Fading_Window window("<Panel>", 0.0f, 0.0f);
    // Puts the window halfway, with the appearing already over. Otherwise the fade-in would work
    // against the hide.
    window.alpha = 50;
    window.appearing = false;
    window.may_fade_in = false;

    window.Hide(nullptr);
    EXPECT_TRUE(Step(window));
    EXPECT_EQ(window.alpha, 25.0f);
    EXPECT_TRUE(Step(window)) << "hiding keeps the element";
    EXPECT_TRUE(window.hidden);
    EXPECT_FALSE(window.hide_request);
    EXPECT_FALSE(window.may_fade_out);

    // Show clears hidden at once, before any frame runs. Alpha then goes 125, 250, 255, and the
    // request stays set until 255 is reached, so it is still there after two steps.
    window.Show(nullptr);
    EXPECT_FALSE(window.hidden);
    EXPECT_TRUE(Step(window));
    EXPECT_TRUE(Step(window));
    EXPECT_TRUE(window.show_request);
    EXPECT_TRUE(Step(window));
    EXPECT_EQ(window.alpha, 255.0f);
    EXPECT_FALSE(window.show_request);
    EXPECT_FALSE(window.may_fade_in);
}

// The wait before a fade, as the panels and bars without a fade of their own run it.
class Delayed_Window : public Window {
public:
    using Window::CountDownDelay;
    using Window::Delay_Phase;
    using Window::Window;
};

struct Delay_Case {
    const char* name;
    Delayed_Window::Delay_Phase phase;
    bool appearing, closing;
    float countdown, dt;  // the countdown of the phase asked about
    float countdown_after;
    // True only when the window is in the phase asked about and its delay has run out. It stays
    // true on later calls with the countdown at 0, so a caller may ask every frame.
    bool over;
};

TEST(Window_Delay, CountsDownOnlyTheDelayOfThePhaseTheWindowIsIn) {
    using Phase = Delayed_Window::Delay_Phase;
    constexpr float k_Other = 0.75f;  // the other phase's countdown, never touched
    const Delay_Case cases[] = {
        {"appearing, still waiting", Phase::Appear, true, false, 0.75f, 0.25f, 0.5f, false},
        {"appear delay runs out", Phase::Appear, true, false, 0.25f, 0.25f, 0.0f, true},
        {"appear delay overrun is held at 0", Phase::Appear, true, false, 0.25f, 0.5f, 0.0f, true},
        {"not appearing: left alone", Phase::Appear, false, true, 0.5f, 0.25f, 0.5f, false},
        {"closing, still waiting", Phase::Close, false, true, 0.5f, 0.25f, 0.25f, false},
        {"close delay runs out", Phase::Close, false, true, 0.25f, 0.5f, 0.0f, true},
        {"closing, held at 0", Phase::Close, false, true, 0.0f, 0.25f, 0.0f, true},
        {"not closing: left alone", Phase::Close, true, false, 0.5f, 0.25f, 0.5f, false},
    };
    for (const Delay_Case& c : cases) {
        SCOPED_TRACE(c.name);
        Delayed_Window window;
        window.appearing = c.appearing;
        window.closing = c.closing;
        const bool appear = c.phase == Phase::Appear;
        // The countdown under test goes to the phase asked about, and the other one gets a marker
        // value that must come out unchanged.
        window.appear_countdown = appear ? c.countdown : k_Other;
        window.close_countdown = appear ? k_Other : c.countdown;

        EXPECT_EQ(window.CountDownDelay(c.phase, c.dt), c.over);
        EXPECT_EQ(appear ? window.appear_countdown : window.close_countdown, c.countdown_after);
        EXPECT_EQ(appear ? window.close_countdown : window.appear_countdown, k_Other);
        EXPECT_EQ(window.appearing, c.appearing) << "the phase is the caller's to end";
        EXPECT_EQ(window.closing, c.closing);
        EXPECT_EQ(window.alpha, 0.0f) << "no fade";
    }
}

struct Pointer_Case {
    float x, y;
    bool over;
};

class Window_Mouse_Test : public testing::TestWithParam<Pointer_Case> {};

TEST_P(Window_Mouse_Test, OnlyTheInsideOfTheRectCounts) {
    Fake_Engine fake;
    Window window;
    // The four numbers are left, top, right and bottom, not a width and height. The point at x 250
    // proves it: with a width of 200 it would be inside.
    window.mouse_rect = Rect(100, 50, 200, 80);
    fake.Set_Mouse(GetParam().x, GetParam().y);
    EXPECT_EQ(window.IsMouseOver(&fake), GetParam().over);
}

// The edges themselves count as outside, with one point on each of the four sides. Half a unit in
// from the top left corner is already inside.
INSTANTIATE_TEST_SUITE_P(Edges, Window_Mouse_Test,
                         testing::Values(Pointer_Case{150, 65, true}, Pointer_Case{100.5f, 50.5f, true},
                                         Pointer_Case{100, 65, false}, Pointer_Case{200, 65, false},
                                         Pointer_Case{150, 50, false}, Pointer_Case{150, 80, false},
                                         Pointer_Case{250, 65, false}));

TEST(Window, AnElementWithoutAMouseRectIsNeverUnderThePointer) {
    Fake_Engine fake;
    Window window;
    // With the edges excluded, a rect without any extent contains no point, not even its own
    // corner.
    fake.Set_Mouse(0, 0);
    EXPECT_FALSE(window.IsMouseOver(&fake));
}

TEST(Window, DistanceIsTruncatedTowardZero) {
    // The root of 9 + 16 is exactly 5. In the next line the root of 2, about 1.41, becomes 1.
    EXPECT_EQ(Window::Distance(0, 0, 3, 4), 5);
    EXPECT_EQ(Window::Distance(0, 0, 1, 1), 1);
}

}  // namespace
