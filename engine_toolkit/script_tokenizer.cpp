/*
 * Cuts a resource script into tokens, one for each call of NextToken, which skips blanks and
 * comments and then picks a reader by the first character. The reader moves `cursor_` past the
 * token and leaves its kind in `type_` and its characters in `text_`. The value methods convert
 * `text_` only when asked, so they speak of the current token until the next call. PutBack gives
 * one token of look-back, through the start and line saved before each read.
 */
#include "engine_toolkit/script_tokenizer.h"

#include <charconv>
#include <climits>
#include <cstring>

#include "engine_toolkit/engine.h"

// Matching is by prefix and case counts, so `Texture` and `texture` are different rows. A keyword
// that begins another must come after it: with ALPHA ahead of ALPHABLEND, the longer word would be
// read as ALPHA and then a word BLEND.
constexpr Keyword_Table::Row Keyword_Table::k_Rows[Keyword_Table::k_Count] = {
    {"=", TOKEN_EQUALS},
    {":", TOKEN_COLON},
    {",", TOKEN_COMMA},
    {"{", TOKEN_BLOCK_OPEN},
    {"}", TOKEN_BLOCK_CLOSE},
    {"true", TOKEN_BOOL},
    {"false", TOKEN_BOOL},

    {"Include", TOKEN_RES_INCLUDE},
    {"Resource", TOKEN_RES_RESOURCE},
    {"Texture", TOKEN_RES_TEXTURE},
    {"Sound", TOKEN_RES_SOUND},
    {"Music", TOKEN_RES_MUSIC},
    {"Stream", TOKEN_RES_STREAM},
    {"Target", TOKEN_RES_TARGET},
    {"Sprite", TOKEN_RES_SPRITE},
    {"Animation", TOKEN_RES_ANIMATION},
    {"Font", TOKEN_RES_FONT},
    {"Particle", TOKEN_RES_PARTICLE},
    {"Distortion", TOKEN_RES_DISTORTION},
    {"StringTable", TOKEN_RES_STRINGTABLE},

    {"filename", TOKEN_PAR_FILENAME},
    {"resgroup", TOKEN_PAR_RESGROUP},
    {"mipmap", TOKEN_PAR_MIPMAP},
    {"amplify", TOKEN_PAR_AMPLIFY},
    {"size", TOKEN_PAR_SIZE},
    {"zbuffer", TOKEN_PAR_ZBUFFER},
    {"texture", TOKEN_PAR_TEXTURE},
    {"rect", TOKEN_PAR_RECT},
    {"hotspot", TOKEN_PAR_HOTSPOT},
    {"blendmode", TOKEN_PAR_BLENDMODE},
    {"color", TOKEN_PAR_COLOR},
    {"zorder", TOKEN_PAR_ZORDER},
    {"flip", TOKEN_PAR_FLIP},
    {"scale", TOKEN_PAR_SCALE},
    {"proportion", TOKEN_PAR_PROPORTION},
    {"rotation", TOKEN_PAR_ROTATION},
    {"frames", TOKEN_PAR_FRAMES},
    {"fps", TOKEN_PAR_FPS},
    {"mode", TOKEN_PAR_MODE},
    {"tracking", TOKEN_PAR_TRACKING},
    {"spacing", TOKEN_PAR_SPACING},
    {"sprite", TOKEN_PAR_SPRITE},
    {"mesh", TOKEN_PAR_MESH},

    {"COLORMUL", TOKEN_VAL_COLORMUL},
    {"COLORADD", TOKEN_VAL_COLORADD},
    {"ALPHABLEND", TOKEN_VAL_ALPHABLEND},
    {"ALPHAADD", TOKEN_VAL_ALPHAADD},
    {"ZWRITE", TOKEN_VAL_ZWRITE},
    {"NOZWRITE", TOKEN_VAL_NOZWRITE},
    {"FORWARD", TOKEN_VAL_FORWARD},
    {"REVERSE", TOKEN_VAL_REVERSE},
    {"PINGPONG", TOKEN_VAL_PINGPONG},
    {"NOPINGPONG", TOKEN_VAL_NOPINGPONG},
    {"LOOP", TOKEN_VAL_LOOP},
    {"NOLOOP", TOKEN_VAL_NOLOOP},
    {"CIRCLE", TOKEN_VAL_CIRCLE},
    {"RECT", TOKEN_VAL_RECT},
    {"ALPHA", TOKEN_VAL_ALPHA},
};
// A missing row would leave a null text at the end of the table.
static_assert(Keyword_Table::k_Rows[Keyword_Table::k_Count - 1].type == TOKEN_VAL_ALPHA);

