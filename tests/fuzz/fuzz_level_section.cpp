// Feeds arbitrary bytes to the level-section reader. Crashes, positions outside the section, more
// waves, spawn lines or screen entries than the section has lines, and a wave count that disagrees
// with the waves read all stop the run.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "data_format/level_format.h"

namespace {

void Check(bool holds) {
    if (!holds) {
        __builtin_trap();
    }
}

void CheckBlock(const Level_Block& block, size_t lines) {
    Check(block.count_line == k_No_Line || block.count_line < lines);
    for (size_t index : block.lines) {
        Check(index < lines);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<std::string> lines =
        SplitDataLines(std::string(reinterpret_cast<const char*>(data), size));
    const size_t n = lines.size();
    const Data_Log log = [n](const Data_Message& message) {
        Check(message.line == k_No_Line || message.line < n);
        Check(message.text.rfind("Level script fuzz: ", 0) == 0);
    };
    Level_Section read = ReadLevelSection(lines, "fuzz", log);
    ReadLevelScreenEntries(lines, "fuzz", log, &read);
    for (const Level_Block* block : {&read.briefing_pictures, &read.new_items, &read.unit_list,
                                     &read.asteroid_block, &read.wave_block}) {
        CheckBlock(*block, n);
    }
    // The screens' entries come only from their own block's lines.
    Check(read.pictures.size() <= read.briefing_pictures.lines.size());
    Check(read.pages.size() <= read.new_items.lines.size());
    Check(read.units.size() <= read.unit_list.lines.size());
    for (const Briefing_Picture& picture : read.pictures) {
        Check(picture.line < n);
    }
    for (const New_Item_Page_Line& page : read.pages) {
        Check(page.line < n);
    }
    for (const Unit_List_Line& unit : read.units) {
        Check(unit.line < n);
    }
    for (const Asteroid_Line& line : read.asteroids) {
        Check(line.line < n);
    }
    Check(read.waves.size() <= n && read.end <= n);
    size_t spawns = 0;
    for (const Level_Wave& wave : read.waves) {
        Check(wave.header_line < n);
        Check(wave.spawns.size() <= wave.lines.size());
        for (const Spawn_Line& spawn : wave.spawns) {
            Check(spawn.line < n);
        }
        spawns += wave.lines.size();
    }
    Check(spawns <= n);
    Check(static_cast<size_t>(read.wave_count) == read.waves.size());
    return 0;
}
