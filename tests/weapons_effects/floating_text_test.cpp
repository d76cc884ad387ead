// Score texts and floating messages: the rise and fade, when they are drawn, and what they print.

#include "weapons_effects/floating_text.h"
#include "core/tags.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "engine_toolkit/bitmap_font.h"
#include "tests/weapons_effects/effects_fixture.h"

namespace {

// Gives the game a small bitmap font with known glyph places, then follows texts through updates
// and reads their position and content back from the drawn quads. Update moves and fades a text
// and returns false at its end; drawing clamps it to the view without touching its stored
// position. The lifetimes follow from a quick fade in to 200 and a slow fade out. The sheet is 16
// glyphs of 8 px, which fills its 256 px width.
constexpr float k_Glyph_Width = 8.0f;
constexpr float k_Glyph_Height = 16.0f;

class Floating_Text : public Effects_Fixture {
protected:
    void SetUp() override {
        Effects_Fixture::SetUp();
        engine.Add_Texture("glyphs.png", 256, 16);
        // Digits, the minus sign and a few letters, each 8 px wide at its own place in the sheet.
        std::string file = "[BITMAPFONT]\nBitmap = glyphs.png\n";
        // A glyph's index here is its column in the sheet: '-' is 0, a digit is its value plus
        // one, and 'd' is 15. The column checks below depend on this order.
        const std::string glyphs = "-0123456789Jamed";
        for (size_t i = 0; i < glyphs.size(); ++i) {
            // For '2', at index 3, this writes an x of 24. The two closing zeros add no space
            // around the glyph, so a text is exactly 8 px per character wide.
            file += "Char = \"" + glyphs.substr(i, 1) + "\", " + std::to_string(i * 8) + ", 0, 8, 16, 0, 0\n";
        }
        engine.Add_File("score.fnt", file);
        normal_font = std::make_unique<Bitmap_Font>("score.fnt");
        // A second font from the same file, so that comparing pointers can tell which of the two a
        // font name selected.
        big_font = std::make_unique<Bitmap_Font>("score.fnt");
        // The game gets plain pointers; the fixture keeps ownership.
        game->fonts.font_score_normal = normal_font.get();
        game->fonts.font_score_big = big_font.get();
    }
    void TearDown() override {
        // Elements go first because they may hold font pointers, and then the game's own pointers
        // are cleared. The fonts outlive both, as the fixture's members are destroyed after
        // TearDown.
        game->elements.Clear();
        game->fonts = Game_Fonts{};
        Effects_Fixture::TearDown();
    }

    // The glyph a quad shows, by its place in the sheet.
    static int GlyphColumn(const Quad& quad) {
        // Adding a half before the cast rounds to the nearest column: u = 24 / 256 gives 3.5 and
        // so 3, even if the division lands slightly low.
        return static_cast<int>(quad.v[0].u * 256.0f / k_Glyph_Width + 0.5f);
    }