namespace {

bool Is_Digit(char c) {
    return c >= '0' && c <= '9';
}

bool Is_Hex_Letter(char c) {
    return (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

bool Is_Number_Char(char c) {
    return Is_Digit(c) || c == '.' || c == '-';
}

// Each separator here is also a row of the keyword table or is taken by SkipBlanks or the end
// test, so ReadWord never starts on one. A separator added here alone would give empty words
// without moving the cursor. A `;` or a quote inside a word doesn't end it.
bool Is_Word_End(char c) {
    return c == '\0' || c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == ',' || c == ':' || c == '=' ||
           c == '{' || c == '}';
}

}  // namespace

Script_Tokenizer::Script_Tokenizer(Engine* engine, const std::string& script_name, std::string_view text)
    : engine_(engine), script_name_(script_name), source_(text) {}

// `substr` cuts to what is left of the text, so a text shorter than the keyword simply compares
// unequal.
bool Script_Tokenizer::MatchesPrefix(std::string_view keyword, std::string_view text) {
    return text.substr(0, keyword.size()) == keyword;
}

void Script_Tokenizer::SkipBlanks() {
    for (;;) {
        const char c = At(cursor_);
        if (c == ' ' || c == '\t' || c == '\r') {
            ++cursor_;
        } else if (c == '\n') {
            // Only the line feed counts, so a CR LF pair is one line.
            ++line_;
            ++cursor_;
        } else if (c == ';') {
            // The line end itself is left for the loop, so it is counted.
            while (At(cursor_) != '\0' && At(cursor_) != '\r' && At(cursor_) != '\n') {
                ++cursor_;
            }
        } else {
            return;
        }
    }
}

void Script_Tokenizer::Append(char c) {
    // Callers move the cursor whether or not the character is kept, so an overlong token is cut
    // but never split in two.
    if (text_.size() < k_Max_Token_Length) {
        text_.push_back(c);
    }
}

void Script_Tokenizer::ReadNumber() {
    type_ = TOKEN_NUMBER;
    // Takes any run of digits, dots and minus signs, so `1-2` is one token; the value methods
    // decide how much of it is a number.
    while (Is_Number_Char(At(cursor_))) {
        Append(At(cursor_++));
    }
    // Colours such as 00FF00FF start with a digit.
    if (Is_Hex_Letter(At(cursor_))) {
        // For 00FF00FF the loop above takes `00` and this one the rest, as one string. An exponent
        // goes the same way: `1e3` comes out as TOKEN_STRING.
        type_ = TOKEN_STRING;
        while (Is_Digit(At(cursor_)) || Is_Hex_Letter(At(cursor_))) {
            Append(At(cursor_++));
        }
    }
}

void Script_Tokenizer::ReadQuoted() {
    type_ = TOKEN_STRING;
    ++cursor_;
    for (;;) {
        const char c = At(cursor_);
        // The end is tested before the cursor moves, so the cursor never passes the end of the
        // source.
        if (c == '\0') {
            return;
        }
        ++cursor_;
        // The closing quote is consumed but not stored, and a line end closes a string left open.
        // There are no escapes.
        if (c == '"' || c == '\r' || c == '\n') {
            return;
        }
        Append(c);
    }
}

bool Script_Tokenizer::ReadKeyword() {
    const std::string_view rest = source_.substr(cursor_);
    for (const Keyword_Table::Row& row : Keyword_Table::k_Rows) {
        if (MatchesPrefix(row.text, rest)) {
            type_ = row.type;
            text_ = row.text;
            // Moves by the keyword's length alone: `Sounds` gives TOKEN_RES_SOUND, and the next
            // call starts at `s`.
            cursor_ += std::strlen(row.text);
            return true;
        }
    }
    return false;
}

void Script_Tokenizer::ReadWord() {
    type_ = TOKEN_STRING;
    while (!Is_Word_End(At(cursor_))) {
        Append(At(cursor_++));
    }
}

Token_Type Script_Tokenizer::NextToken() {
    SkipBlanks();
    // Taken after the blanks, so PutBack returns to the token itself and its line isn't counted
    // twice.
    token_start_ = cursor_;
    token_line_ = line_;
    text_.clear();

    const char c = At(cursor_);
    // The cursor stays put here, so further calls give TOKEN_EOF again. A zero byte inside the
    // text ends the script too.
    if (c == '\0') {
        type_ = TOKEN_EOF;
    } else if (Is_Number_Char(c)) {
        ReadNumber();
    } else if (c == '"') {
        ReadQuoted();
    } else if (!ReadKeyword()) {
        ReadWord();
    }
    return type_;
}

void Script_Tokenizer::PutBack() {
    // `type_` and `text_` keep the token put back, and a second call in a row changes nothing.
    cursor_ = token_start_;
    line_ = token_line_;
}

uint32_t Script_Tokenizer::HexValue() const {
    uint32_t value = 0;
    for (const char c : text_) {
        uint32_t digit = 0;
        if (Is_Digit(c)) {
            digit = static_cast<uint32_t>(c - '0');
        } else if (Is_Hex_Letter(c)) {
            // Setting bit 0x20 turns a capital into its small letter, so `F` and `f` both give 15.
            digit = static_cast<uint32_t>((c | 0x20) - 'a' + 10);
        } else if ((c >= 'G' && c <= 'Z') || (c >= 'g' && c <= 'z')) {
            digit = 15;
        }
        // Any other character still takes a place as digit 0: `1-2` gives 0x102. Past eight digits
        // the high ones are shifted out and the last eight remain.
        value = value * 16 + digit;
    }
    return value;
}

int Script_Tokenizer::IntValue() const {
    long long value = 0;
    const char* first = text_.data();
    const char* last = first + text_.size();
    const auto result = std::from_chars(first, last, value);
    // `from_chars` leaves `value` untouched when the number doesn't fit, so the sign has to come
    // from the text.
    if (result.ec == std::errc::result_out_of_range) {
        return text_[0] == '-' ? INT_MIN : INT_MAX;
    }
    if (result.ec != std::errc()) {
        return 0;
    }
    if (value < INT_MIN) {
        return INT_MIN;
    }
    if (value > INT_MAX) {
        return INT_MAX;
    }
    // Parsing stops at the first character that doesn't fit, so `12.5` gives 12.
    return static_cast<int>(value);
}

float Script_Tokenizer::FloatValue() const {
    // Only a decimal number counts: no inf, nan or hex forms.
    if (text_.empty() || !(Is_Number_Char(text_[0]))) {
        return 0.0f;
    }
    float value = 0.0f;
    const char* first = text_.data();
    const auto result = std::from_chars(first, first + text_.size(), value, std::chars_format::general);
    // A number outside the float range gives 0 here, where IntValue would clamp it. An exponent is
    // accepted: `1e3` gives 1000.
    return result.ec == std::errc() ? value : 0.0f;
}

bool Script_Tokenizer::BoolValue() const {
    return !text_.empty() && (text_[0] == 't' || text_[0] == 'T');
}

void Script_Tokenizer::Error(const char* message1, const char* message2) const {
    if (engine_ == nullptr) {
        return;
    }
    // Uses the line where the token began, as `line_` belongs to the cursor. Null messages become
    // empty strings, since `%s` must not be given a null.
    engine_->System_Log("%s, line %d: %s'%s'%s", script_name_.c_str(), token_line_, message1 ? message1 : "",
                        text_.empty() ? "<EOF>" : text_.c_str(), message2 ? message2 : "");
}
