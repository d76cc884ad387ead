#include "core/window.h"

#include <gtest/gtest.h>

#include "tests/support/fake_engine.h"

namespace {

constexpr float k_Fade_In = 500.0f;  // alpha per second
constexpr float k_Fade_Out = 100.0f;
constexpr float k_Frame = 0.25f;  // exact in binary, so the alphas below are exact too

// An element that runs the common life cycle, as the screens and panels do in their Update.
class Fading_Window : public Window {
public:
    using Window::Window;
    bool Update(const Frame& frame) override { return UpdateLifeCycle(frame.dt, k_Fade_In, k_Fade_Out); }
};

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
    EXPECT_TRUE(Step(window));
    EXPECT_EQ(window.appear_countdown, 0.0f);
    EXPECT_EQ(window.alpha, 125.0f);
    EXPECT_TRUE(Step(window));
    EXPECT_EQ(window.alpha, 250.0f);
    EXPECT_TRUE(window.appearing);
    EXPECT_TRUE(Step(window));
    EXPECT_EQ(window.alpha, 255.0f);
    EXPECT_FALSE(window.appearing);
    EXPECT_FALSE(window.may_fade_in);
}

TEST(Window_Life_Cycle, CloseDuringTheAppearStopsTheFadeInAndFadesOutAfterTheDelay) {
    Fading_Window window("<Popup>", 0.0f, 0.5f);
    ASSERT_TRUE(Step(window));
    ASSERT_EQ(window.alpha, 125.0f);
    window.hovered = true;

    window.Close(nullptr);
    EXPECT_FALSE(window.appearing);
    EXPECT_FALSE(window.hovered);
    EXPECT_TRUE(window.closing);

    EXPECT_TRUE(Step(window));
    EXPECT_EQ(window.alpha, 125.0f) << "neither rising nor falling during the close delay";
    EXPECT_TRUE(Step(window));
    EXPECT_EQ(window.alpha, 100.0f) << "the delay ran out in this frame";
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
    while (Step(window)) {
        ++kept_frames;
        ASSERT_LT(kept_frames, 100);
    }
    EXPECT_EQ(kept_frames, 10);  // 255 at 25 a frame: 10 frames above 0, gone in the 11th
    EXPECT_EQ(window.alpha, 0.0f);
}

TEST(Window_Life_Cycle, HideFadesToHiddenAndShowBringsItBack) {
    Fading_Window window("<Panel>", 0.0f, 0.0f);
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

struct Pointer_Case {
    float x, y;
    bool over;
};

class Window_Mouse_Test : public testing::TestWithParam<Pointer_Case> {};

TEST_P(Window_Mouse_Test, OnlyTheInsideOfTheRectCounts) {
    Fake_Engine fake;
    Window window;
    window.mouse_rect = Rect(100, 50, 200, 80);
    fake.Set_Mouse(GetParam().x, GetParam().y);
    EXPECT_EQ(window.IsMouseOver(&fake), GetParam().over);
}

INSTANTIATE_TEST_SUITE_P(Edges, Window_Mouse_Test,
                         testing::Values(Pointer_Case{150, 65, true}, Pointer_Case{100.5f, 50.5f, true},
                                         Pointer_Case{100, 65, false}, Pointer_Case{200, 65, false},
                                         Pointer_Case{150, 50, false}, Pointer_Case{150, 80, false},
                                         Pointer_Case{250, 65, false}));

TEST(Window, AnElementWithoutAMouseRectIsNeverUnderThePointer) {
    Fake_Engine fake;
    Window window;
    fake.Set_Mouse(0, 0);
    EXPECT_FALSE(window.IsMouseOver(&fake));
}

TEST(Window, DistanceIsTruncatedTowardZero) {
    EXPECT_EQ(Window::Distance(0, 0, 3, 4), 5);
    EXPECT_EQ(Window::Distance(0, 0, 1, 1), 1);
}

}  // namespace
