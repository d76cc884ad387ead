/*
 * Turns the kept lines of one level-script section into a Level_Section, logging faults and
 * carrying on with what can still be read. A Section_Reader moves a single cursor forward through
 * the header lines, four flat blocks and the waves, so these must be read in script order. The
 * flat blocks first record only line positions. Asteroid lines are parsed from those positions in
 * the same pass, while the briefing text, pictures, pages and units wait for
 * ReadLevelScreenEntries, which needs the same lines and the already filled section.
 */
#include "data_format/level_format.h"

#include <algorithm>
#include <string>
#include <utility>

#include "data_format/data_words.h"

namespace {

// Walks the section by its braces; every fault is a log line naming the section.
class Section_Reader {
public:
    Section_Reader(const std::vector<std::string>& lines, const std::string& section, const Data_Log& log)
        : lines_(lines), section_(section), log_(log) {}

    bool AtEnd() const { return pos_ >= lines_.size(); }
    // Does not check the position, so callers first rule out the end of the text with AtEnd or a
    // false AtClosing.
    const std::string& Line() const { return lines_[pos_]; }
    size_t Pos() const { return pos_; }
    // Clamped to the line count, so skipping past the end leaves the reader exactly at AtEnd.
    void Skip(size_t count) { pos_ = std::min(lines_.size(), pos_ + count); }

    void Log(size_t line, const std::string& message) const {
        if (log_) {
            log_(Data_Message{line, "Level script " + section_ + ": " + message});
        }
    }
    // At the current line, or nowhere at the end of the text.
    void LogHere(const std::string& message) const { Log(AtEnd() ? k_No_Line : pos_, message); }

    // A count line "label ( n )"; false (logged) when malformed. Consumes the line.
    bool ReadCountLine(const char* what, Level_Block* block) {
        std::vector<std::string> values;
        block->count = 0;
        block->count_line = AtEnd() ? k_No_Line : pos_;
        // The end test comes first because Line() would index past the vector, and values[0]
        // exists only once the bracket read has succeeded.
        block->counted =
            !AtEnd() && ReadBracketValues(Line(), 1, &values) && ReadInt(values[0], &block->count);
        if (!block->counted) {
            LogHere(std::string("the count line of the ") + what + " block is " +
                    (AtEnd() ? std::string("missing") : QuoteForLog(Line())) + ".");
        }
        // The line is consumed even when malformed, so ReadOpening looks at the line after it. The
        // log call has to come before this step because it reports and quotes the current line.
        Skip(1);
        return block->counted;
    }

    // The "{" that opens a block; logged when it is not there.
    void ReadOpening(const std::string& what) {
        if (!AtEnd() && IsOpeningLine(Line())) {
            Skip(1);
            return;
        }
        // Nothing is consumed here, so the line standing in place of the brace is read as the
        // first content of the block.
        LogHere("'{' expected to open the " + what + ".");
    }

    // True at the "}" that closes a block, which it consumes. At the end of the text it logs.
    bool AtClosing(const std::string& what) {
        // The end of the text counts as closed; otherwise the loops that run until AtClosing would
        // never finish on a block without its brace.
        if (AtEnd()) {
            Log(k_No_Line, "the text ends inside the " + what + ".");
            return true;
        }
        if (IsClosingLine(Line())) {
            Skip(1);
            return true;
        }
        return false;
    }

    // A block of plain lines: count line, "{", lines, "}".
    Level_Block ReadFlatBlock(const char* what) {
        Level_Block block;
        ReadCountLine(what, &block);
        ReadOpening(std::string(what) + " block");
        while (!AtClosing(std::string(what) + " block")) {
            block.lines.push_back(pos_);
            Skip(1);
        }
        CheckCount(block.counted, block.count, block.lines.size(), block.count_line,
                   std::string(what) + " block");
        return block;
    }

