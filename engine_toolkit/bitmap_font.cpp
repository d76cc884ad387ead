/*
 * Reads a text description of a font, cuts glyph sprites from its picture sheets, and measures,
 * wraps and draws text with them. The constructor does the reading: a Bitmap line sets the current
 * sheet and the Char lines after it cut glyphs from that sheet, so the order of lines matters.
 * Measuring and drawing pick glyphs through GlyphIndex and add up the same widths, which keeps
 * aligned text in step with what is drawn. The boxed print wraps its text first, then moves the
 * start point and calls the same Render.
 */
#include "engine_toolkit/bitmap_font.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "engine_toolkit/rounding.h"
#include "engine_toolkit/sprite.h"

namespace {

constexpr size_t k_Max_Line_Length = 255;
constexpr size_t k_Max_Path_Length = 255;
constexpr unsigned char k_Fallback_Glyph = '?';

bool IsLineEnd(char c) {
    return c == '\r' || c == '\n';
}

bool IsBlank(char c) {
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

void SkipBlanks(const std::string& line, size_t* pos) {
    while (*pos < line.size() && IsBlank(line[*pos])) {
        ++*pos;
    }
}

// A whole number as %d reads it: blanks, an optional sign, digits. Out-of-range numbers fail.
bool ReadInt(const std::string& line, size_t* pos, int* value) {
    SkipBlanks(line, pos);
    size_t start = *pos;
    if (start < line.size() && line[start] == '+') {
        ++start;
    }
    // from_chars takes no '+' of its own, so "++5" still fails.
    auto [end, error] = std::from_chars(line.data() + start, line.data() + line.size(), *value);
    if (error != std::errc()) {
        return false;
    }
    *pos = static_cast<size_t>(end - line.data());
    return true;
}

// " , %d": blanks, a comma, then the number.
bool ReadField(const std::string& line, size_t* pos, int* value) {
    SkipBlanks(line, pos);
    if (*pos >= line.size() || line[*pos] != ',') {
        return false;
    }
    ++*pos;
    return ReadInt(line, pos, value);
}

// The glyph code: a quote, the character and any one closing character, or a run of hex digits.
bool ReadCode(const std::string& line, size_t* pos, unsigned char* code) {
    if (*pos < line.size() && line[*pos] == '"') {
        // The quoted form needs two characters after the opening quote. The first of them is taken
        // as it is, so a comma or a quote can be a glyph too; "A" gives 65.
        if (*pos + 2 >= line.size()) {
            return false;
        }
        *code = static_cast<unsigned char>(line[*pos + 1]);
        *pos += 3;
        return true;
    }
    unsigned value = 0;
    size_t digits = 0;
    while (*pos < line.size() && std::isxdigit(static_cast<unsigned char>(line[*pos]))) {
        const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(line[*pos])));
        const unsigned digit =
            c <= '9' ? static_cast<unsigned>(c - '0') : static_cast<unsigned>(c - 'a' + 10);
        // Saturate past one byte; such a code is refused anyway.
        value = std::min(value * 16 + digit, 0x100u);
        ++digits;
        ++*pos;
    }
    // 41 gives 4 * 16 + 1 = 65. Without the cap above, 100000041 would wrap round to 65 as well in
    // a 32-bit unsigned and pass this test.
    if (digits == 0 || value > 0xFF) {
        return false;
    }
    *code = static_cast<unsigned char>(value);
    return true;
}

bool StartsWith(const std::string& line, const char* prefix) {
    return line.rfind(prefix, 0) == 0;
}

}  // namespace

// Takes an engine reference that the destructor gives back. If the file cannot be loaded the font
// has no glyphs, so it draws nothing and measures 0.
Bitmap_Font::Bitmap_Font(const char* file, bool mipmap) {
    engine_ = Engine_Create(k_Engine_Version);
    ReadFile(file, mipmap);
}

Bitmap_Font::~Bitmap_Font() {
    // The glyphs go before the textures they draw from, and the engine goes last because the
    // textures are freed through it.
    for (auto& glyph : glyphs_) {
        glyph.reset();
    }
    if (engine_ != nullptr) {
        for (HTEXTURE texture : older_textures_) {
            engine_->Texture_Free(texture);
        }
        if (texture_ != 0) {
            engine_->Texture_Free(texture_);
        }
        engine_->Release();
    }
}

