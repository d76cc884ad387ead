// The particle presets: the description reader, and the written files read back through the game's reader.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine_toolkit/particle_info.h"
#include "tools/particles/preset_text.h"

namespace {

// Checks particle presets on their way from text to bytes and back. The first tests feed
// Read_Presets a block held in memory: a good one must survive Particle_Info_Write and
// Particle_Info_Read unchanged, and damaged copies must be refused with the right line number. The
// later tests load the real presets.txt and compare each preset with the file of that name in the
// run folder, so those files must be written before the tests run. Expect_Same is the shared
// field-by-field comparison.
const std::string k_Presets = std::string(STARVAULT_SOURCE_DIR) + "/data/particles/presets.txt";
const std::string k_Run_Dir = STARVAULT_RUN_DIR;

// Every field with a value of its own, so a value landing in the wrong field shows.
const char* const k_Full_Block =
    "[test.px]\n"
    "emission = 321\n"
    "lifetime = -1\n"
    "particle_life_min = 0.25\n"
    "particle_life_max = 1.75\n"
    "direction = 3.1416\n"
    "spread = 6.2832\n"
    "relative = true\n"
    "speed_min = 11.5\n"
    "speed_max = 12.5\n"
    "gravity_min = -13\n"
    "gravity_max = 14\n"
    "radial_accel_min = -15.5\n"
    "radial_accel_max = 16.5\n"
    "tangential_accel_min = -17\n"
    "tangential_accel_max = 18\n"
    "size_start = 1.9\n"
    "size_end = 0.02\n"
    "size_variation = 0.21\n"
    "spin_start = -2.2\n"
    "spin_end = 2.3\n"
    "spin_variation = 0.24\n"
    "colour_start = 0.1 0.2 0.3 0.4   # red green blue alpha\n"
    "colour_end = 0.5 0.6 0.7 0.8\n"
    "colour_variation = 0.27\n"
    "alpha_variation = 0.28\n";

// The values of k_Full_Block, typed by hand so that the reader is checked against something it
// didn't produce. A new field needs a line in the block, one here and one in Expect_Same; the line
// numbers in the refusal test shift if it isn't added at the end.
Particle_Info Full_Block_Values() {
    Particle_Info info;
    info.emission = 321;
    info.lifetime = -1.0f;
    info.particle_life_min = 0.25f;
    info.particle_life_max = 1.75f;
    info.direction = 3.1416f;
    info.spread = 6.2832f;
    info.relative = true;
    info.speed_min = 11.5f;
    info.speed_max = 12.5f;
    info.gravity_min = -13.0f;
    info.gravity_max = 14.0f;
    info.radial_accel_min = -15.5f;
    info.radial_accel_max = 16.5f;
    info.tangential_accel_min = -17.0f;
    info.tangential_accel_max = 18.0f;
    info.size_start = 1.9f;
    info.size_end = 0.02f;
    info.size_variation = 0.21f;
    info.spin_start = -2.2f;
    info.spin_end = 2.3f;
    info.spin_variation = 0.24f;
    info.colour_start = {0.1f, 0.2f, 0.3f, 0.4f};
    info.colour_end = {0.5f, 0.6f, 0.7f, 0.8f};
    info.colour_variation = 0.27f;
    info.alpha_variation = 0.28f;
    return info;
}

// Compares floats exactly, since text parsed to the nearest float and then copied through bytes
// should lose nothing. EXPECT rather than ASSERT lets one run report every field that differs.
void Expect_Same(const Particle_Info& a, const Particle_Info& b) {
    EXPECT_EQ(a.emission, b.emission);
    EXPECT_EQ(a.lifetime, b.lifetime);
    EXPECT_EQ(a.particle_life_min, b.particle_life_min);
    EXPECT_EQ(a.particle_life_max, b.particle_life_max);
    EXPECT_EQ(a.direction, b.direction);
    EXPECT_EQ(a.spread, b.spread);
    EXPECT_EQ(a.relative, b.relative);
    EXPECT_EQ(a.speed_min, b.speed_min);
    EXPECT_EQ(a.speed_max, b.speed_max);
    EXPECT_EQ(a.gravity_min, b.gravity_min);
    EXPECT_EQ(a.gravity_max, b.gravity_max);
    EXPECT_EQ(a.radial_accel_min, b.radial_accel_min);
    EXPECT_EQ(a.radial_accel_max, b.radial_accel_max);
    EXPECT_EQ(a.tangential_accel_min, b.tangential_accel_min);
    EXPECT_EQ(a.tangential_accel_max, b.tangential_accel_max);
    EXPECT_EQ(a.size_start, b.size_start);
    EXPECT_EQ(a.size_end, b.size_end);
    EXPECT_EQ(a.size_variation, b.size_variation);
    EXPECT_EQ(a.spin_start, b.spin_start);
    EXPECT_EQ(a.spin_end, b.spin_end);
    EXPECT_EQ(a.spin_variation, b.spin_variation);
    // Both colours go through the same four channel checks, so swapped channels show up as well as
    // swapped colours.
    for (const auto& [x, y] :
         {std::pair{a.colour_start, b.colour_start}, std::pair{a.colour_end, b.colour_end}}) {
        EXPECT_EQ(x.r, y.r);
        EXPECT_EQ(x.g, y.g);
        EXPECT_EQ(x.b, y.b);
        EXPECT_EQ(x.a, y.a);
    }
    EXPECT_EQ(a.colour_variation, b.colour_variation);
    EXPECT_EQ(a.alpha_variation, b.alpha_variation);
}

// A file that can't be opened reads as an empty string, which the caller's size check then
// rejects.
std::string Read_File(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

// The text with one line replaced (by number, from 1), or dropped when `line` is empty.
std::string With_Line(const std::string& text, int number, const std::string& line) {
    // getline strips each newline and the loop puts it back. A replacement may hold a newline of
    // its own, which adds a line and moves the later ones down. A number past the end leaves the
    // text as it was.
    std::istringstream in(text);
    std::string out, current;
    for (int i = 1; std::getline(in, current); ++i) {
        if (i != number) {
            out += current + "\n";
        } else if (!line.empty()) {
            out += line + "\n";
        }
    }
    return out;
}

}  // namespace

TEST(Preset_Text_Test, ADescriptionReadsBackThroughTheBlock) {
    std::vector<Particle_Preset> presets;
    std::string error;
    ASSERT_TRUE(Read_Presets(k_Full_Block, "presets.txt", &presets, &error)) << error;
    // Stops here on a wrong count, because the next lines index the first preset.
    ASSERT_EQ(presets.size(), 1u);
    EXPECT_EQ(presets[0].file, "test.px");
    Expect_Same(presets[0].info, Full_Block_Values());

    // The second half skips the text: the parsed values go out to the binary block and come back,
    // so a field written at one place and read from another would differ.
    uint8_t block[k_Particle_Info_Size];
    Particle_Info_Write(presets[0].info, block);
    Particle_Info read;
    ASSERT_TRUE(Particle_Info_Read(block, sizeof block, &read));
    Expect_Same(read, Full_Block_Values());
}

TEST(Preset_Text_Test, RefusesABadDescriptionNamingTheLine) {
    const std::string full = k_Full_Block;
    const struct {
        std::string text;
        int line;
    } cases[] = {
        {With_Line(full, 2, "emision = 321"), 2},
        {With_Line(full, 2, "emission 321"), 2},
        {With_Line(full, 2, "emission = -1"), 2},
        {With_Line(full, 2, "emission = 3.5"), 2},
        {With_Line(full, 3, "lifetime = fast"), 3},
        {With_Line(full, 3, "lifetime = inf"), 3},
        {With_Line(full, 3, "lifetime = 1e9"), 3},
        {With_Line(full, 3, "lifetime = 1 2"), 3},
        {With_Line(full, 8, "relative = yes"), 8},
        {With_Line(full, 23, "colour_start = 0.1 0.2 0.3"), 23},
        {With_Line(full, 26, "alpha_variation = 0.28\nsize_end = 0.1"), 27},
        {With_Line(full, 26, ""), 1},
        {With_Line(full, 1, "[Test.px]"), 1},
        {With_Line(full, 1, "[test.dat]"), 1},
        {With_Line(full, 1, "[../test.px]"), 1},
        {With_Line(full, 1, "[test.px"), 1},
        {"emission = 3\n" + full, 1},
        {full + full, 27},
        {"# nothing\n", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<Particle_Preset> presets;
        std::string error;
        EXPECT_FALSE(Read_Presets(c.text, "presets.txt", &presets, &error));
        // rfind with position 0 tests for a prefix: a bad lifetime must give an error starting
        // with "presets.txt:3: ". The wording after that is free to change.
        EXPECT_EQ(error.rfind("presets.txt:" + std::to_string(c.line) + ": ", 0), 0u) << error;
    }
}

TEST(Written_Presets_Test, EveryPresetTheGameLoadsIsWrittenFromItsDescription) {
    std::vector<Particle_Preset> presets;
    std::string error;
    ASSERT_TRUE(Load_Presets(k_Presets, &presets, &error)) << error;
    std::set<std::string> described;
    for (const Particle_Preset& preset : presets) {
        SCOPED_TRACE(preset.file);
        described.insert(preset.file);
        const std::string bytes = Read_File(k_Run_Dir + "/" + preset.file);
        // A missing or cut-off file stops the test here, before its bytes are parsed.
        ASSERT_EQ(bytes.size(), k_Particle_Info_Size);
        Particle_Info read;
        ASSERT_TRUE(Particle_Info_Read(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &read));
        Expect_Same(read, preset.info);
        // A preset that emits nothing, lives no time or starts fully transparent would still match
        // its description, so these limits are checked apart from the comparison. Equal minimum
        // and maximum life is allowed.
        EXPECT_GT(read.emission, 0);
        EXPECT_GT(read.particle_life_min, 0.0f);
        EXPECT_LE(read.particle_life_min, read.particle_life_max);
        EXPECT_GT(read.colour_start.a, 0.0f);
    }
    // The list is kept by hand, so adding, renaming or removing a preset means changing it as
    // well.
    const std::set<std::string> loaded = {"p1a.px",    "p1b.px",    "parts1.px", "p3.px",
                                          "parts2.px", "parts4.px", "parts5.px", "parts9.px",
                                          "p6.px",     "parts7.px", "parts8.px", "parts10.px"};
    // Set equality fails both for a name without a description and for a description without a
    // name here.
    EXPECT_EQ(described, loaded);
}

// Reads only the descriptions; the test above ties them to the written files. Presets in neither
// set, such as parts1.px, have no lifetime rule here.
TEST(Written_Presets_Test, LifetimesSuitHowEachEffectFires) {
    std::vector<Particle_Preset> presets;
    std::string error;
    ASSERT_TRUE(Load_Presets(k_Presets, &presets, &error)) << error;
    // Fired once at launch: only an endless system keeps trailing the missile.
    const std::set<std::string> fired_once = {"p1b.px"};
    // Fired every frame while the effect shortens the lifetime: it must run out.
    const std::set<std::string> running_out = {"p3.px", "parts2.px", "parts4.px", "parts5.px", "p6.px"};
    for (const Particle_Preset& preset : presets) {
        SCOPED_TRACE(preset.file);
        if (fired_once.count(preset.file) != 0) {
            // -1 is the endless lifetime, and it is compared exactly because any other value would
            // fail the rule.
            EXPECT_EQ(preset.info.lifetime, -1.0f);
        } else if (running_out.count(preset.file) != 0) {
            // Infinity is greater than zero and would pass the next check, yet it would never run
            // out.
            EXPECT_TRUE(std::isfinite(preset.info.lifetime));
            EXPECT_GT(preset.info.lifetime, 0.0f);
        }
    }
}
