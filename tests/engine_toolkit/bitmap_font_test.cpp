/*
 * Feeds small font descriptions to Bitmap_Font through a fake engine and checks what is read,
 * measured and drawn. A test registers a description and builds the font from its name with Load,
 * then either compares measured widths or renders and inspects the quads that pile up in the
 * fixture's engine. Origins and GlyphsPerLine reduce those quads to positions and line counts. The
 * parametrised fixtures add only a case table to the shared one. Quads stay until cleared, so a
 * test that prints twice and counts again must clear them in between.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "engine_toolkit/bitmap_font.h"
#include "tests/support/fake_engine.h"

using namespace std::string_literals;

namespace {

// Header and bitmap line that the cases build on. It has to stay above k_Ui_Font, whose
// initialiser reads it, because globals in one source file are initialised in order of definition.
const std::string k_Start = "[BITMAPFONT]\nBitmap = ui.png\n";

// Advances: A 13, i 5, m 7, space 4, ? 6, digits 8. Line height 16.
const std::string k_Ui_Font = k_Start +
                              "Char = \"A\", 0, 0, 10, 16, 1, 2\n"
                              "Char = 69, 10, 0, 3, 12, 1, 1\n"
                              "Char = 6D, 13, 0, 5, 12, 1, 1\n"
                              "Char = 20, 20, 0, 4, 8, 0, 0\n"
                              "Char = 3F, 30, 0, 6, 14, 0, 0\n"
                              "Char = 34, 40, 0, 8, 16, 0, 0\n"
                              "Char = 32, 50, 0, 8, 16, 0, 0\n";

// Owns the engine that all fonts of a test work against. Tests keep their fonts in locals, so a
// font is destroyed, and gives back what it holds, before this engine member goes.
class BitmapFontTest : public ::testing::Test {
protected:
    // The sizes matter as well as the names: texture coordinates are fractions of the bitmap, so
    // the checks that divide by 128 depend on the width given to ui.png here.
    void SetUp() override {
        engine.Add_Texture("fonts/ui.png", 128, 64);
        engine.Add_Texture("fonts/ui2.png", 64, 64);
    }

    // The text must be registered before the constructor runs, since that is where the font reads
    // it. The default name puts the font in the folder where SetUp registered its bitmap. A
    // std::string carries the text so that zero bytes inside it survive.
    std::unique_ptr<Bitmap_Font> Load(const std::string& text, const std::string& name = "fonts/ui.fnt") {
        engine.Add_File(name, text);
        return std::make_unique<Bitmap_Font>(name.c_str());
    }

    // Top-left corner of every glyph drawn.
    std::vector<std::pair<float, float>> Origins() const {
        // Corner 0 is the top-left one, pre offset included, so a glyph at pen 100 with a pre of 1
        // shows up as 101. The order is that of drawing.
        std::vector<std::pair<float, float>> out;
        for (const Quad& quad : engine.quads) {
            out.emplace_back(quad.v[0].x, quad.v[0].y);
        }
        return out;
    }

    // Glyph counts per drawn line, lines keyed by their y.
    std::map<float, int> GlyphsPerLine() const {
        // An exact float key works because the glyphs of an unrotated line share one y. The map
        // also sorts the lines from top to bottom, which the wrap test relies on. A line without
        // glyphs leaves no entry.
        std::map<float, int> lines;
        for (const Quad& quad : engine.quads) {
            ++lines[quad.v[0].y];
        }
        return lines;
    }

    Fake_Engine engine;
};

// ---- reading the font file ----

struct Parse_Case {
    // Becomes the test's name suffix, so it must be unique in the table and hold only letters,
    // digits and underscores.
    const char* name;
    std::string file;
    std::string probe;  // measured as one line; 0 means no glyph (these fonts have no "?")
    float width;
    // True only when the header line is not accepted, which costs one log line. A malformed glyph
    // line is skipped silently and leaves this false.
    bool refused;
};

class BitmapFontParseTest : public BitmapFontTest, public ::testing::WithParamInterface<Parse_Case> {};

// A width of 0 can mean a skipped glyph line or a refused file, so the log is checked too in order
// to tell the two apart.
TEST_P(BitmapFontParseTest, ReadsGlyphLines) {
    const Parse_Case& c = GetParam();
    auto font = Load(c.file);
    EXPECT_FLOAT_EQ(font->MeasureWidth(c.probe, false), c.width);
    if (c.refused) {
        // Stops the test here if nothing was logged, since the next line indexes the first entry.
        ASSERT_EQ(engine.log_lines.size(), 1u);
        EXPECT_EQ(engine.log_lines[0], "Font fonts/ui.fnt has incorrect format.");
    } else {
        EXPECT_TRUE(engine.log_lines.empty());
    }
}

// Longer than the 255 characters kept of a line, so a glyph definition glued to its end must
// vanish with the rest and not be read as a line of its own.
const std::string k_Long_Line(300, 'x');
// The glyph line it is put into has 28 characters before the padding. With these 240 the last
// field starts after character 268, past the cut at 255, and the line counts as one with a missing
// field.
const std::string k_Padding(240, ' ');

// A width is pre + glyph width + post: 1 + 10 + 2 = 13 for the usual "A", and -3 + 10 + 0 = 7 with
// a negative pre. Codes 141 and 100 are there because cutting them to one byte would give 41 ("A")
// and 0. Code 65 is hex for "e", so "eA" measures 5 and the "A" adds nothing. The s suffix on the
// literals with a zero byte keeps the text behind that byte.
INSTANTIATE_TEST_SUITE_P(
    Lines, BitmapFontParseTest,
    ::testing::Values(
        Parse_Case{"quoted", k_Start + "Char = \"A\", 0, 0, 10, 16, 1, 2\n", "A", 13, false},
        Parse_Case{"hex_equals_quoted", k_Start + "Char = 41, 0, 0, 10, 16, 1, 2\n", "A", 13, false},
        Parse_Case{"hex_any_case_leading_zeros", k_Start + "Char = 006a, 0, 0, 3, 12, 1, 1\n", "j", 5, false},
        Parse_Case{"codes_are_hex_not_decimal", k_Start + "Char = 65, 0, 0, 3, 12, 1, 1\n", "eA", 5, false},
        Parse_Case{"code_above_ff_ignored", k_Start + "Char = 141, 0, 0, 10, 16, 1, 2\n", "A", 0, false},
        Parse_Case{"code_100_is_not_code_0", k_Start + "Char = 100, 0, 0, 10, 16, 1, 2\n", "\0"s, 0, false},
        Parse_Case{"later_definition_wins",
                   k_Start + "Char = 41, 0, 0, 10, 16, 1, 2\nChar = \"A\", 0, 0, 20, 16, 0, 0\n", "A", 20,
                   false},
        Parse_Case{"no_spaces", k_Start + "Char=\"A\",0,0,10,16,1,2\n", "A", 13, false},
        Parse_Case{"extra_blanks", k_Start + "Char =  \t\"A\" ,  0 , 0 ,\t10 , 16 , 1 , 2   \n", "A", 13,
                   false},
        Parse_Case{"negative_pre", k_Start + "Char = \"A\", 0, 0, 10, 16, -3, 0\n", "A", 7, false},
        Parse_Case{"quoted_comma", k_Start + "Char = \",\", 0, 0, 4, 16, 0, 0\n", ",", 4, false},
        Parse_Case{"high_byte_quoted", k_Start + "Char = \"\xE9\", 0, 0, 10, 16, 1, 2\n", "\xE9", 13, false},
        Parse_Case{"high_byte_hex", k_Start + "Char = fF, 0, 0, 10, 16, 1, 2\n", "\xFF", 13, false},
        Parse_Case{"crlf_and_blank_lines",
                   "[BITMAPFONT]\r\n\r\nBitmap = ui.png\r\n\n\nChar = 41, 0, 0, 10, 16, 1, 2\r\n", "A", 13,
                   false},
        Parse_Case{"missing_field", k_Start + "Char = \"A\", 0, 0, 10, 16, 1\n", "A", 0, false},
        Parse_Case{"not_a_number", k_Start + "Char = \"A\", 0, 0, ten, 16, 1, 2\n", "A", 0, false},
        Parse_Case{"number_out_of_range", k_Start + "Char = \"A\", 0, 0, 99999999999, 16, 1, 2\n", "A", 0,
                   false},
        Parse_Case{"no_equals", k_Start + "Char \"A\", 0, 0, 10, 16, 1, 2\n", "A", 0, false},
        Parse_Case{"no_code", k_Start + "Char = , 0, 0, 10, 16, 1, 2\n", "A", 0, false},
        Parse_Case{"quote_cut_short", k_Start + "Char = \"A", "A", 0, false},
        Parse_Case{"other_lines_ignored", k_Start + "char = \"A\", 0, 0, 10, 16, 1, 2\nGlyph = 41\n", "A", 0,
                   false},
        Parse_Case{"bitmap_without_name_ignored", k_Start + "Bitmap =\nChar = 41, 0, 0, 10, 16, 1, 2\n", "A",
                   13, false},
        Parse_Case{"line_cut_at_255", k_Start + "Char = \"A\", 0, 0, 10, 16, 1," + k_Padding + "2\n", "A", 0,
                   false},
        Parse_Case{"rest_of_long_line_dropped", k_Start + k_Long_Line + "Char = 41, 0, 0, 10, 16, 1, 2\n",
                   "A", 0, false},
        Parse_Case{"text_ends_at_zero_byte", k_Start + "\0Char = 41, 0, 0, 10, 16, 1, 2\n"s, "A", 0, false},
        Parse_Case{"header_with_trailing_space",
                   "[BITMAPFONT] \nBitmap = ui.png\nChar = 41, 0, 0, 10, 16, 1, 2\n", "A", 0, true},
        Parse_Case{"header_in_other_case", "[bitmapfont]\nChar = 41, 0, 0, 10, 16, 1, 2\n", "A", 0, true},
        Parse_Case{"empty_file", "", "A", 0, true}),
    [](const ::testing::TestParamInfo<Parse_Case>& info) { return std::string(info.param.name); });

// Builds the font directly, as Load would register the file. Measuring and drawing must both cope
// with a font that has no glyphs, and the single expected log line shows that using it adds no
// further messages.
TEST_F(BitmapFontTest, MissingFileGivesEmptyFontAndSaysSo) {
    Bitmap_Font font("fonts/none.fnt");
    EXPECT_FLOAT_EQ(font.MeasureWidth("A", true), 0.0f);
    EXPECT_FLOAT_EQ(font.GetHeight(), 0.0f);
    font.Render(0, 0, k_Text_Left, "A");
    Bitmap_Font::PrintFormattedInBox(&font, 0, 0, 100, 100, k_Text_Centre | k_Text_Middle, "%s", "A B");
    EXPECT_TRUE(engine.quads.empty());
    EXPECT_EQ(engine.log_lines, std::vector<std::string>{"Font fonts/none.fnt cannot be loaded."});
}

TEST_F(BitmapFontTest, HeightIsTallestGlyph) {
    // The tallest glyph, 16 high, stands between ones of 12 and 14, so taking the first or the
    // last height would fail.
    auto font = Load(k_Start +
                     "Char = 69, 0, 0, 3, 12, 1, 1\nChar = 41, 0, 0, 10, 16, 1, 2\n"
                     "Char = 42, 0, 0, 10, 14, 1, 2\n");
    EXPECT_FLOAT_EQ(font->GetHeight(), 16.0f);
}

struct Path_Case {
    const char* font;
    const char* texture;  // as handed to the engine
};

class BitmapFontPathTest : public BitmapFontTest, public ::testing::WithParamInterface<Path_Case> {};

// Checks the name asked for as well as the texture drawn, because a bare ui.png is registered too
// and would load without complaint if the folder were dropped. Only forward-slash names are
// registered, so the backslash cases also need the fake engine to match either separator.
TEST_P(BitmapFontPathTest, BitmapIsBesideTheFontFile) {
    engine.Add_Texture("ui.png", 16, 16);
    engine.Add_Texture("a/b/ui.png", 16, 16);
    auto font = Load(k_Start + "Char = 41, 0, 0, 10, 16, 1, 2\n", GetParam().font);
    ASSERT_EQ(engine.loaded_names.size(), 2u);  // the font file, then its bitmap
    EXPECT_EQ(engine.loaded_names[1], GetParam().texture);
    font->Render(0, 0, k_Text_Left, "A");
    ASSERT_EQ(engine.quads.size(), 1u);
    // Handle 0 stands for no texture, so the glyph must carry a real one.
    EXPECT_NE(engine.quads[0].tex, 0u);
}

INSTANTIATE_TEST_SUITE_P(Folders, BitmapFontPathTest,
                         ::testing::Values(Path_Case{"fonts/ui.fnt", "fonts/ui.png"},
                                           Path_Case{"fonts\\ui.fnt", "fonts\\ui.png"},
                                           Path_Case{"a/b\\ui.fnt", "a/b\\ui.png"},
                                           Path_Case{"ui.fnt", "ui.png"}));

// Glyphs read before the failing line stay usable, while the "i" after it is never defined. With
// no "?" in this font to stand in, it measures 0.
TEST_F(BitmapFontTest, FailedBitmapEndsReadingAtThatLine) {
    auto font =
        Load(k_Start + "Char = 41, 0, 0, 10, 16, 1, 2\nBitmap = gone.png\nChar = 69, 0, 0, 3, 12, 1, 1\n");
    EXPECT_FLOAT_EQ(font->MeasureWidth("A", false), 13.0f);
    EXPECT_FLOAT_EQ(font->MeasureWidth("i", false), 0.0f);
    EXPECT_TRUE(engine.log_lines.empty());
}

TEST_F(BitmapFontTest, ReleasesEngineAndEveryTexture) {
    {
        // A second Bitmap line: glyphs already cut keep the first texture.
        auto font =
            Load(k_Start + "Char = 41, 0, 0, 10, 16, 1, 2\nBitmap = ui2.png\nChar = 69, 0, 0, 3, 12, 1, 1\n");
        // One glyph from each side of the second Bitmap line, so both textures are in use when the
        // font is destroyed at the end of the inner block.
        font->Render(0, 0, k_Text_Left, "Ai");
        ASSERT_EQ(engine.quads.size(), 2u);
        EXPECT_EQ(engine.Texture_Name(engine.quads[0].tex), "fonts/ui.png");
        EXPECT_EQ(engine.Texture_Name(engine.quads[1].tex), "fonts/ui2.png");
        // Shows that the font does hold a reference, without which the zero expected after the
        // block would prove nothing.
        EXPECT_GT(engine.References(), 0);
    }
    EXPECT_EQ(engine.References(), 0);
    EXPECT_EQ(engine.Live_Resources(), 0);
}

// ---- measuring ----

struct Measure_Case {
    const char* text;
    // False measures up to the first line feed, true gives the widest of all lines: "A\nmmm" is 13
    // or 21.
    bool multi_line;
    float width;
};

class BitmapFontMeasureTest : public BitmapFontTest, public ::testing::WithParamInterface<Measure_Case> {};

// The font is fresh, with scale, proportion and tracking untouched, so the widths are plain sums
// of the advances listed at k_Ui_Font.
TEST_P(BitmapFontMeasureTest, SumsAdvances) {
    auto font = Load(k_Ui_Font);
    EXPECT_FLOAT_EQ(font->MeasureWidth(GetParam().text, GetParam().multi_line), GetParam().width)
        << GetParam().text;
}

// In "mmm\r\n\r\nA" the first line is 3 * 7 plus 6 for the CR, 27, and the second CR LF pair is
// skipped as line ends. A CR that follows no line feed does not break the line: "A\rA" is 13 + 6 +
// 13 = 32.
INSTANTIATE_TEST_SUITE_P(Texts, BitmapFontMeasureTest,
                         ::testing::Values(Measure_Case{"", false, 0}, Measure_Case{"AAi", false, 31},
                                           Measure_Case{"A\nmmm", false, 13},
                                           Measure_Case{"A\nmmm", true, 21}, Measure_Case{"mmm\nA", true, 21},
                                           // The CR before the LF is inside the line and counts as "?".
                                           Measure_Case{"mmm\r\n\r\nA", true, 27},
                                           // Line ends after a LF are skipped, not counted.
                                           Measure_Case{"A\n\r\rmm", true, 14},
                                           Measure_Case{"A\rA", false, 32},
                                           // No glyph of its own: measured as "?".
                                           Measure_Case{"Z", false, 6}));

TEST_F(BitmapFontTest, MeasureAppliesTrackingProportionAndScale) {
    auto font = Load(k_Ui_Font);
    font->SetTracking(3);
    font->SetProportion(2);
    font->SetScale(1.5f);
    // Tracking is added to each advance, the last one included, before scaling: 13 + 3 and 5 + 3.
    // Scale and proportion then multiply, 1.5 * 2 = 3, for 72 in all.
    EXPECT_FLOAT_EQ(font->MeasureWidth("Ai", false), (16 + 8) * 3.0f);
    EXPECT_FLOAT_EQ(font->MeasureWidth("i\nAi", true), (16 + 8) * 3.0f);
}

// Measuring and drawing must agree on skipping the "Z". The second "A" starts at pen 13 and lands
// at 14 with its pre of 1.
TEST_F(BitmapFontTest, MissingGlyphTakesNoRoomWithoutQuestionMark) {
    auto font = Load(k_Start + "Char = 41, 0, 0, 10, 16, 1, 2\n");
    EXPECT_FLOAT_EQ(font->MeasureWidth("AZA", false), 26.0f);
    font->Render(0, 0, k_Text_Left, "AZA");
    const auto origins = Origins();
    ASSERT_EQ(origins.size(), 2u);
    EXPECT_FLOAT_EQ(origins[1].first, 14.0f);
}

// ---- drawing ----

TEST_F(BitmapFontTest, RenderPlacesGlyphsAlongThePen) {
    auto font = Load(k_Ui_Font);
    font->Render(100, 50, k_Text_Left, "AZi");
    ASSERT_EQ(engine.quads.size(), 3u);
    const auto origins = Origins();
    EXPECT_FLOAT_EQ(origins[0].first, 101.0f);  // pre 1
    EXPECT_FLOAT_EQ(origins[1].first, 113.0f);  // "?" stands in for Z, pre 0
    EXPECT_FLOAT_EQ(origins[2].first, 120.0f);  // after "?"'s advance 6, pre 1
    for (const auto& origin : origins) {
        EXPECT_FLOAT_EQ(origin.second, 50.0f);
    }
    // The stand-in is the "?" region of the bitmap, 30 px in on a 128 px texture.
    EXPECT_FLOAT_EQ(engine.quads[1].v[0].u, 30.0f / 128.0f);
    // Corners run clockwise from the top left, so 1 is top right and 3 bottom left. The quad
    // covers the glyph's 10 by 16 region, not its advance of 13.
    EXPECT_FLOAT_EQ(engine.quads[0].v[1].x - engine.quads[0].v[0].x, 10.0f);
    EXPECT_FLOAT_EQ(engine.quads[0].v[3].y - engine.quads[0].v[0].y, 16.0f);
}

struct Align_Case {
    const char* text;
    Text_Alignment align;
    float first_x;  // where the first glyph lands for x = 100; all these glyphs have pre 1
};

class BitmapFontAlignTest : public BitmapFontTest, public ::testing::WithParamInterface<Align_Case> {};

// The first glyph is enough to show where the line starts, since the pen runs on from there.
TEST_P(BitmapFontAlignTest, PlacesLineAboutX) {
    auto font = Load(k_Ui_Font);
    font->Render(100, 0, GetParam().align, GetParam().text);
    ASSERT_FALSE(engine.quads.empty());
    EXPECT_FLOAT_EQ(engine.quads[0].v[0].x, GetParam().first_x) << GetParam().text;
}

// Right alignment takes off the full width: "Ai" is 18 wide, so 100 - 18 + 1 = 83. Centring takes
// off the rounded half: 2.5 becomes 2 for "i", giving 99, and 3.5 becomes 4 for "m", giving 97.
// For "A\nmmmmmm" only the 13 of the "A" is taken off.
INSTANTIATE_TEST_SUITE_P(Alignments, BitmapFontAlignTest,
                         ::testing::Values(Align_Case{"Ai", k_Text_Left, 101},
                                           Align_Case{"Ai", k_Text_Right, 83},
                                           // Half widths 2.5, 3.5 and 6.5 go to the even neighbour.
                                           Align_Case{"i", k_Text_Centre, 99},
                                           Align_Case{"m", k_Text_Centre, 97},
                                           Align_Case{"A", k_Text_Centre, 95},
                                           // Vertical bits do not matter outside a box.
                                           Align_Case{"A", k_Text_Centre | k_Text_Middle, 95},
                                           // Only the first line counts.
                                           Align_Case{"A\nmmmmmm", k_Text_Right, 88}));

TEST_F(BitmapFontTest, EveryLineIsAlignedOnItsOwn) {
    auto font = Load(k_Ui_Font);
    font->Render(100, 50, k_Text_Centre, "A\nmmm");
    const auto origins = Origins();
    // Three "m" and one "A": the line feed itself draws nothing, so index 1 is the start of the
    // second line.
    ASSERT_EQ(origins.size(), 4u);
    EXPECT_FLOAT_EQ(origins[0].first, 95.0f);  // 100 - 6 + 1
    EXPECT_FLOAT_EQ(origins[1].first, 91.0f);  // 100 - 10 + 1: half of 21 is 10.5, rounded to 10
    EXPECT_FLOAT_EQ(origins[1].second, 66.0f);
}

struct Spacing_Case {
    float spacing;
    float scale;
    float second_line_y;
};

class BitmapFontSpacingTest : public BitmapFontTest, public ::testing::WithParamInterface<Spacing_Case> {};

// Starts at y 10, so the expected value is 10 plus the rounded step.
TEST_P(BitmapFontSpacingTest, LineFeedStepsByWholePixels) {
    auto font = Load(k_Ui_Font);
    font->SetSpacing(GetParam().spacing);
    font->SetScale(GetParam().scale);
    font->Render(0, 10, k_Text_Left, "A\nA");
    ASSERT_EQ(engine.quads.size(), 2u);
    EXPECT_FLOAT_EQ(engine.quads[1].v[0].y, GetParam().second_line_y);
}

// The step is height * spacing * scale, and halves go to the even neighbour: 16.5 gives 16 and
// 17.5 gives 18. Both spacings are exact in binary, so the halves are true halves. The last case
// is 16 * 1.5 * 2 = 48, hence 58.
INSTANTIATE_TEST_SUITE_P(Steps, BitmapFontSpacingTest,
                         ::testing::Values(Spacing_Case{1.0f, 1.0f, 26},
                                           Spacing_Case{1.03125f, 1.0f, 26},  // 16.5
                                           Spacing_Case{1.09375f, 1.0f, 28},  // 17.5
                                           Spacing_Case{1.5f, 2.0f, 58}));

// Proportion acts on the horizontal only. With scale 2 and proportion 0.5 widths keep their size,
// so the second "A" is at 13 + 1 = 14, while the height doubles to 32.
TEST_F(BitmapFontTest, RenderUsesScaleProportionAndRotation) {
    auto font = Load(k_Ui_Font);
    font->SetScale(2);
    font->SetProportion(0.5f);
    font->Render(0, 0, k_Text_Left, "AA");
    ASSERT_EQ(engine.quads.size(), 2u);
    const Quad& first = engine.quads[0];
    EXPECT_FLOAT_EQ(first.v[0].x, 1.0f);
    EXPECT_FLOAT_EQ(first.v[1].x - first.v[0].x, 10.0f);
    EXPECT_FLOAT_EQ(first.v[3].y - first.v[0].y, 32.0f);
    EXPECT_FLOAT_EQ(engine.quads[1].v[0].x, 14.0f);

    // Drops the two quads of the first half, so that index 0 below is the rotated glyph.
    engine.quads.clear();
    font->SetScale(1);
    font->SetProportion(1);
    font->SetRotation(std::numbers::pi_v<float> / 2);
    font->Render(0, 0, k_Text_Left, "A");
    ASSERT_EQ(engine.quads.size(), 1u);
    // A quarter turn about the glyph's own corner at (1, 0) swings its 10 px top edge to point
    // down the screen, so the top-right corner ends up at (1, 10). The tolerance is for the cosine
    // of a float pi / 2, which is not exactly 0.
    EXPECT_NEAR(engine.quads[0].v[1].x, 1.0f, 1e-4f);
    EXPECT_NEAR(engine.quads[0].v[1].y, 10.0f, 1e-4f);
}

// The settings come after loading, so they must reach glyphs that were already cut, at all four
// corners.
TEST_F(BitmapFontTest, ColourDepthAndBlendReachEveryGlyph) {
    auto font = Load(k_Ui_Font);
    font->SetColor(0x80FF2010);
    font->SetZ(0.25f);
    font->SetBlendMode(BLEND_COLORADD);
    font->Render(0, 0, k_Text_Left, "Ai4");
    ASSERT_EQ(engine.quads.size(), 3u);
    for (const Quad& quad : engine.quads) {
        EXPECT_EQ(quad.blend, BLEND_COLORADD);
        for (const Vertex& vertex : quad.v) {
            EXPECT_EQ(vertex.col, 0x80FF2010u);
            EXPECT_FLOAT_EQ(vertex.z, 0.25f);
        }
    }
}

// ---- formatted printing ----

TEST_F(BitmapFontTest, PrintFormattedDrawsTheFormattedText) {
    auto font = Load(k_Ui_Font);
    // "42" is two digits of 8, and digits have a pre of 0, so the line starts at 10 - 8 and the
    // second digit follows at 10.
    Bitmap_Font::PrintFormatted(font.get(), 10, 20, k_Text_Centre, "%d", 42);
    const auto origins = Origins();
    ASSERT_EQ(origins.size(), 2u);
    EXPECT_FLOAT_EQ(origins[0].first, 2.0f);  // 10 - 16 / 2
    EXPECT_FLOAT_EQ(origins[1].first, 10.0f);
    EXPECT_FLOAT_EQ(origins[0].second, 20.0f);
    EXPECT_FLOAT_EQ(engine.quads[0].v[0].u, 40.0f / 128.0f);  // "4"
}

TEST_F(BitmapFontTest, PrintFormattedCutsAt1023Characters) {
    auto font = Load(k_Ui_Font);
    // Every character is one that draws, so the number of quads is the number of characters kept.
    const std::string text(1500, 'i');
    Bitmap_Font::PrintFormatted(font.get(), 0, 0, k_Text_Left, "%s", text.c_str());
    EXPECT_EQ(engine.quads.size(), 1023u);
    engine.quads.clear();
    // The box is far wider than the 1023 * 5 = 5115 px of text, so wrapping plays no part in the
    // count.
    Bitmap_Font::PrintFormattedInBox(font.get(), 0, 0, 1e6f, 100, k_Text_Left, "%s", text.c_str());
    EXPECT_EQ(engine.quads.size(), 1023u);
}

// Both functions are static and take the font as a pointer, so callers can pass null and get no
// output.
TEST_F(BitmapFontTest, PrintingWithNullFontDoesNothing) {
    Bitmap_Font::PrintFormatted(nullptr, 0, 0, k_Text_Left, "%d", 1);
    Bitmap_Font::PrintFormattedInBox(nullptr, 0, 0, 10, 10, k_Text_Left, "%d", 1);
    EXPECT_TRUE(engine.quads.empty());
}

// ---- box printing ----

struct Wrap_Case {
    const char* text;
    float box_width;
    // Top to bottom, with spaces counted when they are drawn: "AA AA" on one line is 5, while a
    // space turned into a line break is in neither line.
    std::vector<int> glyphs_per_line;
};

class BitmapFontWrapTest : public BitmapFontTest, public ::testing::WithParamInterface<Wrap_Case> {};

TEST_P(BitmapFontWrapTest, WrapsAtBoxWidthAndCountsLines) {
    const Wrap_Case& c = GetParam();
    auto font = Load(k_Ui_Font);
    Bitmap_Font::PrintFormattedInBox(font.get(), 0, 10, c.box_width, 100, k_Text_Left | k_Text_Middle, "%s",
                                     c.text);
    const auto lines = GlyphsPerLine();
    std::vector<int> counts;
    for (const auto& [y, count] : lines) {
        counts.push_back(count);
    }
    EXPECT_EQ(counts, c.glyphs_per_line) << c.text;
    // Middle alignment shows the line count the wrap arrived at.
    const float text_height = 16.0f * static_cast<float>(c.glyphs_per_line.size());
    // Ends the test before begin() is read from an empty map.
    ASSERT_FALSE(lines.empty());
    // An extra empty line would leave the glyph counts unchanged but move the first line up. Three
    // lines give 10 + (100 - 48) / 2 = 36, four would give 28.
    EXPECT_FLOAT_EQ(lines.begin()->first, 10.0f + std::nearbyint((100.0f - text_height) / 2.0f)) << c.text;
}

// "AA" is 26 wide and "AAAAAA" 78, so a box of 30 takes one short word and never the long one. An
// overlong word must not leave an empty line before or after it.
INSTANTIATE_TEST_SUITE_P(
    Texts, BitmapFontWrapTest,
    ::testing::Values(
        // Each word fits, no two do: three lines, the spaces become line breaks and draw nothing.
        Wrap_Case{"AA AA AA", 30, {2, 2, 2}},
        // Two words a line ("AA AA" is 56 wide).
        Wrap_Case{"AA AA AA AA", 60, {5, 5}},
        // All on one line, spaces drawn.
        Wrap_Case{"AA AA", 100, {5}},
        // A word wider than the box gets a line of its own, wherever it stands.
        Wrap_Case{"AAAAAA AA", 30, {6, 2}}, Wrap_Case{"AA AAAAAA", 30, {2, 6}},
        Wrap_Case{"AA AAAAAA AA", 30, {2, 6, 2}},
        // Alone and at the end of the text: one line.
        Wrap_Case{"AAAAAA", 30, {6}},
        // Line feeds of the text itself count.
        Wrap_Case{"AA\nAA", 100, {2, 2}}, Wrap_Case{"AA\nAAAAAA AA", 30, {2, 6, 2}},
        Wrap_Case{"AAAAAA\nAA AA", 30, {6, 2, 2}}));

// Only the height varies, as the box's corner and width are fixed in the test.
struct Box_Case {
    Text_Alignment align;
    float box_height;
    float first_x;
    float first_y;
};

class BitmapFontBoxTest : public BitmapFontTest, public ::testing::WithParamInterface<Box_Case> {};

TEST_P(BitmapFontBoxTest, AlignsInsideTheBox) {
    const Box_Case& c = GetParam();
    auto font = Load(k_Ui_Font);
    // Box at (20, 10), 30 wide: three lines of "AA" (26 wide, 48 high in all).
    Bitmap_Font::PrintFormattedInBox(font.get(), 20, 10, 30, c.box_height, c.align, "%s %s %s", "AA", "AA",
                                     "AA");
    const auto origins = Origins();
    // Two glyphs on each of three lines, the spaces having become breaks, so indices 0, 2 and 4
    // are the line starts.
    ASSERT_EQ(origins.size(), 6u);
    EXPECT_FLOAT_EQ(origins[0].first, c.first_x);
    EXPECT_FLOAT_EQ(origins[0].second, c.first_y);
    // Every line is aligned the same way about the same x.
    EXPECT_FLOAT_EQ(origins[2].first, c.first_x);
    EXPECT_FLOAT_EQ(origins[4].first, c.first_x);
    EXPECT_FLOAT_EQ(origins[4].second, c.first_y + 32);
}

// Bottom alignment is 10 + 100 - 48 = 62. Left starts at 20 and adds the pre of 1.
INSTANTIATE_TEST_SUITE_P(Alignments, BitmapFontBoxTest,
                         ::testing::Values(Box_Case{k_Text_Left | k_Text_Top, 100, 21, 10},
                                           Box_Case{k_Text_Left | k_Text_Bottom, 100, 21, 62},
                                           Box_Case{k_Text_Left | k_Text_Middle, 100, 21, 36},
                                           Box_Case{k_Text_Left | k_Text_Middle, 101, 21, 36},  // 26.5 -> 26
                                           Box_Case{k_Text_Left | k_Text_Middle, 103, 21, 38},  // 27.5 -> 28
                                           Box_Case{k_Text_Right | k_Text_Top, 100, 25, 10},    // 50 - 26 + 1
                                           Box_Case{k_Text_Centre | k_Text_Middle, 100, 23, 36}
                                           // 35 - 13 + 1
                                           ));

TEST_F(BitmapFontTest, BoxCentreRoundsHalfWidthToEven) {
    auto font = Load(k_Ui_Font);
    // Box 25 wide: centre at 12.5 -> 12; "m" is 7 wide, 3.5 -> 4.
    Bitmap_Font::PrintFormattedInBox(font.get(), 0, 0, 25, 16, k_Text_Centre, "m");
    ASSERT_EQ(engine.quads.size(), 1u);
    // 12 - 4 + 1. Centre and half width are rounded separately: unrounded they would give 12.5 -
    // 3.5 + 1 = 10.
    EXPECT_FLOAT_EQ(engine.quads[0].v[0].x, 9.0f);
}

}  // namespace
