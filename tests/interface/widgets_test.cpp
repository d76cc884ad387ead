// Text widgets and the two text buttons: fades, the pressed rule, the modal rule, the mouse boxes,
// the sounds and the length limits of the texts.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "interface/menu_item.h"
#include "interface/text_box.h"
#include "interface/text_label.h"
#include "interface/window_button.h"
#include "tests/interface/screen_fixture.h"

namespace {

class Widgets : public Screen_Fixture {
protected:
    void SetUp() override {
        Screen_Fixture::SetUp();
        Make_Game();
    }
    // "start" is 50 px wide, so a menu item at x 500 answers over (450, 500) x (100, 120).
    Menu_Item* Add_Item(float appear = 0.0f) {
        return Add(std::make_unique<Menu_Item>(500.0f, 100.0f, "start", appear, 0.0f, "<Test>", game.get()));
    }
    // The caption is centred on x here, so the same 50 px answer over 475 to 525 and overlap the
    // menu item's box between 475 and 500.
    Window_Button* Add_Button() {
        return Add(std::make_unique<Window_Button>(500.0f, 100.0f, "start", "object_sprite", 0.0f, 0.0f,
                                                   "<Test>", game.get()));
    }
};

TEST_F(Widgets, AClickCountsOnlyOnceTheButtonHasFadedInAndTheOwnerActsWhenThePressIsOver) {
    Menu_Item* item = Add_Item();
    Click_At(480, 110);  // still fading in
    // Moving the pointer away keeps the hover glow out of the alpha checked below, which should be
    // the resting value of 150.
    engine.Set_Mouse(10, 10);
    Run(0.1f);
    EXPECT_FALSE(item->clicked);
    Run(0.1f);
    ASSERT_FALSE(item->appearing);
    EXPECT_FLOAT_EQ(item->alpha, 150.0f);

    Click_At(480, 110);
    EXPECT_TRUE(item->clicked);
    EXPECT_TRUE(game->pointer_over_element);
    EXPECT_FLOAT_EQ(item->press_scale, 0.95f);
    Run(0.05f);
    EXPECT_FALSE(item->IsPressed());
    // A second click inside the press starts it again.
    Click_At(480, 110);
    EXPECT_FLOAT_EQ(item->press_scale, 0.95f);
    // Measured from the second click: 0.08 s later the press is still running, although 0.13 s
    // have passed since the first. At 0.11 s it is over, so the second click did restart the time.
    Run(0.08f);
    EXPECT_FALSE(item->IsPressed());
    Run(0.03f);
    EXPECT_TRUE(item->IsPressed());
    EXPECT_TRUE(item->clicked) << "the flag stays until the owner clears it";

    // The clicked flag is still set here, so IsPressed has to look at the closing state as well.
    game->CloseByTag("<Test>");
    EXPECT_FALSE(item->IsPressed()) << "a closing button is never acted on";
}

TEST_F(Widgets, WhileAModalWindowIsOpenMenuItemsIgnoreTheMouseButDialogButtonsDoNot) {
    Menu_Item* item = Add_Item();
    Window_Button* button = Add_Button();
    Run(0.2f);
    game->modal_window_open = true;
    // This point lies in both boxes, so the modal flag is the only thing that can make the two
    // buttons behave differently.
    engine.Set_Mouse(480, 110);
    Run(0.1f);
    EXPECT_FLOAT_EQ(item->highlight, 0.0f);
    EXPECT_GT(button->highlight, 0.0f);
    Click_At(480, 110);
    EXPECT_FALSE(item->clicked);
    EXPECT_TRUE(button->clicked);
    EXPECT_TRUE(game->pointer_over_element);
}

TEST_F(Widgets, TheMouseBoxesCoverTheCaptionRightAlignedOrCentred) {
    Menu_Item* item = Add_Item();
    Window_Button* button = Add_Button();
    Run(0.2f);
    // The item covers x 450 to 500 and the button 475 to 525, both over y 100 to 120. So 476 hits
    // both, 474 only the item, 501 only the button, and y 121 is below either.
    struct Case {
        float x, y;
        bool on_item, on_button;
    } cases[] = {
        {451, 101, true, false},  {499, 119, true, true},  {449, 110, false, false},
        {501, 110, false, true},  {524, 110, false, true}, {526, 110, false, false},
        {480, 121, false, false}, {476, 110, true, true},  {474, 110, true, false},
    };
    for (const Case& c : cases) {
        engine.Set_Mouse(c.x, c.y);
        EXPECT_EQ(item->IsMouseOver(&engine), c.on_item) << c.x << "," << c.y;
        EXPECT_EQ(button->IsMouseOver(&engine), c.on_button) << c.x << "," << c.y;
    }
}

TEST_F(Widgets, TheHoverGlowRisesAndFallsAndClosingPutsItOutAtOnce) {
    Menu_Item* item = Add_Item();
    Run(0.2f);
    // The glow follows the pointer from the frame after it arrives.
    engine.Set_Mouse(480, 110);
    // About 0.05 s of glow: alpha climbs by 500 a second from 150 to 175, the highlight by 2000 a
    // second from 0 to 100.
    Run(0.06f);
    EXPECT_NEAR(item->alpha, 175.0f, 0.5f);
    EXPECT_NEAR(item->highlight, 100.0f, 0.5f);
    Run(0.2f);
    EXPECT_FLOAT_EQ(item->alpha, 255.0f);
    EXPECT_FLOAT_EQ(item->highlight, 255.0f);
    engine.Set_Mouse(10, 10);
    // About 0.1 s of fading: alpha falls more slowly than it rose, by 300 a second from 255 to
    // 225, while the highlight loses 200 and ends at 55.
    Run(0.11f);
    EXPECT_NEAR(item->alpha, 225.0f, 0.5f);
    EXPECT_NEAR(item->highlight, 55.0f, 0.5f);

    engine.Set_Mouse(480, 110);
    Run(0.2f);
    game->CloseByTag("<Test>");
    EXPECT_FLOAT_EQ(item->highlight, 0.0f);
    EXPECT_FLOAT_EQ(item->alpha, 255.0f) << "the caption fades after the close delay";
}

TEST_F(Widgets, ButtonSoundsFollowTheSoundSwitchAndTheHoverSoundPlaysOncePerVisit) {
    Add_Item();
    Run(0.2f);
    EXPECT_EQ(Count_Played("menu_item.wav"), 1);
    // The button's one channel still plays the appear sound: the hover sound waits for it.
    engine.Set_Mouse(480, 110);
    Step();
    EXPECT_EQ(Count_Played("unit_button_mouseover.wav"), 0);
    engine.Set_Mouse(10, 10);
    Step();
    // The channel is freed while the pointer is away, so the next visit starts with a free one.
    // The half second that follows shows that resting on the button does not repeat the sound.
    engine.Finish_Channel(engine.played.back().channel);
    engine.Set_Mouse(480, 110);
    Run(0.5f);
    EXPECT_EQ(Count_Played("unit_button_mouseover.wav"), 1);
    // Leaving for one frame ends the visit, and only then may the hover sound play again.
    engine.Set_Mouse(10, 10);
    Step();
    engine.Set_Mouse(480, 110);
    engine.Finish_Channel(engine.played.back().channel);
    Step();
    EXPECT_EQ(Count_Played("unit_button_mouseover.wav"), 2);

    sound_on = false;
    engine.played.clear();
    // The new item lies exactly over the first, so both are under the pointer in the checks that
    // follow.
    Add_Item();
    engine.Set_Mouse(10, 10);
    Run(0.2f);
    engine.Set_Mouse(480, 110);
    Run(0.2f);
    EXPECT_TRUE(engine.played.empty());
    // Sound turned on while the pointer rests on the button: the hover sound once.
    sound_on = true;
    Run(0.2f);
    EXPECT_EQ(Count_Played("unit_button_mouseover.wav"), 1)
        << "only the new item: the first one played its sound on this visit already";
}

TEST_F(Widgets, TextsFadeInAndAClosedLabelIsGoneWithinAQuarterSecond) {
    // After the delay of 0.1 s the label gains 1000 a second: 100 after another 0.1 s, and held at
    // 255 after 0.2 s more. Fading out at the same rate takes 0.255 s, so it is still there at
    // 0.24 s and gone by 0.26 s.
    auto* label = Add(std::make_unique<Text_Label>(100.0f, 50.0f, "hello", "font_normal", 255, 255, 255, 0.1f,
                                                   0.0f, "<Test>", game.get()));
    const Object_Ref<Window> label_alive = label;
    Run(0.1f);
    EXPECT_FLOAT_EQ(label->alpha, 0.0f);
    Run(0.1f);
    EXPECT_NEAR(label->alpha, 100.0f, 0.5f);
    Run(0.2f);
    EXPECT_FLOAT_EQ(label->alpha, 255.0f);

    game->CloseByTag("<Test>");
    Run(0.24f);
    EXPECT_TRUE(Has(label_alive));
    Run(0.02f);
    EXPECT_FALSE(Has(label_alive));
}

TEST_F(Widgets, TextsAreCutToTheirFieldsAndTextUpdatesNeverTouchTheMouse) {
    const std::string long_text(600, 'x');
    const Text_Label label(0, 0, long_text, "font_big", 1, 2, 3, 0, 0, "", game.get());
    const Text_Box box(0, 0, long_text, "font_small", 1, 2, 3, 0, 0, "", game.get());
    const Menu_Item item(0, 0, long_text, 0, 0, "", game.get());
    const Window_Button button(0, 0, long_text, "object_sprite", 0, 0, "", game.get());
    EXPECT_EQ(label.text.size(), 99u);
    EXPECT_EQ(box.text.size(), 499u);
    EXPECT_EQ(item.caption.size(), 49u);
    EXPECT_EQ(button.caption.size(), 49u);
    // The explicit length of 5 keeps the zero character inside the string, where a plain literal
    // would end at it. The label must cut its text there.
    EXPECT_EQ(Text_Label(0, 0, std::string("ab\0cd", 5), "font_big", 0, 0, 0, 0, 0, "", game.get()).text,
              "ab");
}

TEST_F(Widgets, DrawingPutsCaptionsAndPlatesWhereTheScreensAskInTheirColours) {
    Menu_Item* item = Add_Item();
    auto* label = Add(std::make_unique<Text_Label>(300.0f, 40.0f, "abcd", "font_big", 155, 255, 0, 0.0f, 0.0f,
                                                   "<Test>", game.get()));
    Run(0.3f);
    engine.Set_Mouse(480, 110);
    // The hover brings alpha and highlight up to 255, without which the colours below would not be
    // fully opaque.
    Run(0.3f);
    engine.quads.clear();
    // Rendering one widget by hand into an emptied list leaves just its own quads, in the order
    // they were drawn.
    item->Render(game->MakeFrame(&engine, 0.01f));
    // The highlight first, centred at (500 - 190 + 20, 100 + 18), then five glyphs ending at x.
    ASSERT_EQ(engine.quads.size(), 6u);
    // Corners 0 and 2 are opposite each other, so their average is the centre of the quad.
    EXPECT_FLOAT_EQ((engine.quads[0].v[0].x + engine.quads[0].v[2].x) / 2, 330.0f);
    EXPECT_FLOAT_EQ((engine.quads[0].v[0].y + engine.quads[0].v[2].y) / 2, 118.0f);
    EXPECT_EQ(engine.quads[0].v[0].col, 0xFFFFFFFFu);
    // Five glyphs of 10 px end at x 500, so the first starts at 450.
    EXPECT_FLOAT_EQ(engine.quads[1].v[0].x, 450.0f);
    EXPECT_FLOAT_EQ(engine.quads[5].v[1].x, 500.0f);

    engine.quads.clear();
    label->Render(game->MakeFrame(&engine, 0.01f));
    ASSERT_EQ(engine.quads.size(), 4u);
    // Four glyphs make 40 px, centred on 300, so the text starts at 280.
    EXPECT_FLOAT_EQ(engine.quads[0].v[0].x, 280.0f);
    EXPECT_FLOAT_EQ(engine.quads[0].v[0].y, 40.0f);
    // Alpha, red, green, blue: 155 is 9B, 255 is FF and 0 is 00.
    EXPECT_EQ(engine.quads[0].v[0].col, 0xFF9BFF00u);
}

}  // namespace
