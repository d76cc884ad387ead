/*
 * Turns the text description of particle presets into Particle_Preset records and stops at the
 * first mistake. Load_Presets reads the file and hands its text to Read_Presets, which cuts it
 * into lines, strips comments and passes what remains to a Preset_Reader as a header or an
 * assignment. The reader keeps the open block as the last element of the output vector and ticks
 * off its fields by their position in k_Fields. A block is checked for completeness when the next
 * header arrives or the text ends. On failure the output may still hold the presets read so far.
 */
#include "tools/particles/preset_text.h"

#include <charconv>
#include <cmath>
#include <set>
#include <string>

#include "data_format/data_text.h"
#include "engine_toolkit/file_io.h"

namespace {

// Counted on the raw line, so a trailing comment and a carriage return use up the allowance too.
constexpr size_t k_Max_Line_Length = 255;
// Includes the ".px", which leaves 57 characters for the stem.
constexpr size_t k_Max_File_Name_Length = 60;
// Generous bounds that no sensible preset reaches; they keep garbage out of the block.
constexpr float k_Max_Magnitude = 100000.0f;
constexpr int k_Max_Emission = 100000;

// Selects how Value parses a field and which member pointer of Field it writes through.
enum class Kind { Whole, Number, Flag, Colour };

// One row of the field table. Just the member pointer that matches kind is set and the other three
// are null, so a row must be built by the helper for its kind.
struct Field {
    const char* name;
    Kind kind;
    int32_t Particle_Info::*whole;
    float Particle_Info::*number;
    bool Particle_Info::*flag;
    Particle_Colour Particle_Info::*colour;
};

constexpr Field Whole_Field(const char* name, int32_t Particle_Info::*member) {
    return {name, Kind::Whole, member, nullptr, nullptr, nullptr};
}
constexpr Field Number_Field(const char* name, float Particle_Info::*member) {
    return {name, Kind::Number, nullptr, member, nullptr, nullptr};
}
constexpr Field Flag_Field(const char* name, bool Particle_Info::*member) {
    return {name, Kind::Flag, nullptr, nullptr, member, nullptr};
}
constexpr Field Colour_Field(const char* name, Particle_Colour Particle_Info::*member) {
    return {name, Kind::Colour, nullptr, nullptr, nullptr, member};
}

// A row's position is also its index in seen_, and the order decides which missing field Finish
// reports first. Adding a row makes that field mandatory in every block, so existing descriptions
// must gain it as well.
constexpr Field k_Fields[] = {
    Whole_Field("emission", &Particle_Info::emission),
    Number_Field("lifetime", &Particle_Info::lifetime),
    Number_Field("particle_life_min", &Particle_Info::particle_life_min),
    Number_Field("particle_life_max", &Particle_Info::particle_life_max),
    Number_Field("direction", &Particle_Info::direction),
    Number_Field("spread", &Particle_Info::spread),
    Flag_Field("relative", &Particle_Info::relative),
    Number_Field("speed_min", &Particle_Info::speed_min),
    Number_Field("speed_max", &Particle_Info::speed_max),
    Number_Field("gravity_min", &Particle_Info::gravity_min),
    Number_Field("gravity_max", &Particle_Info::gravity_max),
    Number_Field("radial_accel_min", &Particle_Info::radial_accel_min),
    Number_Field("radial_accel_max", &Particle_Info::radial_accel_max),
    Number_Field("tangential_accel_min", &Particle_Info::tangential_accel_min),
    Number_Field("tangential_accel_max", &Particle_Info::tangential_accel_max),
    Number_Field("size_start", &Particle_Info::size_start),
    Number_Field("size_end", &Particle_Info::size_end),
    Number_Field("size_variation", &Particle_Info::size_variation),
    Number_Field("spin_start", &Particle_Info::spin_start),
    Number_Field("spin_end", &Particle_Info::spin_end),
    Number_Field("spin_variation", &Particle_Info::spin_variation),
    Colour_Field("colour_start", &Particle_Info::colour_start),
    Colour_Field("colour_end", &Particle_Info::colour_end),
    Number_Field("colour_variation", &Particle_Info::colour_variation),
    Number_Field("alpha_variation", &Particle_Info::alpha_variation),
};
constexpr size_t k_Field_Count = sizeof k_Fields / sizeof k_Fields[0];

// Strips spaces and tabs only; a carriage return stays, which is why Read_Presets removes it
// separately. The result points into the caller's text.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    return text;
}