    std::unique_ptr<Bitmap_Font> normal_font, big_font;
};

TEST_F(Floating_Text, RisesAndFadesForAboutFourPointFourSeconds) {
    Score_Text text(400, 300, "font_normal", -25, k_Tag_Score_Text, game.get());
    EXPECT_EQ(text.draw_layer, k_Element_Layer_Frames);
    EXPECT_EQ(text.alpha, 0.0f);
    float peak = 0;
    // Starts at one to count the final update, whose false result ends the loop before the
    // increment.
    int frames = 1;
    while (text.Update(MakeFrame()) && frames < 1000) {
        peak = std::max(peak, text.alpha);
        ASSERT_EQ(QuadsDrawn(text), 3u) << frames;
        EXPECT_EQ(QuadAlpha(engine.quads[0]), static_cast<uint32_t>(text.alpha));
        ++frames;
    }
    // The frame that reaches 200 already fades by one frame's 50 a second.
    EXPECT_NEAR(peak, 200.0f, 1.0f);
    // Alpha climbs 500 a second, reaching 200 in 0.4 s, then falls 50 a second for 4 s.
    EXPECT_NEAR(frames * k_Dt, 4.4f, 2 * k_Dt);
    // The rise is 30 px a second, so 4.4 s give 132 px.
    EXPECT_NEAR(300.0f - text.Y(), 132.0f, 1.0f);
    EXPECT_EQ(text.X(), 400.0f);
}

TEST_F(Floating_Text, PrintsTheMinusSignAndCentresOnThePoint) {
    Score_Text text(400, 300, "font_normal", -25, k_Tag_Score_Text, game.get());
    text.Update(MakeFrame());
    ASSERT_EQ(QuadsDrawn(text), 3u);
    EXPECT_EQ(GlyphColumn(engine.quads[0]), 0);  // '-'
    EXPECT_EQ(GlyphColumn(engine.quads[1]), 3);  // '2'
    EXPECT_EQ(GlyphColumn(engine.quads[2]), 6);  // '5'
    // Three glyphs make 24 px, so the text begins 12 px left of the point, at 388.
    EXPECT_FLOAT_EQ(engine.quads[0].v[0].x, 400.0f - 1.5f * k_Glyph_Width);
    EXPECT_FLOAT_EQ(engine.quads[0].v[0].y, text.Y() - k_Glyph_Height / 2);
}

// The drawn text's box, from its first and last glyph quads.
struct Text_Box {
    float left, top, right, bottom;
};

TEST_F(Floating_Text, StaysWholeInsideTheViewMovedOnlyAsFarAsItMust) {
    const float w = static_cast<float>(game->screen_width);
    const float h = static_cast<float>(game->screen_height);
    const float half = 3.0f * k_Glyph_Width;  // "Jammed": six glyphs
    struct Case {
        const char* edge;
        float x, y;    // where the text is made
        Text_Box box;  // where it is drawn
    };
    // Text 48 px wide and 16 px high is shifted by its overhang and no more. Made at x = 5 it
    // would begin at -19, so it moves 19 px to cover 0 to 48. Made at y = 2 it would begin at -6
    // and moves down 6 px. At x = 24 it touches the edge exactly and stays put.
    const Case cases[] = {
        {"well inside",
         400,
         300,
         {400 - half, 300 - k_Glyph_Height / 2, 400 + half, 300 + k_Glyph_Height / 2}},
        {"left", 5, 300, {0, 300 - k_Glyph_Height / 2, 2 * half, 300 + k_Glyph_Height / 2}},
        {"right", w - 1, 300, {w - 2 * half, 300 - k_Glyph_Height / 2, w, 300 + k_Glyph_Height / 2}},
        {"top", 400, 2, {400 - half, 0, 400 + half, k_Glyph_Height}},
        {"bottom", 400, h, {400 - half, h - k_Glyph_Height, 400 + half, h}},
        {"corner, outside", -50, -50, {0, 0, 2 * half, k_Glyph_Height}},
        {"just fits on the left",
         half,
         300,
         {0, 300 - k_Glyph_Height / 2, 2 * half, 300 + k_Glyph_Height / 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edge);
        Float_Message message(c.x, c.y, "font_normal", "Jammed", k_Tag_Score_Text, game.get());
        engine.quads.clear();
        // Drawn without an update first, since one frame's rise would already move the text half a
        // pixel off the expected box.
        message.Render(MakeFrame());
        ASSERT_EQ(engine.quads.size(), 6u);
        const Quad& first = engine.quads.front();
        const Quad& last = engine.quads.back();
        // The first glyph's corner 0 is the text's top left and the last glyph's corner 2 its
        // bottom right, so two quads give the whole box.
        EXPECT_FLOAT_EQ(first.v[0].x, c.box.left);
        EXPECT_FLOAT_EQ(first.v[0].y, c.box.top);
        EXPECT_FLOAT_EQ(last.v[2].x, c.box.right);
        EXPECT_FLOAT_EQ(last.v[2].y, c.box.bottom);
        // Only the drawing moves: the text still rises from where it was made.
        EXPECT_EQ(message.X(), c.x);
        EXPECT_EQ(message.Y(), c.y);
    }
    // Rising past the top, it stays at the top until it has faded.
    Float_Message rising(400, 20, "font_normal", "Jammed", k_Tag_Score_Text, game.get());
    // Two seconds at 30 px a second carry it from 20 to about -40, well before its life ends.
    for (int frame = 0; frame < 120; ++frame) rising.Update(MakeFrame());
    ASSERT_LT(rising.Y(), 0.0f);
    ASSERT_EQ(QuadsDrawn(rising), 6u);
    EXPECT_FLOAT_EQ(engine.quads.front().v[0].y, 0.0f);
}

TEST_F(Floating_Text, IsNotDrawnOnceTheLevelIsOverButLivesItsTime) {
    enum class Level_State { Won, Failed, None };
    // None has to come last: it destroys the level that the other two states write to.
    for (Level_State state : {Level_State::Won, Level_State::Failed, Level_State::None}) {
        if (state == Level_State::None) {
            game->level.reset();
        } else {
            // Both flags are written each time, so the failed round does not inherit the won flag.
            game->level->won = state == Level_State::Won;
            game->level->failed = state == Level_State::Failed;
        }
        Float_Message message(100, 100, "font_normal", "Jammed", k_Tag_Score_Text, game.get());
        int frames = 1;
        size_t drawn = 0;
        while (message.Update(MakeFrame()) && frames < 1000) {
            drawn += QuadsDrawn(message);
            ++frames;
        }
        EXPECT_EQ(drawn, 0u);
        EXPECT_NEAR(frames * k_Dt, 4.4f, 2 * k_Dt);
    }
}

TEST_F(Floating_Text, CloseByTagDuringTheFadeInFadesOutFromTheCurrentAlpha) {
    // The game owns this text, unlike the local ones elsewhere, because closing by tag works on
    // the game's own elements.
    auto* text = static_cast<Score_Text*>(game->AddElement(
        std::make_unique<Score_Text>(0, 0, "font_normal", 50, k_Tag_Score_Text, game.get())));
    // Twelve frames are 0.2 s, which at 500 a second brings alpha halfway to its peak.
    for (int frame = 0; frame < 12; ++frame) text->Update(MakeFrame());
    EXPECT_NEAR(text->alpha, 100.0f, 0.01f);
    game->CloseByTag(k_Tag_Score_Text);
    // The first update after the close already fades, with no further climb: 100 becomes about
    // 99.17.
    ASSERT_TRUE(text->Update(MakeFrame()));
    EXPECT_NEAR(text->alpha, 100.0f - 50.0f * k_Dt, 0.01f);
    // 100 at 50 a second: two more seconds.
    int frames = 1;
    while (text->Update(MakeFrame()) && frames < 1000) ++frames;
    // One frame of the two seconds was spent in the check above, hence the subtracted step.
    EXPECT_NEAR(frames * k_Dt, 2.0f - k_Dt, 2 * k_Dt);
}

TEST_F(Floating_Text, FontNamesTextLengthAndUnknownFonts) {
    EXPECT_EQ(Float_Message(0, 0, "font_normal", "a", "", game.get()).font, normal_font.get());
    EXPECT_EQ(Float_Message(0, 0, "font_big", "a", "", game.get()).font, big_font.get());

    // A name that matches no font leaves the pointer null; the text then draws nothing but still
    // runs its full life.
    Float_Message unknown(0, 0, "font_small", "Jammed", "", game.get());
    unknown.Update(MakeFrame());
    EXPECT_EQ(QuadsDrawn(unknown), 0u);
    EXPECT_EQ(unknown.font, nullptr);
    EXPECT_NEAR((FramesToEnd(unknown) + 1) * k_Dt, 4.4f, 2 * k_Dt);

    // The cut falls within the run of a's, so the format characters behind it are dropped with the
    // rest.
    const Float_Message long_text(0, 0, "font_normal", std::string(150, 'a') + "%s%n", "", game.get());
    EXPECT_EQ(long_text.text, std::string(k_Float_Message_Length, 'a'));
    // A format sequence in a message is printed as it stands.
    Float_Message format(0, 0, "font_normal", "%d%d", "", game.get());
    format.Update(MakeFrame());
    ASSERT_EQ(QuadsDrawn(format), 2u);  // no '%' glyph: only the two d's show
    // Column 15 is 'd', the last glyph in the sheet.
    EXPECT_EQ(GlyphColumn(engine.quads[0]), 15);
    Float_Message jammed(0, 0, "font_normal", "Jammed", "", game.get());
    jammed.Update(MakeFrame());
    EXPECT_EQ(QuadsDrawn(jammed), 6u);
}

}  // namespace