// Moves pos past the whole run of \r and \n after the line, so \r\n counts as one break and blank
// lines vanish. A text that opens with a line end is the exception: its first line comes back
// empty. False means nothing is left.
bool Bitmap_Font::ReadLine(std::string_view text, size_t* pos, std::string* line) {
    line->clear();
    if (*pos >= text.size()) {
        return false;
    }
    size_t end = *pos;
    while (end < text.size() && !IsLineEnd(text[end])) {
        ++end;
    }
    // A line over the limit is cut, but end is already at its real end: of 300 characters the
    // first 255 are kept and the other 45 skipped, not read as a further line.
    line->assign(text.substr(*pos, std::min(end - *pos, k_Max_Line_Length)));
    while (end < text.size() && IsLineEnd(text[end])) {
        ++end;
    }
    *pos = end;
    return true;
}

void Bitmap_Font::ReadFile(const char* file, bool mipmap) {
    if (engine_ == nullptr || file == nullptr) {
        return;
    }
    uint32_t size = 0;
    void* data = engine_->Resource_Load(file, &size);
    if (data == nullptr) {
        // Resource_Load is silent about a missing file, and without its font a screen shows no text.
        engine_->System_Log("Font %s cannot be loaded.", file);
        return;
    }
    // The text ends at its first zero byte, as the file's own reader always saw it.
    const char* bytes = static_cast<const char*>(data);
    const std::string text(bytes, strnlen(bytes, size));
    engine_->Resource_Free(data);

    size_t pos = 0;
    std::string line;
    if (!ReadLine(text, &pos, &line) || line != "[BITMAPFONT]") {
        engine_->System_Log("Font %s has incorrect format.", file);
        return;
    }

    const std::string path = file;
    const size_t slash = path.find_last_of("/\\");
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);

    while (ReadLine(text, &pos, &line)) {
        if (StartsWith(line, "Bitmap")) {
            if (!ReadBitmapLine(line, folder, mipmap)) {
                return;
            }
        } else if (StartsWith(line, "Char")) {
            ReadCharLine(line);
        }
    }
}

bool Bitmap_Font::ReadBitmapLine(const std::string& line, const std::string& folder, bool mipmap) {
    // "Bitmap = %s"; a line that does not match is ignored like any other.
    size_t pos = std::strlen("Bitmap");
    SkipBlanks(line, &pos);
    if (pos >= line.size() || line[pos] != '=') {
        return true;
    }
    ++pos;
    SkipBlanks(line, &pos);
    size_t end = pos;
    while (end < line.size() && !IsBlank(line[end])) {
        ++end;
    }
    if (end == pos) {
        return true;
    }
    std::string name = folder + line.substr(pos, end - pos);
    if (name.size() > k_Max_Path_Length) {
        name.resize(k_Max_Path_Length);
    }
    const HTEXTURE texture = engine_->Texture_Load(name.c_str(), 0, mipmap);
    if (texture == 0) {
        return false;
    }
    // Glyphs read earlier still draw from the old sheet, so it is kept for the destructor to free.
    if (texture_ != 0) {
        older_textures_.push_back(texture_);
    }
    texture_ = texture;
    return true;
}

void Bitmap_Font::ReadCharLine(const std::string& line) {
    size_t pos = line.find('=');
    if (pos == std::string::npos) {
        return;
    }
    ++pos;
    SkipBlanks(line, &pos);
    unsigned char code = 0;
    if (!ReadCode(line, &pos, &code)) {
        return;
    }
    int x = 0, y = 0, w = 0, h = 0, pre = 0, post = 0;
    // All six numbers must be there or the line is ignored. Char="A",10,20,8,16,1,2 gives glyph 65
    // from the 8 by 16 area at (10, 20), with 1 before it and 2 after it.
    if (!ReadField(line, &pos, &x) || !ReadField(line, &pos, &y) || !ReadField(line, &pos, &w) ||
        !ReadField(line, &pos, &h) || !ReadField(line, &pos, &pre) || !ReadField(line, &pos, &post)) {
        return;
    }
    // A sheet that does not load ends the reading, so a glyph is on the sheet it names; one cut
    // before any Bitmap line names none and draws untextured, as it always has.
    const Sprite_Texture sheet =
        texture_ != 0 ? Sprite_Texture::Picture(texture_) : Sprite_Texture::Untextured();
    auto glyph = std::make_unique<Sprite>(sheet, static_cast<float>(x), static_cast<float>(y),
                                          static_cast<float>(w), static_cast<float>(h));
    glyph->SetColor(color_);
    glyph->SetZ(z_);
    glyph->SetBlendMode(blend_);
    glyphs_[code] = std::move(glyph);
    pre_[code] = static_cast<float>(pre);
    post_[code] = static_cast<float>(post);
    height_ = std::max(height_, static_cast<float>(h));
}