// Accepts a word only if the whole of it is a number: "1.5x" stops at the x and fails. from_chars
// also reads "inf" and "nan", hence the finiteness test. *out may already be overwritten when the
// range check fails, so callers must give up on false.
bool Number(std::string_view word, float* out) {
    const char* end = word.data() + word.size();
    auto [stop, error] = std::from_chars(word.data(), end, *out);
    return error == std::errc() && stop == end && std::isfinite(*out) && std::fabs(*out) <= k_Max_Magnitude;
}

// A preset file name: lower-case letters, digits and "_", ending in ".px".
bool Is_Preset_Name(std::string_view name) {
    // The length test comes first because size() - 3 would wrap around for a shorter name. A bare
    // ".px" has no stem and is refused too.
    if (name.size() <= 3 || name.size() > k_Max_File_Name_Length || name.substr(name.size() - 3) != ".px") {
        return false;
    }
    for (char c : name.substr(0, name.size() - 3)) {
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) {
            return false;
        }
    }
    return true;
}

// Holds the state between lines. Feed it the lines in order, then call Finish once more for the
// last block; after any false return the parse is over.
class Preset_Reader {
public:
    Preset_Reader(const std::string& file_name, std::vector<Particle_Preset>* out, std::string* error)
        : file_name_(file_name), out_(out), error_(error) {}

    // Returns false so that callers can report and leave in one statement.
    bool Fail(int line, const std::string& message) {
        *error_ = file_name_ + ":" + std::to_string(line) + ": " + message;
        return false;
    }

    // Closes the previous block before opening a new one, so a missing field is reported ahead of
    // any fault in this header. The line must be trimmed and start with "[".
    bool Header(std::string_view line, int number) {
        if (!Finish()) {
            return false;
        }
        // A lone "[" fails here, so the line has at least two characters below and size() - 2
        // can't wrap. "[]" gets through and fails as an empty name.
        if (line.back() != ']') {
            return Fail(number, "a header is [file name]");
        }
        const std::string_view name = Trim(line.substr(1, line.size() - 2));
        if (!Is_Preset_Name(name)) {
            return Fail(number, "preset file name '" + std::string(name) +
                                    "' must be lower-case letters, digits and _ ending in .px");
        }
        // insert reports false in second when the name is already in the set.
        if (!names_.insert(std::string(name)).second) {
            return Fail(number, "preset '" + std::string(name) + "' is described twice");
        }
        // The line number is kept for Finish, which runs long after the header was read.
        out_->push_back(Particle_Preset{std::string(name), Particle_Info{}, number});
        seen_.assign(k_Field_Count, false);
        return true;
    }

    // Fills one field of the open block. "lifetime = 0.15" becomes the name "lifetime" and the
    // single value "0.15", which Value parses by the kind in the matching row.
    bool Assignment(std::string_view line, int number) {
        if (out_->empty()) {
            return Fail(number, "a field before the first [file name] header");
        }
        // Splits at the first "="; a second one stays in the value text.
        const size_t equals = line.find('=');
        if (equals == std::string_view::npos) {
            return Fail(number, "expected: field = value");
        }
        const std::string name(Trim(line.substr(0, equals)));
        const std::vector<std::string> values = SplitWords(std::string(line.substr(equals + 1)));
        for (size_t i = 0; i < k_Field_Count; ++i) {
            if (name == k_Fields[i].name) {
                if (seen_[i]) {
                    return Fail(number, "field '" + name + "' given twice");
                }
                // Marked before the value is parsed, which does no harm because a bad value ends
                // the whole parse.
                seen_[i] = true;
                return Value(k_Fields[i], values, number, &out_->back().info);
            }
        }
        return Fail(number, "unknown field '" + name + "'");
    }

