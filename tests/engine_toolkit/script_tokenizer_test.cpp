/*
 * Feeds short script texts to Script_Tokenizer and compares the tokens, line numbers and values
 * that come back with expectations written out by hand. NextToken moves the tokenizer on, and
 * Type, Text, Line and the value readers then describe the token it stopped at, so NextToken has
 * to come before any of them. PutBack makes the following NextToken give the same token again.
 * Tests of whole texts mostly go through Read_All, while those of lines, put-back and values drive
 * a tokenizer step by step. An engine is passed only where Error is tested, since its message goes
 * to the engine's log.
 */
#include "engine_toolkit/script_tokenizer.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "tests/support/fake_engine.h"

namespace {

// A token as the tests compare it, by code and text together. Both are needed: "true" and "false"
// share one code, so only the text tells them apart.
struct Token {
    int type;
    std::string text;
};

// EXPECT_EQ on tokens and on vectors of tokens relies on this, as a plain struct has no equality
// of its own.
bool operator==(const Token& a, const Token& b) {
    return a.type == b.type && a.text == b.text;
}

// GoogleTest prints a mismatched token through this operator; without it a failure would show only
// the raw bytes of the struct.
std::ostream& operator<<(std::ostream& out, const Token& token) {
    return out << "{" << token.type << ", \"" << token.text << "\"}";
}

// Every token up to (not including) the end of text.
std::vector<Token> Read_All(const std::string& text) {
    Script_Tokenizer tokenizer(nullptr, "t.txt", text);
    std::vector<Token> tokens;
    // A bound well past any row below, so a tokenizer that stops advancing fails instead of hanging.
    for (int i = 0; i < 1000 && tokenizer.NextToken() != TOKEN_EOF; ++i) {
        // The end marker is not stored, so an empty or blank text gives an empty list.
        tokens.push_back({tokenizer.Type(), tokenizer.Text()});
    }
    return tokens;
}

struct Token_Case {
    const char* text;
    std::vector<Token> expected;
};

// The rows beginning with a digit show where such a token ends. "1e5" stays whole, but "1font.fnt"
// breaks after "1f" and "1.5e-3" breaks before the minus sign; a letter in the piece makes it a
// string instead of a number. Keywords cut words in the same blunt way, so a file name that begins
// with one has to be quoted to stay in one piece.
TEST(ScriptTokenizerTest, SplitsTextIntoTokens) {
    const Token_Case cases[] = {
        {"", {}},
        {"  \t\r\n ", {}},
        {"00FF00FF", {{TOKEN_STRING, "00FF00FF"}}},
        {"FF00FF00", {{TOKEN_STRING, "FF00FF00"}}},
        {"-1.5 .5 12", {{TOKEN_NUMBER, "-1.5"}, {TOKEN_NUMBER, ".5"}, {TOKEN_NUMBER, "12"}}},
        // Keywords match as prefixes, without looking at what follows.
        {"scale_icon", {{TOKEN_PAR_SCALE, "scale"}, {TOKEN_STRING, "_icon"}}},
        {"Spritesheet.png", {{TOKEN_RES_SPRITE, "Sprite"}, {TOKEN_STRING, "sheet.png"}}},
        {"\"Spritesheet.png\"", {{TOKEN_STRING, "Spritesheet.png"}}},
        {"\"two words\"x", {{TOKEN_STRING, "two words"}, {TOKEN_STRING, "x"}}},
        {"\"\"", {{TOKEN_STRING, ""}}},
        // An unterminated quote stops at the line end, which it consumes.
        {"\"open\nnext", {{TOKEN_STRING, "open"}, {TOKEN_STRING, "next"}}},
        {"\"open", {{TOKEN_STRING, "open"}}},
        // A semicolon inside a word belongs to the word; where a token could start it is a comment.
        {"a;b", {{TOKEN_STRING, "a;b"}}},
        {"; comment\nx ;another", {{TOKEN_STRING, "x"}}},
        {"1e5", {{TOKEN_STRING, "1e5"}}},
        {"1font.fnt", {{TOKEN_STRING, "1f"}, {TOKEN_STRING, "ont.fnt"}}},
        {"1.5e-3", {{TOKEN_STRING, "1.5e"}, {TOKEN_NUMBER, "-3"}}},
        {"rect=1,2",
         {{TOKEN_PAR_RECT, "rect"},
          {TOKEN_EQUALS, "="},
          {TOKEN_NUMBER, "1"},
          {TOKEN_COMMA, ","},
          {TOKEN_NUMBER, "2"}}},
        {"a:b{c}",
         {{TOKEN_STRING, "a"},
          {TOKEN_COLON, ":"},
          {TOKEN_STRING, "b"},
          {TOKEN_BLOCK_OPEN, "{"},
          {TOKEN_STRING, "c"},
          {TOKEN_BLOCK_CLOSE, "}"}}},
        // Matching is case-sensitive.
        {"True true1 sprite Sprite RECT rect",
         {{TOKEN_STRING, "True"},
          {TOKEN_BOOL, "true"},
          {TOKEN_NUMBER, "1"},
          {TOKEN_PAR_SPRITE, "sprite"},
          {TOKEN_RES_SPRITE, "Sprite"},
          {TOKEN_VAL_RECT, "RECT"},
          {TOKEN_PAR_RECT, "rect"}}},
        {"ALPHABLEND ALPHAADD ALPHA",
         {{TOKEN_VAL_ALPHABLEND, "ALPHABLEND"},
          {TOKEN_VAL_ALPHAADD, "ALPHAADD"},
          {TOKEN_VAL_ALPHA, "ALPHA"}}},
        {"x\"y\" %s%n", {{TOKEN_STRING, "x\"y\""}, {TOKEN_STRING, "%s%n"}}},
    };
    for (const Token_Case& c : cases) {
        // EXPECT rather than ASSERT, so one bad row doesn't hide the results of the rows after it.
        EXPECT_EQ(Read_All(c.text), c.expected) << "text: " << c.text;
    }
}

// Keywords and codes are paired by position, so a keyword added to the list needs its code at the
// same place in the other. The codes are plain numbers on purpose: the TOKEN_ names would follow a
// renumbering and the test would still pass.
TEST(ScriptTokenizerTest, EveryKeywordReadsAsItsOwnCode) {
    // Written out here rather than taken from the table, so a slip in the table shows.
    const char* const keywords[] = {
        "=",        ":",         ",",        "{",          "}",          "true",        "false",
        "Include",  "Resource",  "Texture",  "Sound",      "Music",      "Stream",      "Target",
        "Sprite",   "Animation", "Font",     "Particle",   "Distortion", "StringTable", "filename",
        "resgroup", "mipmap",    "amplify",  "size",       "zbuffer",    "texture",     "rect",
        "hotspot",  "blendmode", "color",    "zorder",     "flip",       "scale",       "proportion",
        "rotation", "frames",    "fps",      "mode",       "tracking",   "spacing",     "sprite",
        "mesh",     "COLORMUL",  "COLORADD", "ALPHABLEND", "ALPHAADD",   "ZWRITE",      "NOZWRITE",
        "FORWARD",  "REVERSE",   "PINGPONG", "NOPINGPONG", "LOOP",       "NOLOOP",      "CIRCLE",
        "RECT",     "ALPHA",
    };
    // The five punctuation marks take 5 to 9, then "true" and "false" both take 4. The three
    // ranges below add 13, 23 and 15 codes, which makes 58 in all; 10, 24, 25, 49 and 50 belong to
    // no keyword in this list.
    std::vector<int> codes = {5, 6, 7, 8, 9, 4, 4};
    for (int code = 11; code <= 23; ++code) codes.push_back(code);
    for (int code = 26; code <= 48; ++code) codes.push_back(code);
    for (int code = 51; code <= 65; ++code) codes.push_back(code);
    // Has to stop the test on a mismatch, because the loop below indexes keywords by the length of
    // codes.
    ASSERT_EQ(std::size(keywords), codes.size());

    std::string text;
    std::vector<Token> expected;
    for (size_t i = 0; i < codes.size(); ++i) {
        text += std::string(keywords[i]) + " ";
        expected.push_back({codes[i], keywords[i]});
    }
    EXPECT_EQ(Read_All(text), expected);
}

TEST(ScriptTokenizerTest, CountsLines) {
    // The line feed an unterminated quote consumes is not counted.
    Script_Tokenizer tokenizer(nullptr, "t.txt", "a\nb\r\n\nc ; x\nd \"q\ne\n;\n\nf");
    const std::vector<std::pair<std::string, int>> expected = {
        {"a", 1}, {"b", 2}, {"c", 4}, {"d", 5}, {"q", 5}, {"e", 5}, {"f", 8},
    };
    for (const auto& [text, line] : expected) {
        tokenizer.NextToken();
        EXPECT_EQ(tokenizer.Text(), text);
        EXPECT_EQ(tokenizer.Line(), line) << text;
    }
    EXPECT_EQ(tokenizer.NextToken(), TOKEN_EOF);
}

// Each row reads a token, puts it back and reads it again, then reads the one behind it. The rows
// are those where the text returned is not simply the source text: quotes are stripped, a keyword
// is split from its word, or a long word is cut. The 200-letter word keeps 127 letters, and the
// other 73 must not turn up as the second token after a re-read.
TEST(ScriptTokenizerTest, PutBackGivesBackTheWholeToken) {
    const std::string long_word(200, 'w');
    const struct {
        std::string text;
        Token first, second;
    } cases[] = {
        {"\"foo\" next", {TOKEN_STRING, "foo"}, {TOKEN_STRING, "next"}},
        {"\"\" next", {TOKEN_STRING, ""}, {TOKEN_STRING, "next"}},
        {"\"open\nnext", {TOKEN_STRING, "open"}, {TOKEN_STRING, "next"}},
        {"scale_icon", {TOKEN_PAR_SCALE, "scale"}, {TOKEN_STRING, "_icon"}},
        {"  -1.5\n}", {TOKEN_NUMBER, "-1.5"}, {TOKEN_BLOCK_CLOSE, "}"}},
        {long_word + " next", {TOKEN_STRING, long_word.substr(0, 127)}, {TOKEN_STRING, "next"}},
        {"\"" + long_word + "\" next", {TOKEN_STRING, long_word.substr(0, 127)}, {TOKEN_STRING, "next"}},
    };
    for (const auto& c : cases) {
        Script_Tokenizer tokenizer(nullptr, "t.txt", c.text);
        tokenizer.NextToken();
        // Kept for comparison, since a re-read must not count any line feed twice.
        const int line = tokenizer.Line();
        EXPECT_EQ((Token{tokenizer.Type(), tokenizer.Text()}), c.first) << c.text;
        // Twice over, to show that a put-back token can be put back again.
        for (int round = 0; round < 2; ++round) {
            tokenizer.PutBack();
            tokenizer.NextToken();
            EXPECT_EQ((Token{tokenizer.Type(), tokenizer.Text()}), c.first) << c.text;
            EXPECT_EQ(tokenizer.Line(), line) << c.text;
        }
        // Shows that the re-reads left the position just behind the first token, neither short of
        // it nor past the second.
        tokenizer.NextToken();
        EXPECT_EQ((Token{tokenizer.Type(), tokenizer.Text()}), c.second) << c.text;
    }
}

// Putting back the end must not step back to "x", the last real token. At the end the text is
// empty, although Error shows it as <EOF>.
TEST(ScriptTokenizerTest, PutBackAtTheEndStaysAtTheEnd) {
    Script_Tokenizer tokenizer(nullptr, "t.txt", "x");
    tokenizer.NextToken();
    EXPECT_EQ(tokenizer.NextToken(), TOKEN_EOF);
    tokenizer.PutBack();
    EXPECT_EQ(tokenizer.NextToken(), TOKEN_EOF);
    EXPECT_EQ(tokenizer.Text(), "");
}

// Token text holds at most 127 characters, for numbers and words alike. Of the 300 sevens 173 are
// dropped and of the 500 letters 373; a count of exactly three tokens proves that the remainder
// doesn't come back as tokens of its own.
TEST(ScriptTokenizerTest, LongTokensAreCutAndTheRestIsConsumed) {
    const std::string long_number(300, '7');
    const std::vector<Token> tokens = Read_All(long_number + " " + std::string(500, 'q') + " end");
    ASSERT_EQ(tokens.size(), 3u);
    EXPECT_EQ(tokens[0], (Token{TOKEN_NUMBER, std::string(127, '7')}));
    EXPECT_EQ(tokens[1], (Token{TOKEN_STRING, std::string(127, 'q')}));
    EXPECT_EQ(tokens[2], (Token{TOKEN_STRING, "end"}));
}

TEST(ScriptTokenizerTest, AZeroByteEndsTheText) {
    // The length is given because a string built from the literal alone would already end at the
    // zero byte and leave nothing to test.
    const std::string text("a\0b", 3);
    EXPECT_EQ(Read_All(text), (std::vector<Token>{{TOKEN_STRING, "a"}}));
}

// The keyword comes first and the text second. A text equal to the keyword matches, one that ends
// before the keyword does not, and case counts.
TEST(ScriptTokenizerTest, MatchesPrefix) {
    EXPECT_TRUE(Script_Tokenizer::MatchesPrefix("Sprite", "Spritesheet"));
    EXPECT_TRUE(Script_Tokenizer::MatchesPrefix("Sprite", "Sprite"));
    EXPECT_FALSE(Script_Tokenizer::MatchesPrefix("Sprite", "Sprit"));
    EXPECT_FALSE(Script_Tokenizer::MatchesPrefix("Sprite", "sprite"));
}

// One token text and what each of the four value readers must make of it.
struct Value_Case {
    const char* text;
    uint32_t hex;
    int whole;
    float real;
    bool boolean;
};

// The readers work on the text whatever the token's type, so each row asks for all four values. In
// the hex column a dot or a minus sign counts as digit 0: "1.75" gives 1, 0, 7, 5, so 0x1075.
// "false" gives F, A, F, F, E, with "l" and "s" counted as 15. Whole numbers out of range stop at
// INT_MAX or INT_MIN, and a boolean is true only for the word "true" in any case, not for "1".
TEST(ScriptTokenizerTest, ReadsValuesFromTheTokenText) {
    const Value_Case cases[] = {
        {"00FF00FF", 0x00FF00FFu, 0, 0.0f, false},
        {"FF00FF00", 0xFF00FF00u, 0, 0.0f, false},
        {"ffffffff", 0xFFFFFFFFu, 0, 0.0f, false},
        {"12", 0x12u, 12, 12.0f, false},
        {"-3", 0x3u, -3, -3.0f, false},
        {"1.75", 0x1075u, 1, 1.75f, false},
        {".5", 0x05u, 0, 0.5f, false},
        // Letters past F count as 15.
        {"Gz", 0xFFu, 0, 0.0f, false},
        // Only the last eight digits survive.
        {"123456789", 0x23456789u, 123456789, 123456789.0f, false},
        {"99999999999", 0x99999999u, INT_MAX, 99999999999.0f, false},
        {"-99999999999", 0x99999999u, INT_MIN, -99999999999.0f, false},
        {"1e5", 0x1E5u, 1, 100000.0f, false},
        {"true", 0xFFFEu, 0, 0.0f, true},
        {"True", 0xFFFEu, 0, 0.0f, true},
        {"TRUE", 0xFFFEu, 0, 0.0f, true},
        {"false", 0xFAFFEu, 0, 0.0f, false},
        {"1", 0x1u, 1, 1.0f, false},
        {"nan", 0xFAFu, 0, 0.0f, false},
    };
    for (const Value_Case& c : cases) {
        Script_Tokenizer tokenizer(nullptr, "t.txt", c.text);
        tokenizer.NextToken();
        // Each text must be read as a single token, or the values below would belong to only a
        // piece of it.
        ASSERT_EQ(tokenizer.Text(), c.text);
        EXPECT_EQ(tokenizer.HexValue(), c.hex) << c.text;
        EXPECT_EQ(tokenizer.IntValue(), c.whole) << c.text;
        // A NaN equals nothing, so the "nan" row also shows that the word reads as a plain zero.
        EXPECT_FLOAT_EQ(tokenizer.FloatValue(), c.real) << c.text;
        EXPECT_EQ(tokenizer.BoolValue(), c.boolean) << c.text;
    }
}

TEST(ScriptTokenizerTest, ErrorLogsOneLineWithNameLineAndToken) {
    Fake_Engine engine;
    Script_Tokenizer tokenizer(&engine, "data/x.txt", "\n\n%s%n\n");
    tokenizer.NextToken();
    tokenizer.Error("Before ", " after.");
    tokenizer.NextToken();
    tokenizer.Error("At ", "!");
    EXPECT_EQ(engine.log_lines, (std::vector<std::string>{"data/x.txt, line 3: Before '%s%n' after.",
                                                          "data/x.txt, line 4: At '<EOF>'!"}));
}

}  // namespace
