/*
 * Turns the text of a font list into checked Font_Description records. Load_Font_List reads the
 * file up to a size limit and hands the text to Read_Font_List, which cuts it into lines, strips
 * comments and splits what is left into words. Line_Reader checks those words one after another
 * and fills one record per line. The first error ends the parse, and its message carries the file
 * name and line number. Records accepted before that error stay in the output list, so a caller
 * must look at the result before using the list.
 */
#include "tools/fonts/font_list.h"

#include <charconv>
#include <cmath>
#include <set>
#include <string>

#include "data_format/data_text.h"
#include "engine_toolkit/file_io.h"

namespace {

// Measured after a trailing carriage return is dropped but before the comment is cut, so long
// comments count too.
constexpr size_t k_Max_Line_Length = 255;
constexpr size_t k_Max_Name_Length = 60;

// from_chars takes no leading blanks or plus sign, and the stop == end test refuses trailing text,
// so "22px" fails. A number outside the range has already been stored in *out when this returns
// false.
bool Whole(const std::string& word, int min, int max, int* out) {
    const char* end = word.data() + word.size();
    auto [stop, error] = std::from_chars(word.data(), end, *out);
    return error == std::errc() && stop == end && *out >= min && *out <= max;
}

// A fraction above 0 and at most 1.
bool Strength(const std::string& word, float* out) {
    const char* end = word.data() + word.size();
    auto [stop, error] = std::from_chars(word.data(), end, *out);
    // from_chars also reads words such as "inf" and "nan", which isfinite turns away.
    return error == std::errc() && stop == end && std::isfinite(*out) && *out > 0.0f && *out <= 1.0f;
}

// Names become file names. With lower case only, two fonts can't differ by case alone and collide
// on a file system that ignores case.
bool Is_Name(const std::string& word) {
    if (word.empty() || word.size() > k_Max_Name_Length) {
        return false;
    }
    for (char c : word) {
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) {
            return false;
        }
    }
    return true;
}

// A plain file name: no folders, so the list cannot reach outside the faces folder.
bool Is_Face(const std::string& word) {
    // Five characters are one letter plus the extension; the length test comes first so that
    // size() - 4 below can't wrap around. Extensions are matched in lower case, so "A.TTF" is
    // refused.
    if (word.size() < 5 || word.size() > k_Max_Name_Length ||
        word.find_first_of("/\\") != std::string::npos || word[0] == '.') {
        return false;
    }
    const std::string extension = word.substr(word.size() - 4);
    return extension == ".ttf" || extension == ".otf";
}

class Line_Reader {
public:
    Line_Reader(const std::string& file_name, std::string* error) : file_name_(file_name), error_(error) {}

    // Returns false so that a check can report and leave in one statement.
    bool Fail(int line, const std::string& message) {
        *error_ = file_name_ + ":" + std::to_string(line) + ": " + message;
        return false;
    }

    // Reads one description from the words of a line.
    bool Parse(const std::vector<std::string>& words, int line, Font_Description* font) {
        if (words.size() < 3) {
            return Fail(line,
                        "expected: name face pixel-size [glow radius strength] [shadow offset strength]");
        }
        font->line = line;
        font->name = words[0];
        if (!Is_Name(font->name)) {
            return Fail(line, "font name '" + words[0] + "' must be lower-case letters, digits and _");
        }
        font->face = words[1];
        if (!Is_Face(font->face)) {
            return Fail(line, "face '" + words[1] + "' must be a .ttf or .otf file name without folders");
        }
        if (!Whole(words[2], k_Min_Font_Pixels, k_Max_Font_Pixels, &font->pixels)) {
            return Fail(line, "pixel size '" + words[2] + "' must be a whole number from " +
                                  std::to_string(k_Min_Font_Pixels) + " to " +
                                  std::to_string(k_Max_Font_Pixels));
        }
        // Styles come in groups of three words after the first three: "glow 4 0.5 shadow 2 0.8" is
        // read at i = 3 and i = 6.
        for (size_t i = 3; i < words.size(); i += 3) {
            if (i + 2 >= words.size()) {
                return Fail(line, "style '" + words[i] + "' needs two values");
            }
            // A radius of 0 means no glow was read yet. Accepted radii start at 1, so a second
            // "glow" falls through to the error below. This relies on the caller passing a fresh
            // record.
            if (words[i] == "glow" && font->glow_radius == 0) {
                if (!Whole(words[i + 1], 1, k_Max_Glow_Radius, &font->glow_radius)) {
                    return Fail(line, "glow radius '" + words[i + 1] + "' must be from 1 to " +
                                          std::to_string(k_Max_Glow_Radius));
                }
                if (!Strength(words[i + 2], &font->glow_strength)) {
                    return Fail(line, "glow strength '" + words[i + 2] + "' must be above 0 and at most 1");
                }
            } else if (words[i] == "shadow" && font->shadow_offset == 0) {
                if (!Whole(words[i + 1], 1, k_Max_Shadow_Offset, &font->shadow_offset)) {
                    return Fail(line, "shadow offset '" + words[i + 1] + "' must be from 1 to " +
                                          std::to_string(k_Max_Shadow_Offset));
                }
                if (!Strength(words[i + 2], &font->shadow_strength)) {
                    return Fail(line, "shadow strength '" + words[i + 2] + "' must be above 0 and at most 1");
                }
            } else {
                return Fail(line, "unknown or repeated style '" + words[i] + "' (glow, shadow)");
            }
        }
        return true;
    }

private:
    // Held by reference, so the reader must not outlive the name it was given.
    const std::string& file_name_;
    std::string* error_;
};

}  // namespace

bool Read_Font_List(std::string_view text, const std::string& file_name, std::vector<Font_Description>* out,
                    std::string* error) {
    out->clear();
    Line_Reader reader(file_name, error);
    std::set<std::string> names;
    int number = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        ++number;
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::string_view line = text.substr(pos, end - pos);
        // Without a final newline, end is text.size() and pos moves one past it, which ends the
        // loop. A final newline adds no extra empty line.
        pos = end + 1;
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        if (line.size() > k_Max_Line_Length) {
            return reader.Fail(number,
                               "line longer than " + std::to_string(k_Max_Line_Length) + " characters");
        }
        const size_t comment = line.find('#');
        if (comment != std::string_view::npos) {
            line = line.substr(0, comment);
        }
        const std::vector<std::string> words = SplitWords(std::string(line));
        if (words.empty()) {
            continue;
        }
        // Made anew for each line, so styles don't carry over from the font before.
        Font_Description font;
        if (!reader.Parse(words, number, &font)) {
            return false;
        }
        if (!names.insert(font.name).second) {
            return reader.Fail(number, "font '" + font.name + "' is described twice");
        }
        out->push_back(font);
    }
    if (out->empty()) {
        // Here number is the count of lines read, or 0 for an empty text.
        return reader.Fail(number, "no fonts described");
    }
    return true;
}

bool Load_Font_List(const std::string& path, std::vector<Font_Description>* out, std::string* error) {
    std::string text;
    if (!Read_File_Bounded(path, k_Max_Font_List_Size, &text, error)) {
        return false;
    }
    return Read_Font_List(text, path, out, error);
}