int Bitmap_Font::GlyphIndex(unsigned char code) const {
    if (glyphs_[code] != nullptr) {
        return code;
    }
    if (glyphs_[k_Fallback_Glyph] != nullptr) {
        return k_Fallback_Glyph;
    }
    return -1;
}

// How far the pen moves for one character, before scaling: width 8, pre 1, post 2 and tracking 0
// give 11. A code with neither glyph nor fallback counts 0, as Render skips it.
float Bitmap_Font::Advance(unsigned char code) const {
    const int index = GlyphIndex(code);
    if (index < 0) {
        return 0.0f;
    }
    return glyphs_[index]->GetWidth() + pre_[index] + post_[index] + tracking_;
}

float Bitmap_Font::MeasureWidth(std::string_view text, bool multi_line) const {
    float widest = 0.0f;
    bool first_line = true;
    float line = 0.0f;
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '\n') {
            if (!multi_line) {
                break;
            }
            const float width = line * proportion_ * scale_;
            // The first width is taken as it is, not compared with 0, because negative pre, post
            // or tracking values can make a line's width negative.
            widest = first_line ? width : std::max(widest, width);
            first_line = false;
            line = 0.0f;
            ++i;
            while (i < text.size() && IsLineEnd(text[i])) {
                ++i;
            }
            continue;
        }
        line += Advance(static_cast<unsigned char>(text[i]));
        ++i;
    }
    const float width = line * proportion_ * scale_;
    return first_line ? width : std::max(widest, width);
}

float Bitmap_Font::LineStart(float x, Text_Alignment align, std::string_view text) const {
    switch (align & k_Text_Horizontal_Mask) {
        case k_Text_Right:
            return x - MeasureWidth(text, false);
        case k_Text_Centre:
            return x - static_cast<float>(RoundToWhole(MeasureWidth(text, false) / 2.0f));
        default:
            return x;
    }
}

void Bitmap_Font::Render(float x, float y, Text_Alignment align, std::string_view text) {
    // The proportion stretches text sideways only: scale 2 with proportion 0.5 gives a step of 1,
    // so letters are twice as high but no wider.
    const float step = proportion_ * scale_;
    float pen = LineStart(x, align, text);
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '\n') {
            y += static_cast<float>(RoundToWhole(spacing_ * scale_ * height_));
            // Lines differ in width, so the start is worked out afresh from the text after the
            // newline. If the newline is the last character, i + 1 equals the size, which substr
            // accepts, giving an empty line.
            pen = LineStart(x, align, text.substr(i + 1));
            continue;
        }
        const int index = GlyphIndex(c);
        if (index < 0) {
            continue;
        }
        Sprite& glyph = *glyphs_[index];
        // pre goes before the glyph and the rest after it. Together they make Advance times step,
        // so the drawn text matches MeasureWidth.
        pen += pre_[index] * step;
        glyph.RenderTransformed(pen, y, rotation_, step, scale_);
        pen += (post_[index] + tracking_ + glyph.GetWidth()) * step;
    }
}

// The colour is stored for glyphs still to be read and passed on to those that exist. SetZ and
// SetBlendMode work the same way.
void Bitmap_Font::SetColor(uint32_t color) {
    color_ = color;
    for (auto& glyph : glyphs_) {
        if (glyph != nullptr) {
            glyph->SetColor(color);
        }
    }
}

void Bitmap_Font::SetZ(float z) {
    z_ = z;
    for (auto& glyph : glyphs_) {
        if (glyph != nullptr) {
            glyph->SetZ(z);
        }
    }
}

