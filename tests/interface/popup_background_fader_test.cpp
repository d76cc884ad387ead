// Popups, backgrounds and the fader, and the core's openers that build them.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/screen_hooks.h"
#include "interface/fader.h"
#include "interface/popup_message.h"
#include "interface/register_kinds.h"
#include "interface/static_background.h"
#include "tests/interface/screen_fixture.h"

namespace {

// Steps popups, backgrounds and the fader through a Game on the fake engine and checks their
// alpha, their lifetime and the quads they draw. Elements are handed to the game, which owns them;
// Run and Step then advance it in frames of 0.01 s, so each fade is a fixed alpha step per frame
// and the expected values can be counted by hand. Drawing is checked apart from updating: a test
// clears the recorded quads, calls Render itself and reads what was added. Removal is checked
// through an Object_Ref taken while the element lives, since the raw pointer dangles once the game
// drops it.
class Popups : public Screen_Fixture {
protected:
    // The base SetUp gives the engine its fonts, sprites and sounds and enters a temporary folder,
    // so it comes before Make_Game.
    void SetUp() override {
        Screen_Fixture::SetUp();
        Make_Game();
        RegisterInterfaceKinds();
    }
    // The game owns the popup; the returned pointer is good only until the popup has faded out.
    Popup_Message* Add_Popup(float seconds, float close_delay = 0.0f) {
        return Add(std::make_unique<Popup_Message>(512.0f, 70.0f, "wAve 1", "font_big", seconds, 155, 255,
                                                   255, 0.0f, close_delay, "<Message>", game.get()));
    }
};

TEST_F(Popups, APopupStaysForItsTimeOnceFadedInThenClosesItselfAndFadesOut) {
    Popup_Message* popup = Add_Popup(0.5f);
    const Object_Ref<Window> popup_alive = popup;
    // The fade-in adds 10 alpha a frame, so 255 is reached in the 26th frame, clamped from 260.
    Run(0.26f);
    EXPECT_FLOAT_EQ(popup->alpha, 255.0f);
    EXPECT_FALSE(popup->closing);
    // The 0.5 s count from the end of the fade-in: 48 frames are still too few, and 4 more pass
    // the 50th.
    Run(0.48f);
    EXPECT_FALSE(popup->closing);
    Run(0.04f);
    EXPECT_TRUE(popup->closing);
    Run(0.27f);
    EXPECT_FALSE(Has(popup_alive));

    // Display time 0: closes on the first frame after the fade-in.
    Popup_Message* quick = Add_Popup(0.0f);
    Run(0.26f);
    ASSERT_FALSE(quick->appearing);
    Step();
    EXPECT_TRUE(quick->closing);
}

TEST_F(Popups, ClosingByTagDuringTheFadeInFadesOutFromTheAlphaReached) {
    Popup_Message* popup = Add_Popup(4.0f, 0.1f);
    const Object_Ref<Window> popup_alive = popup;
    Run(0.1f);
    ASSERT_NEAR(popup->alpha, 100.0f, 0.5f);
    game->CloseByTag("<Message>");
    Run(0.1f);
    EXPECT_NEAR(popup->alpha, 100.0f, 0.5f) << "the close delay first";
    // The 10 frames of delay are over, so 5 frames at 10 alpha each take 100 down to 50.
    Run(0.05f);
    EXPECT_NEAR(popup->alpha, 50.0f, 0.5f);
    Run(0.06f);
    EXPECT_FALSE(Has(popup_alive));
}

TEST_F(Popups, ThePopupDrawsItsTextThenTheGlowBelowItFromTheInterfaceTexture) {
    Popup_Message* popup = Add_Popup(4.0f);
    Run(0.3f);
    engine.quads.clear();
    popup->Render(game->MakeFrame(&engine, 0.01f));
    ASSERT_EQ(engine.quads.size(), 7u);  // six glyphs and the glow
    // Alpha 255 with the colour 155, 255, 255 from Add_Popup; 155 is 9B in hex.
    EXPECT_EQ(engine.quads[0].v[0].col, 0xFF9BFFFFu);
    // Six characters of 10 px, the space included, are centred on 512: 512 - 60 / 2 = 482.
    EXPECT_FLOAT_EQ(engine.quads[0].v[0].x, 482.0f);
    const Quad& glow = engine.quads.back();
    EXPECT_EQ(glow.tex, game->interface_sprites.text_ani_texture);
    EXPECT_EQ(glow.blend, 0);
    EXPECT_FLOAT_EQ((glow.v[0].x + glow.v[2].x) / 2, 512.0f);
    // Popup y, plus the 20 px font height, plus a 5 px gap.
    EXPECT_FLOAT_EQ((glow.v[0].y + glow.v[2].y) / 2, 70.0f + 20.0f + 5.0f);
    EXPECT_FLOAT_EQ(glow.v[2].x - glow.v[0].x, 512.0f);
}

TEST_F(Popups, TheCoreOpensTheRealElementsThroughItsTable) {
    Window* popup = Open_Popup_Message(game.get(), &engine, 512, 110, "screenshot saved", "font_small", 5, 55,
                                       255, 255, 0, 0, "<sMessage>");
    // The openers return a plain Window, so the cast is what proves the concrete class was built.
    ASSERT_NE(dynamic_cast<Popup_Message*>(popup), nullptr);
    EXPECT_EQ(static_cast<Popup_Message*>(popup)->text, "screenshot saved");
    EXPECT_NE(popup->font, nullptr);
    EXPECT_NE(dynamic_cast<Fader*>(Open_Fader(game.get(), &engine, 600, 300, "<Fader>")), nullptr);
    Window* background = Open_Static_Background(game.get(), &engine, 7, 1.3f, 1.0f, "<Game>");
    ASSERT_NE(dynamic_cast<Static_Background*>(background), nullptr);
    EXPECT_EQ(background->tag, "<Game>");
    EXPECT_FLOAT_EQ(background->close_delay, 1.0f);
}

TEST_F(Popups, BackgroundsPickTheirPictureByNumberAndScaleToTheScreenHeight) {
    EXPECT_EQ(Static_Background::SpriteName(0), "bg_main_menu_sprite");
    EXPECT_EQ(Static_Background::SpriteName(100), "bg_briefing_sprite");
    EXPECT_EQ(Static_Background::SpriteName(1), "level_1_sprite");
    EXPECT_EQ(Static_Background::SpriteName(25), "level_25_sprite");
    // The values sit on the edges of the valid ranges: 26 is just past the last level, 99 just
    // before the briefing.
    for (int bad : {-1, 26, 99, 1000}) {
        EXPECT_EQ(Static_Background::SpriteName(bad), "") << bad;
    }
    const Static_Background none(26, 0, 0, "", game.get(), &engine);
    EXPECT_EQ(none.sprite, nullptr);
    EXPECT_EQ(engine.log_lines.back(), "Static_Background: no picture has the number 26");

    struct Case {
        int index;
        // Picture 0 has its hotspot on its right edge, so it ends at x 1024: scaled by 768 / 1080
        // it is 1382.4 wide, which puts its centre at 332.8. The others have a central hotspot.
        float centre_x;
    } cases[] = {{0, 1024.0f - 1944.0f * 768.0f / 1080.0f / 2}, {100, 512.0f}, {12, 512.0f}};
    for (const Case& c : cases) {
        auto* background = Add(std::make_unique<Static_Background>(c.index, 0.0f, 0.0f, "<Bg>", game.get()));
        EXPECT_NEAR(background->scale, 768.0f / 1080.0f, 1e-6f);
        engine.quads.clear();
        background->Render(game->MakeFrame(&engine, 0.01f));
        ASSERT_EQ(engine.quads.size(), 1u);
        const Quad& q = engine.quads[0];
        EXPECT_NEAR((q.v[0].x + q.v[2].x) / 2, c.centre_x, 0.01f) << c.index;
        EXPECT_NEAR((q.v[0].y + q.v[2].y) / 2, 384.0f, 0.01f);
        EXPECT_NEAR(q.v[2].y - q.v[0].y, 768.0f, 0.01f);
    }
}

TEST_F(Popups, BackgroundsFadeInSlowlyAndOutFast) {
    auto* background = Add(std::make_unique<Static_Background>(100, 0.0f, 0.0f, "<Bg>", game.get()));
    const Object_Ref<Window> background_alive = background;
    Run(0.2f);
    // 20 frames at 5 alpha each; the fade-out below takes 10 a frame, from 255 to 155 in 10
    // frames.
    EXPECT_NEAR(background->alpha, 100.0f, 0.5f);
    Run(0.4f);
    EXPECT_FLOAT_EQ(background->alpha, 255.0f);
    game->CloseByTag("<Bg>");
    Run(0.1f);
    EXPECT_NEAR(background->alpha, 155.0f, 0.5f);
    Run(0.16f);
    EXPECT_FALSE(Has(background_alive));
}

TEST_F(Popups, TheFaderDarkensThenClearsAndRemovesItself) {
    auto* fader = Add(std::make_unique<Fader>(600.0f, 300.0f, "<Fader>", game.get()));
    const Object_Ref<Window> fader_alive = fader;
    auto* second = Add(std::make_unique<Fader>(0.0f, 300.0f, "<Fader>", game.get()));
    const Object_Ref<Window> second_alive = second;
    EXPECT_FLOAT_EQ(second->alpha, 255.0f) << "no fade-in: starts black";
    Run(0.2f);
    // 600 a second is 6 alpha a frame going dark, 300 a second is 3 a frame clearing: 20 * 6 = 120
    // and 255 - 20 * 3 = 195.
    EXPECT_NEAR(fader->alpha, 120.0f, 0.5f);
    EXPECT_NEAR(second->alpha, 195.0f, 0.5f);
    engine.quads.clear();
    fader->Render(game->MakeFrame(&engine, 0.01f));
    ASSERT_EQ(engine.quads.size(), 1u);
    // Black with alpha 120, which is 78 in hex.
    EXPECT_EQ(engine.quads[0].v[0].col, 0x78000000u);
    EXPECT_FLOAT_EQ(engine.quads[0].v[2].x, 1024.0f);
    EXPECT_FLOAT_EQ(engine.quads[0].v[2].y, 768.0f);
    EXPECT_EQ(engine.quads[0].blend, BLEND_ALPHABLEND);
    Run(0.25f);
    // Black in the 43rd frame, clearing from that same frame.
    EXPECT_FLOAT_EQ(fader->alpha, 255.0f - 3 * 3.0f);
    EXPECT_NEAR(second->alpha, 120.0f, 0.5f);
    // This makes 85 frames in all, and 85 * 3 = 255 clears the second fader exactly.
    Run(0.4f);
    EXPECT_FALSE(Has(second_alive));
    Run(0.4f);
    EXPECT_TRUE(Has(fader_alive));
    // From 246 at frame 45, 80 more frames leave 6, so two of these three frames bring it to zero.
    Run(0.03f);
    EXPECT_FALSE(Has(fader_alive));
}

}  // namespace
