#pragma once
// Reads the tokens of a resource script. Keywords are matched as prefixes, in table order, so a
// name that starts with a keyword splits apart unless it is quoted.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class Engine;

enum Token_Type : int {
    TOKEN_NONE = 0,
    TOKEN_EOF = 1,
    TOKEN_NUMBER = 2,
    TOKEN_STRING = 3,  // a word or a quoted string
    TOKEN_BOOL = 4,
    TOKEN_EQUALS = 5,
    TOKEN_COLON = 6,
    TOKEN_COMMA = 7,
    TOKEN_BLOCK_OPEN = 8,
    TOKEN_BLOCK_CLOSE = 9,

    // Kinds; a kind's list index is its code minus TOKEN_RES_INCLUDE.
    TOKEN_RES_INCLUDE = 11,
    TOKEN_RES_RESOURCE = 12,
    TOKEN_RES_TEXTURE = 13,
    TOKEN_RES_SOUND = 14,
    TOKEN_RES_MUSIC = 15,
    TOKEN_RES_STREAM = 16,
    TOKEN_RES_TARGET = 17,
    TOKEN_RES_SPRITE = 18,
    TOKEN_RES_ANIMATION = 19,
    TOKEN_RES_FONT = 20,
    TOKEN_RES_PARTICLE = 21,
    TOKEN_RES_DISTORTION = 22,
    TOKEN_RES_STRINGTABLE = 23,

    // Parameters
    TOKEN_PAR_FILENAME = 26,
    TOKEN_PAR_RESGROUP = 27,
    TOKEN_PAR_MIPMAP = 28,
    TOKEN_PAR_AMPLIFY = 29,
    TOKEN_PAR_SIZE = 30,
    TOKEN_PAR_ZBUFFER = 31,
    TOKEN_PAR_TEXTURE = 32,
    TOKEN_PAR_RECT = 33,
    TOKEN_PAR_HOTSPOT = 34,
    TOKEN_PAR_BLENDMODE = 35,
    TOKEN_PAR_COLOR = 36,
    TOKEN_PAR_ZORDER = 37,
    TOKEN_PAR_FLIP = 38,
    TOKEN_PAR_SCALE = 39,
    TOKEN_PAR_PROPORTION = 40,
    TOKEN_PAR_ROTATION = 41,
    TOKEN_PAR_FRAMES = 42,
    TOKEN_PAR_FPS = 43,
    TOKEN_PAR_MODE = 44,
    TOKEN_PAR_TRACKING = 45,
    TOKEN_PAR_SPACING = 46,
    TOKEN_PAR_SPRITE = 47,
    TOKEN_PAR_MESH = 48,

    // Values
    TOKEN_VAL_COLORMUL = 51,
    TOKEN_VAL_COLORADD = 52,
    TOKEN_VAL_ALPHABLEND = 53,
    TOKEN_VAL_ALPHAADD = 54,
    TOKEN_VAL_ZWRITE = 55,
    TOKEN_VAL_NOZWRITE = 56,
    TOKEN_VAL_FORWARD = 57,
    TOKEN_VAL_REVERSE = 58,
    TOKEN_VAL_PINGPONG = 59,
    TOKEN_VAL_NOPINGPONG = 60,
    TOKEN_VAL_LOOP = 61,
    TOKEN_VAL_NOLOOP = 62,
    TOKEN_VAL_CIRCLE = 63,  // recognised, but no parameter takes it
    TOKEN_VAL_RECT = 64,
    TOKEN_VAL_ALPHA = 65,
};

struct Keyword_Table {
    struct Row {
        const char* text;
        Token_Type type;
    };
    static constexpr int k_Count = 58;
    // Matching stops at the first row that fits, so the order matters.
    static const Row k_Rows[k_Count];
};

class Script_Tokenizer {
public:
    // Longer tokens are cut to this many characters; the rest of the token is still consumed.
    static constexpr size_t k_Max_Token_Length = 127;

    // Neither the engine nor the text is owned; both must outlive the tokenizer.
    Script_Tokenizer(Engine* engine, const std::string& script_name, std::string_view text);

    Token_Type NextToken();
    // Rewinds to the start of the current token, so the next NextToken reads the whole of it again.
    void PutBack();

    Token_Type Type() const { return type_; }
    const std::string& Text() const { return text_; }
    int Line() const { return line_; }
    const std::string& Script_Name() const { return script_name_; }

    // The token text as hexadecimal digits; letters past F count as 15.
    uint32_t HexValue() const;
    // Leading decimal number of the token text, 0 when there is none; clamped to the int range.
    int IntValue() const;
    // Leading decimal real of the token text, 0 when there is none.
    float FloatValue() const;
    // True when the text begins with t or T.
    bool BoolValue() const;

    // One log line: script name, line, message1, the token text (or <EOF>), message2.
    void Error(const char* message1, const char* message2) const;

    static bool MatchesPrefix(std::string_view keyword, std::string_view text);

private:
    char At(size_t position) const { return position < source_.size() ? source_[position] : '\0'; }
    void SkipBlanks();
    void Append(char c);
    void ReadNumber();
    void ReadQuoted();
    void ReadWord();
    bool ReadKeyword();

    Engine* engine_;
    std::string script_name_;
    std::string_view source_;
    size_t cursor_ = 0;
    int line_ = 1;
    size_t token_start_ = 0;
    int token_line_ = 1;
    Token_Type type_ = TOKEN_NONE;
    std::string text_;
};