void Bitmap_Font::SetBlendMode(int blend) {
    blend_ = blend;
    for (auto& glyph : glyphs_) {
        if (glyph != nullptr) {
            glyph->SetBlendMode(blend);
        }
    }
}

void Bitmap_Font::PrintFormatted(Bitmap_Font* font, float x, float y, Text_Alignment align,
                                 const char* format, ...) {
    if (font == nullptr || format == nullptr) {
        return;
    }
    char buffer[k_Print_Buffer_Size];
    va_list args;
    va_start(args, format);
    // vsnprintf cuts longer output to fit the buffer and ends it with a zero. A negative result is
    // a failed format, and then an empty text is drawn.
    const int written = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (written < 0) {
        buffer[0] = '\0';
    }
    font->Render(x, y, align, buffer);
}

void Bitmap_Font::PrintFormattedInBox(Bitmap_Font* font, float x, float y, float width, float height,
                                      Text_Alignment align, const char* format, ...) {
    if (font == nullptr || format == nullptr) {
        return;
    }
    char buffer[k_Print_Buffer_Size];
    va_list args;
    va_start(args, format);
    const int written = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (written < 0) {
        buffer[0] = '\0';
    }
    std::string text = buffer;
    const int lines = font->WrapToWidth(&text, width);

    // Three lines of height 20 at spacing and scale 1 make 60. In a box 100 high, k_Text_Bottom
    // then moves y down by 40 and k_Text_Middle by 20. Text taller than the box makes the
    // difference negative and starts above it.
    const float text_height = static_cast<float>(lines) * font->spacing_ * font->scale_ * font->height_;
    // x moves to the box's right edge or centre because LineStart measures back from that point.
    // Render reads just the horizontal bits of align, so the vertical shift is not made twice.
    switch (align & k_Text_Horizontal_Mask) {
        case k_Text_Right:
            x += width;
            break;
        case k_Text_Centre:
            x += static_cast<float>(RoundToWhole(width / 2.0f));
            break;
        default:
            break;
    }
    switch (align & k_Text_Vertical_Mask) {
        case k_Text_Bottom:
            y += height - text_height;
            break;
        case k_Text_Middle:
            y += static_cast<float>(RoundToWhole((height - text_height) / 2.0f));
            break;
        default:
            break;
    }
    font->Render(x, y, align, text);
}

// Turns spaces into newlines in place, so the text keeps its length, and returns the number of
// lines. If five equal characters fit, aa bb cc is too wide once cc is added: the space before cc
// becomes a newline and the result is 2.
int Bitmap_Font::WrapToWidth(std::string* text, float width) const {
    constexpr size_t k_None = std::string::npos;
    std::string& s = *text;
    size_t line_start = 0;
    size_t word_start = 0;
    size_t previous_space = k_None;
    int lines = 0;
    for (;;) {
        size_t word_end = word_start;
        while (word_end < s.size() && s[word_end] != ' ' && s[word_end] != '\n') {
            ++word_end;
        }
        const std::string_view line(s.data() + line_start, word_end - line_start);
        if (MeasureWidth(line, true) > width) {
            if (word_start == line_start) {
                // A word wider than the box gets a line of its own.
                if (word_end < s.size() && s[word_end] == ' ') {
                    s[word_end] = '\n';
                }
            } else {
                // An earlier word stands on the same line here, so previous_space is set and lies
                // within that line.
                s[previous_space] = '\n';
                line_start = word_start;
                ++lines;
            }
        }
        if (word_end >= s.size()) {
            // The last line has no newline after it, hence the 1; an empty text counts as one
            // line.
            return lines + 1;
        }
        // Catches the text's own newlines as well as one just written after an overlong word.
        if (s[word_end] == '\n') {
            ++lines;
            line_start = word_end + 1;
        }
        previous_space = word_end;
        word_start = word_end + 1;
    }
}

// The current sheet comes first, then the older ones. The font goes on owning them.
std::vector<HTEXTURE> Bitmap_Font::GetTextures() const {
    std::vector<HTEXTURE> textures;
    if (texture_ != 0) {
        textures.push_back(texture_);
    }
    textures.insert(textures.end(), older_textures_.begin(), older_textures_.end());
    return textures;
}