    // Only reports a mismatch and changes nothing: a count of 3 over two lines is logged and both
    // lines stay in use. A count line that failed to read was already logged, so it is not
    // compared again. A negative count is always a mismatch.
    void CheckCount(bool counted, int count, size_t present, size_t line, const std::string& what) const {
        if (counted && (count < 0 || static_cast<size_t>(count) != present)) {
            Log(line, "the " + what + " counts " + std::to_string(count) + " lines but holds " +
                          std::to_string(present) + "; the lines that are there are used.");
        }
    }

private:
    // All three are references, so the lines, the section name and the log must outlive the
    // reader.
    const std::vector<std::string>& lines_;
    const std::string& section_;
    const Data_Log& log_;
    size_t pos_ = 0;
};

// Reads the current line without consuming it; ReadLevelSection skips the header lines afterwards.
// The numbers go into locals first, so a line with a good id but a bad wave count still returns a
// header that is all defaults.
Level_Header ReadHeader(const Section_Reader& reader) {
    Level_Header header;
    std::vector<std::string> values;
    int id = 0, waves = 0, background = 0, slots = 0;
    if (!reader.AtEnd() && ReadBracketValues(reader.Line(), 5, &values) && ReadInt(values[0], &id) &&
        ReadInt(values[2], &waves) && ReadInt(values[3], &background) && ReadInt(values[4], &slots)) {
        // Filled by position, so this list must follow the field order of Level_Header.
        header = {true, id, values[1], waves, background, slots};
    } else {
        reader.LogHere("the header is not 'label ( id title waves background slots )'; it reads as 0.");
    }
    return header;
}

void ReadBriefingText(const std::vector<std::string>& lines, const Section_Reader& reader,
                      Level_Section* out) {
    // An index from the start of the section, here 3 - 1 = 2, independent of where the reader
    // stands.
    const size_t index = k_Level_Header_Lines - 1;
    std::vector<std::string> values;
    if (index < lines.size() && ReadBracketValues(lines[index], 1, &values)) {
        out->briefing_text_read = true;
        out->briefing_text = values[0];
        return;
    }
    reader.Log(index < lines.size() ? index : k_No_Line,
               "the briefing text is not 'label ( text )'; the briefing shows none.");
}

// The entries of a flat block with `count` values each; a line of another shape is logged and skipped.
template <class Entry, class Fill>
void ReadEntries(const std::vector<std::string>& lines, const Level_Block& block, size_t count,
                 const char* shape, const Section_Reader& reader, std::vector<Entry>* out, Fill fill) {
    for (size_t index : block.lines) {
        std::vector<std::string> values;
        Entry entry;
        entry.line = index;
        // The entry is built afresh for each line and stored only if both steps succeed, so a fill
        // that stops halfway leaves nothing behind. The value count is checked first, which lets
        // the fill functions index their values freely.
        if (!ReadBracketValues(lines[index], count, &values) || !fill(values, &entry)) {
            reader.Log(index, "line " + QuoteForLog(lines[index]) + " is not '" + shape + "'; skipped.");
            continue;
        }
        out->push_back(std::move(entry));
    }
}

void ReadScreenBlocks(const std::vector<std::string>& lines, const Section_Reader& reader,
                      Level_Section* out) {
    ReadEntries(lines, out->briefing_pictures, 5, "label ( caption sprite a b c )", reader, &out->pictures,
                [](const std::vector<std::string>& v, Briefing_Picture* picture) {
                    picture->caption = v[0];
                    picture->sprite = v[1];
                    // One unreadable number among the three rejects the whole picture line.
                    return ReadInt(v[2], &picture->values[0]) && ReadInt(v[3], &picture->values[1]) &&
                           ReadInt(v[4], &picture->values[2]);
                });
    ReadEntries(lines, out->new_items, 4, "label ( kind name description picture )", reader, &out->pages,
                [](const std::vector<std::string>& v, New_Item_Page_Line* page) {
                    page->kind = v[0];
                    page->name = v[1];
                    page->description = v[2];
                    page->picture = v[3];
                    return true;
                });
    ReadEntries(lines, out->unit_list, 1, "label ( unit_tag )", reader, &out->units,
                [](const std::vector<std::string>& v, Unit_List_Line* unit) {
                    unit->unit_tag = v[0];
                    return true;
                });
}

void ReadAsteroids(const std::vector<std::string>& lines, const Section_Reader& reader, Level_Section* out) {
    for (size_t index : out->asteroid_block.lines) {
        const std::string& line = lines[index];
        std::vector<std::string> values;
        int count = 0;
        // The second word must be present but is not stored: "rock ( 4 x )" gives type "rock" and
        // count 4.
        if (!ReadBracketValues(line, 2, &values) || !ReadInt(values[0], &count)) {
            reader.Log(index,
                       "asteroid line " + QuoteForLog(line) + " is not 'type ( count word )'; skipped.");
            continue;
        }
        out->asteroids.push_back({index, FirstWord(line), count});
    }
}

// One spawn line of a wave: kept when well-formed and of a known type, logged otherwise.
void ReadSpawnLine(const Section_Reader& reader, const std::string& name, Level_Wave* wave) {
    const std::string& line = reader.Line();
    std::vector<std::string> values;
    Spawn_Line spawn;
    spawn.line = reader.Pos();
    // values[3] is left out of the number checks because it is the key, which is kept as a word.
    if (!ReadBracketValues(line, 5, &values) || !ReadFloat(values[0], &spawn.start) ||
        !ReadFloat(values[1], &spawn.min_interval) || !ReadFloat(values[2], &spawn.max_interval) ||
        !ReadFloat(values[4], &spawn.end)) {
        reader.LogHere("spawn line " + QuoteForLog(line) + " of " + name +
                       " is not 'type ( start min max key end )'; skipped.");
        return;
    }
    spawn.type = FirstWord(line);
    if (!data_words::IsKnownSpawnType(spawn.type)) {
        reader.LogHere("spawn line " + QuoteForLog(line) + " of " + name + " has an unknown type; skipped.");
        return;
    }
    spawn.key = values[3];
    wave->spawns.push_back(std::move(spawn));
}

// The wave block: count line, "{", then per wave a header "label ( lines duration )", "{", its spawn
// lines "type ( start min max key end )", "}"; then "}".
void ReadWaves(Section_Reader* reader, Level_Section* out) {
    reader->ReadCountLine("wave", &out->wave_block);
    reader->ReadOpening("wave block");
    while (!reader->AtClosing("wave block")) {
        Level_Wave wave;
        // Each pass appends exactly one wave, even one with a bad header, so the number is always
        // the wave's index plus 1.
        wave.number = static_cast<int>(out->waves.size()) + 1;
        const std::string name = "wave " + std::to_string(wave.number);
        wave.header_line = reader->Pos();
        std::vector<std::string> values;
        wave.header_read = ReadBracketValues(reader->Line(), 2, &values) &&
                           ReadInt(values[0], &wave.line_count) && ReadFloat(values[1], &wave.duration);
        if (!wave.header_read) {
            reader->LogHere("the header of " + name + " " + QuoteForLog(reader->Line()) +
                            " is not 'label ( lines duration )'; it reads as 0.");
            // The count may have been read before the duration failed, as in "label ( 5 x )", so
            // both are reset to match the logged message.
            wave.line_count = 0;
            wave.duration = 0.0f;
        }
        reader->Skip(1);
        reader->ReadOpening(name);
        while (!reader->AtClosing(name)) {
            // Recorded before parsing, so skipped lines still count. A wave announcing 3 lines
            // with one of unknown type passes the count check yet holds 2 spawns.
            wave.lines.push_back(reader->Pos());
            ReadSpawnLine(*reader, name, &wave);
            reader->Skip(1);
        }
        reader->CheckCount(wave.header_read, wave.line_count, wave.lines.size(), wave.header_line, name);
        out->waves.push_back(std::move(wave));
    }
    const Level_Block& block = out->wave_block;
    // This count is of waves, not of lines, so it is compared with the waves read.
    reader->CheckCount(block.counted, block.count, out->waves.size(), block.count_line, "wave block");
    out->wave_count = out->header.waves;
    // A header count of 10 over 8 waves is logged and becomes 8, so wave_count always ends equal
    // to the number of waves held, while header.waves keeps the value read. A malformed header
    // counts as 0 waves, and a negative count turns into a huge unsigned value that cannot match.
    if (static_cast<size_t>(out->wave_count) != out->waves.size()) {
        reader->Log(out->header.read ? 0 : k_No_Line,
                    "the header counts " + std::to_string(out->wave_count) + " waves but the script holds " +
                        std::to_string(out->waves.size()) + "; the waves that are there are played.");
        out->wave_count = static_cast<int>(out->waves.size());
    }
}

}  // namespace