    // Checks that the open block gave every field.
    bool Finish() {
        // The first header calls this before any block exists, so an empty list has to pass.
        if (out_->empty()) {
            return true;
        }
        for (size_t i = 0; i < k_Field_Count; ++i) {
            if (!seen_[i]) {
                // Points at the header of the incomplete block, since a missing field has no line
                // of its own.
                return Fail(out_->back().line,
                            "preset '" + out_->back().file + "' lacks the field '" + k_Fields[i].name + "'");
            }
        }
        return true;
    }

private:
    // Parses the words of one field and stores the result in info through the row's member
    // pointer.
    bool Value(const Field& field, const std::vector<std::string>& values, int number, Particle_Info* info) {
        const std::string name = field.name;
        // The count is checked before any parsing, so the indexing of values below stays in range.
        const size_t wanted = field.kind == Kind::Colour ? 4 : 1;
        if (values.size() != wanted) {
            return Fail(number, "field '" + name + "' takes " +
                                    (wanted == 4 ? std::string("four numbers: red green blue alpha")
                                                 : std::string("one value")));
        }
        switch (field.kind) {
            case Kind::Whole: {
                int value = 0;
                const char* end = values[0].data() + values[0].size();
                auto [stop, error] = std::from_chars(values[0].data(), end, value);
                // "4.5" stops at the point, "-5" parses but is negative, and a number too big for
                // int sets error; all three are refused.
                if (error != std::errc() || stop != end || value < 0 || value > k_Max_Emission) {
                    return Fail(number, "field '" + name + "' must be a whole number from 0 to " +
                                            std::to_string(k_Max_Emission));
                }
                info->*field.whole = value;
                return true;
            }
            case Kind::Number:
                if (!Number(values[0], &(info->*field.number))) {
                    return Fail(number, "field '" + name + "': '" + std::string(values[0]) +
                                            "' is not a number within +-100000");
                }
                return true;
            case Kind::Flag:
                if (values[0] != "true" && values[0] != "false") {
                    return Fail(number, "field '" + name + "' is true or false");
                }
                info->*field.flag = values[0] == "true";
                return true;
            case Kind::Colour: {
                // Gathered in a local array, so the colour is stored only once all four parts have
                // parsed.
                float parts[4];
                for (size_t i = 0; i < 4; ++i) {
                    if (!Number(values[i], &parts[i])) {
                        return Fail(number, "field '" + name + "': '" + std::string(values[i]) +
                                                "' is not a number within +-100000");
                    }
                }
                info->*field.colour = Particle_Colour{parts[0], parts[1], parts[2], parts[3]};
                return true;
            }
        }
        return false;
    }

    // A reference to the caller's string, which must outlive the reader.
    const std::string& file_name_;
    std::vector<Particle_Preset>* out_;
    std::string* error_;
    // The file names met so far, for spotting duplicates.
    std::set<std::string> names_;
    // One flag per row of k_Fields for the open block; empty until the first header.
    std::vector<bool> seen_;
};

}  // namespace

bool Read_Presets(std::string_view text, const std::string& file_name, std::vector<Particle_Preset>* out,
                  std::string* error) {
    // The reader takes a non-empty vector to mean an open block, so leftovers from an earlier call
    // would break it.
    out->clear();
    Preset_Reader reader(file_name, out, error);
    int number = 0;
    size_t pos = 0;
    // A final newline leaves pos at the end of the text and adds no extra line; a last line
    // without one is still read.
    while (pos < text.size()) {
        ++number;
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        if (line.size() > k_Max_Line_Length) {
            return reader.Fail(number,
                               "line longer than " + std::to_string(k_Max_Line_Length) + " characters");
        }
        // Cut before trimming, so the spaces between a value or header and its comment go as well.
        const size_t comment = line.find('#');
        if (comment != std::string_view::npos) {
            line = line.substr(0, comment);
        }
        line = Trim(line);
        // For files with CRLF line ends. The second Trim removes blanks that stood before the
        // carriage return, and a line holding nothing else becomes empty.
        if (!line.empty() && line.back() == '\r') {
            line = Trim(line.substr(0, line.size() - 1));
        }
        if (line.empty()) {
            continue;
        }
        const bool ok = line.front() == '[' ? reader.Header(line, number) : reader.Assignment(line, number);
        if (!ok) {
            return false;
        }
    }
    // No further header follows the last block, so it is checked here.
    if (!reader.Finish()) {
        return false;
    }
    // Reached when the text holds nothing but blanks and comments.
    if (out->empty()) {
        return reader.Fail(number, "no presets described");
    }
    return true;
}

// The path doubles as the file name in parse errors.
bool Load_Presets(const std::string& path, std::vector<Particle_Preset>* out, std::string* error) {
    std::string text;
    if (!Read_File_Bounded(path, k_Max_Preset_Text_Size, &text, error)) {
        return false;
    }
    return Read_Presets(text, path, out, error);
}