std::string LevelSectionName(int level) {
    if (level == data_words::k_Survival_Id) {
        return data_words::k_Survival_Section;
    }
    if (level >= 1 && level <= data_words::k_Campaign_Levels) {
        return "level_" + std::to_string(level);
    }
    return {};
}

// Cuts first, then swaps one character for one, so "Big_Red_Ship" with a limit of 7 becomes "Big
// Red". Shorter or empty words pass through uncut.
std::string LevelText(const std::string& word, size_t max_length) {
    std::string text = word.substr(0, max_length);
    std::replace(text.begin(), text.end(), '_', ' ');
    return text;
}

Level_Section ReadLevelSection(const std::vector<std::string>& lines, const std::string& section,
                               const Data_Log& log) {
    Level_Section out;
    Section_Reader reader(lines, section, log);
    out.header = ReadHeader(reader);
    // Skips all three lines even after a malformed header, so the first block is looked for at the
    // same place either way.
    reader.Skip(k_Level_Header_Lines);
    // The screens read these three themselves.
    out.briefing_pictures = reader.ReadFlatBlock("briefing picture");
    out.new_items = reader.ReadFlatBlock("new item");
    out.unit_list = reader.ReadFlatBlock("unit list");
    out.asteroid_block = reader.ReadFlatBlock("asteroid");
    ReadAsteroids(lines, reader, &out);
    // Needs the header already read, because the wave total is checked against it.
    ReadWaves(&reader, &out);
    out.end = reader.Pos();
    return out;
}

void ReadLevelScreenEntries(const std::vector<std::string>& lines, const std::string& section,
                            const Data_Log& log, Level_Section* out) {
    // This reader stays at the first line and serves only to log; the entries are found through
    // the positions stored in the blocks.
    const Section_Reader reader(lines, section, log);
    // Emptied first because the entries are appended, so a repeated call does not double them.
    out->pictures.clear();
    out->pages.clear();
    out->units.clear();
    ReadBriefingText(lines, reader, out);
    ReadScreenBlocks(lines, reader, out);
}
