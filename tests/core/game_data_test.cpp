/*
 * Checks how the text of the game data becomes records: the stats table, upgrade items, NPC blocks
 * and weapon blocks, plus the difficulty multipliers, reading a section through the data script,
 * and finding records in a level. The parsers take text and a fake engine, whose log lines show
 * which faults were reported. The common rule is that a bad value reads as zero or its line is
 * skipped, with a log entry, while the data around it still lands in its place. Helpers build a
 * stats text whose values reveal their own line number, so a shifted line shows up as a wrong
 * value.
 */
#include "core/game_data.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/level.h"
#include "tests/support/fake_engine.h"

namespace {

// Looks for a part of a log line, so the tests fix the telling words and leave the rest of the
// message free.
bool Logged(const Fake_Engine& engine, const std::string& part) {
    for (const std::string& line : engine.log_lines) {
        if (line.find(part) != std::string::npos) {
            return true;
        }
    }
    return false;
}

// The int lines of the stats table; every other line is a float line.
bool IsIntLine(int n) {
    // Eleven int lines, which leaves 58 of the 69 as float lines. A stats line that changes type
    // must be changed here too, or the built text and the expected values go wrong together.
    for (int i : {1, 2, 3, 5, 6, 48, 49, 50, 63, 64, 69}) {
        if (n == i) {
            return true;
        }
    }
    return false;
}

// Line n holds n (int lines) or n + 0.5 (float lines); every label is the same, so only the
// position can tell the lines apart.
std::string StatsText() {
    std::string text;
    for (int n = 1; n <= k_Stats_Line_Count; ++n) {
        text += "value ( " + (IsIntLine(n) ? std::to_string(n) : std::to_string(n) + ".5") + " )\n";
        if (n == 20) {
            text += "\n   \r\n";  // blank lines vanish
        }
    }
    return text;
}

// The value StatsText wrote on line n, so the two must change together.
double Expected(int n) {
    return IsIntLine(n) ? n : n + 0.5;
}

// Swaps line n, counted from 1, and leaves the others as they were. The text is split by the same
// splitter as the data, which drops the blank lines, so n is a table line and not a raw text line.
// It must lie within the table, as the index is not checked.
std::string Replace_Line(const std::string& text, int n, const std::string& line) {
    std::vector<std::string> lines = SplitDataLines(text);
    lines[n - 1] = line;
    std::string out;
    for (const std::string& l : lines) out += l + "\n";
    return out;
}

}  // namespace

TEST(Stats_Table_Parse, EveryLineLandsInItsFieldByPosition) {
    Fake_Engine engine;
    Stats_Table stats;
    // The extra line must neither overwrite a field nor count as an error: the parse still
    // succeeds with an empty log.
    std::string text = StatsText() + "value ( 999 )\n";  // a 70th line is ignored
    EXPECT_TRUE(ParseStats(text, &stats, &engine));
    EXPECT_TRUE(engine.log_lines.empty());
    // This loop checks access by number; the two lists below check that each named field sits on
    // the number it should.
    for (int n = 1; n <= k_Stats_Line_Count; ++n) {
        EXPECT_DOUBLE_EQ(stats.Line(n), Expected(n)) << "line " << n;
    }
    // The named fields, against the line numbers of the table.
    const std::pair<int, int> ints[] = {
        {1, stats.level_count},
        {2, stats.unused_2},
        {3, stats.max_energy_cells},
        {5, stats.full_cell_charge},
        {6, stats.asteroid_hp},
        {48, stats.hp_upgrade_hp},
        {49, stats.hp_upgrade_2_hp},
        {50, stats.hp_upgrade_3_hp},
        {63, stats.enemy_turret_hp},
        {64, stats.enemy_turret2_hp},
        {69, stats.survival_upgrade_points},
    };
    for (const auto& [line, value] : ints) {
        // An int line holds its own number, so a field read from the wrong line shows that line's
        // number as its value.
        EXPECT_EQ(value, line) << "line " << line;
    }
    const std::pair<int, float> floats[] = {
        {4, stats.energy_refill_period},
        {7, stats.wave_pause},
        {8, stats.win_delay},
        {9, stats.fail_delay},
        {10, stats.player_turret_reload},
        {11, stats.player_turret_turn_time},
        {12, stats.cell_size},
        {13, stats.bonus_hp},
        {14, stats.rof_bonus_time},
        {15, stats.double_fire_bonus_time},
        {16, stats.shield_bonus_time},
        {17, stats.weapon_bonus_time},
        {18, stats.gauss_bonus_time},
        {19, stats.bonus_lifetime},
        {20, stats.player_mine_box_scale},
        {21, stats.player_mine_damage},
        {22, stats.base_mine_damage},
        {23, stats.extra_turret_lifetime},
        {24, stats.player_magnet_mine_seek_radius},
        {25, stats.player_magnet_mine_max_speed},
        {26, stats.player_magnet_mine_acceleration},
        {27, stats.player_magnet_mine_lose_distance},
        {28, stats.base_mine_seek_radius},
        {29, stats.base_mine_max_speed},
        {30, stats.base_mine_acceleration},
        {31, stats.base_mine_lose_distance},
        {32, stats.enemy_magnet_mine_max_speed},
        {33, stats.enemy_magnet_mine_acceleration},
        {34, stats.enemy_magnet_mine_damage},
        {35, stats.attack_delay},
        {36, stats.retarget_delay},
        {37, stats.player_turret_emp_time},
        {38, stats.mine_carrier_mine_interval},
        {39, stats.carrier_drone_interval},
        {40, stats.base_drone_interval},
        {41, stats.base_first_mine_delay},
        {42, stats.unused_42},
        {43, stats.unused_43},
        {44, stats.hard_hp_multiplier},
        {45, stats.hard_damage_multiplier},
        {46, stats.generator_refill_reduction},
        {47, stats.wall_hp},
        {51, stats.drones_upgrade_capacity},
        {52, stats.drones_upgrade_divisor},
        {53, stats.drones_upgrade_2_capacity},
        {54, stats.drones_upgrade_2_divisor},
        {55, stats.magnet_mines_upgrade_capacity},
        {56, stats.magnet_mines_upgrade_divisor},
        {57, stats.magnet_mines_upgrade_2_capacity},
        {58, stats.magnet_mines_upgrade_2_divisor},
        {59, stats.destroyer_build_time},
        {60, stats.cruiser_build_time},
        {61, stats.battleship_build_time},
        {62, stats.hack_click_progress},
        {65, stats.hacked_turret_lifetime},
        {66, stats.boss_shield_on_time},
        {67, stats.boss_shield_off_time},
        {68, stats.boss_turret_drop_interval},
    };
    // 11 ints and 58 floats make 69, so a line added to the table without an entry in these lists
    // fails here.
    EXPECT_EQ(std::size(ints) + std::size(floats), static_cast<size_t>(k_Stats_Line_Count));
    for (const auto& [line, value] : floats) {
        EXPECT_FLOAT_EQ(value, line + 0.5f) << "line " << line;
    }
    // The wave pause also starts its countdown.
    EXPECT_FLOAT_EQ(stats.wave_pause_countdown, 7.5f);
}

TEST(Stats_Table_Parse, BadLinesReadAsZeroAndKeepTheOthersInPlace) {
    struct Case {
        int line;
        std::string text;
    };
    const Case cases[] = {
        {1, "value ( 1.5 )"},           // a fraction on an int line
        {2, "value ( two )"},           // not a number
        {4, "value ( 4.5 4.5 )"},       // two values
        {6, "value(6)"},                // brackets written against the words
        {10, "value ( 10.5"},           // no closing bracket
        {11, "value ( nan )"},          // not finite
        {48, "value ( 99999999999 )"},  // out of 32-bit range
        {13, ""},                       // filled in below: a 2000-character word
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Fake_Engine engine;
        Stats_Table stats;
        // The empty text stands for a word of 2000 nines, built here to keep the table readable.
        // It checks that an overlong word is refused like any other bad value.
        const std::string line = c.text.empty() ? "value ( " + std::string(2000, '9') + " )" : c.text;
        // One bad line makes the whole parse return false, yet the rest of the table is still
        // filled in, as the checks below show.
        EXPECT_FALSE(ParseStats(Replace_Line(StatsText(), c.line, line), &stats, &engine));
        EXPECT_DOUBLE_EQ(stats.Line(c.line), 0.0);
        EXPECT_TRUE(Logged(engine, "stats line " + std::to_string(c.line) + " "));
        // The lines around it are read by position, undisturbed.
        EXPECT_DOUBLE_EQ(stats.Line(c.line + 1), Expected(c.line + 1));
        if (c.line > 1) {
            EXPECT_DOUBLE_EQ(stats.Line(c.line - 1), Expected(c.line - 1));
        }
    }
}

TEST(Stats_Table_Parse, AShortSectionZeroesTheRestAndZeroDivisorsAreReported) {
    Fake_Engine engine;
    Stats_Table stats;
    stats.survival_upgrade_points = 5;  // values from an earlier read do not survive
    std::string text;
    for (int n = 1; n <= 11; ++n) text += "v ( " + std::to_string(n) + " )\n";
    EXPECT_FALSE(ParseStats(text, &stats, &engine));
    EXPECT_EQ(stats.level_count, 1);
    EXPECT_FLOAT_EQ(stats.player_turret_turn_time, 11.0f);
    EXPECT_FLOAT_EQ(stats.cell_size, 0.0f);
    EXPECT_EQ(stats.survival_upgrade_points, 0);
    EXPECT_TRUE(Logged(engine, "stats has 11 lines of 69"));
    // The cell size and the recharge divisors are divided by; the refill period restarts a countdown.
    for (int n : {12, 52, 54, 56, 58}) {
        // These five lines all lie beyond the eleventh, so they were zeroed and must be reported
        // as well as the short section itself.
        EXPECT_TRUE(Logged(engine, "stats line " + std::to_string(n) + " must be above 0")) << n;
    }
    EXPECT_FALSE(Logged(engine, "stats line 4 must be above 0"));

    Fake_Engine empty_engine;
    // The same table is passed again, so the level count of 1 from the parse above has to be
    // cleared. The new engine keeps the earlier log out of this case.
    EXPECT_FALSE(ParseStats("", &stats, &empty_engine));
    EXPECT_EQ(stats.level_count, 0);
}

TEST(Upgrade_Item_Parse, GoodLinesInOrderAndBadOnesSkipped) {
    Fake_Engine engine;
    // These two words are longer than the fields they go into, to show that they are cut and that
    // the line is still accepted.
    const std::string long_word(60, 'w');
    const std::string long_text(300, 'd');
    // Six items, of which the first, fourth and sixth are good. The other three must be dropped
    // without disturbing the order of those kept.
    const std::string text =
        "Item ( Base <HP_Upgrade> Hull_Plating Adds_hit_points hp_upgrade_sprite 10 1 0 )\n"
        "Item ( Base <HP_Upgrade_2> Hull ( 2 ) hp_upgrade_sprite 20 1 1 )\n"  // too many words
        "Item ( Turret <Laser_Turret_Upgrade> Laser Lasers pic ten 0 0 )\n"   // cost not a number
        "Item ( Turret <Gauss_Turret_Upgrade> Gauss Fast base_gauss_turret_upgrade_sprite 30 0 7 )\n"
        "Item ( Base <Base_Drones_Upgrade> Drones Drones pic 5 0 0\n"  // no closing bracket
        "Item ( " +
        long_word + " <Beam_Turret_Upgrade> " + long_word + " " + long_text + " pic 1 0 0 )\n";
    std::vector<Upgrade_Item_Line> items(1);  // the list is appended to, never emptied
    ParseUpgradeItems(text, &items, &engine);
    // The one entry already there plus three good lines. The parsed items therefore start at index
    // 1.
    ASSERT_EQ(items.size(), 4u);

    EXPECT_EQ(items[1].kind, "Base");
    EXPECT_EQ(items[1].tag, "<HP_Upgrade>");
    EXPECT_EQ(items[1].name, "Hull_Plating");
    EXPECT_EQ(items[1].description, "Adds_hit_points");
    EXPECT_EQ(items[1].picture, "hp_upgrade_sprite");
    EXPECT_EQ(items[1].cost, 10);
    // The two flags at the end of the line are locked and then hidden: "1 0" gives a locked item
    // that is not hidden.
    EXPECT_TRUE(items[1].locked);
    EXPECT_FALSE(items[1].hidden);

    EXPECT_EQ(items[2].tag, "<Gauss_Turret_Upgrade>");
    EXPECT_FALSE(items[2].locked);
    EXPECT_TRUE(items[2].hidden);  // any non-zero value

    // Words are cut to their field widths.
    EXPECT_EQ(items[3].kind.size(), k_Name_Length);
    EXPECT_EQ(items[3].name.size(), k_Name_Length);
    // The description has its own, separate limit, so a 300-letter one is cut to a different width
    // than the names.
    EXPECT_EQ(items[3].description.size(), k_Description_Length);

    int skipped = 0;
    // The comparison is worked out first and adds 1 for a matching line and 0 for the others.
    for (const std::string& line : engine.log_lines) skipped += line.find("skipped") != std::string::npos;
    // One entry each for the line with too many words, the cost "ten" and the missing bracket.
    EXPECT_EQ(skipped, 3);
}

namespace {

const char* const k_Npc_Text =
    "Npc ( <Absorber> )\n"
    "{\n"
    "hp ( 120.5 )\n"
    "score ( 50 )\n"
    "drop ( 10 <Bonus_Wall> )\n"
    "motion ( 40 60 0.8 1.5 )\n"
    "guns ( 1 2 3 4 5 6 7 8 )\n"
    "trails ( -1 -2 -3 -4 -5 -6 -7 -8 )\n"
    "w1 ( <Enemy_Laser> )\n"
    "w2 ( <No_Weapon> )\n"
    "w3 ( <No_Weapon> )\n"
    "w4 ( <Enemy_Missile> )\n"
    "}\n"
    "Npc ( <Absorber> )\n"  // the same key again: only the first block counts
    "{\n"
    "hp ( 999 )\n"
    "}\n"
    "Npc ( <Cut> )\n"  // cut short after its score, with a bad score
    "{\n"
    "hp ( 7 )\n"
    "score ( lots )\n"
    "}\n"
    "Npc ( <Last> )\n"
    "{\n"
    "hp ( 3 )\n";

}  // namespace

TEST(Npc_Data_Parse, TheFirstBlockOfTheKeyWithEveryFieldInPlace) {
    Fake_Engine engine;
    // The type name comes from the caller and the key selects the block, so one block can serve
    // types with different names.
    std::unique_ptr<Npc_Data> record = ParseNpcData(k_Npc_Text, "Absorber2", "<Absorber>", &engine);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->type_name, "Absorber2");
    EXPECT_EQ(record->key, "<Absorber>");
    // The second block with this key holds 999, so 120.5 proves that the first one was used.
    EXPECT_FLOAT_EQ(record->hit_points, 120.5f);
    EXPECT_EQ(record->score, 50);
    EXPECT_EQ(record->drop_chance, 10);
    EXPECT_EQ(record->bonus_kind, "<Bonus_Wall>");
    EXPECT_FLOAT_EQ(record->speed_min, 40.0f);
    EXPECT_FLOAT_EQ(record->speed_max, 60.0f);
    EXPECT_FLOAT_EQ(record->turn_time_min, 0.8f);
    EXPECT_FLOAT_EQ(record->turn_time_max, 1.5f);
    for (int i = 0; i < 8; ++i) {
        EXPECT_FLOAT_EQ(record->gun_mounts[i], static_cast<float>(i + 1));     // block line 7
        EXPECT_FLOAT_EQ(record->trail_mounts[i], -static_cast<float>(i + 1));  // block line 8
    }
    EXPECT_EQ(record->weapon_keys[0], "<Enemy_Laser>");
    // The word for "no weapon" is kept as written; it is not turned into an empty key.
    EXPECT_EQ(record->weapon_keys[1], "<No_Weapon>");
    EXPECT_EQ(record->weapon_keys[3], "<Enemy_Missile>");
    // Checked before the two lookups below, so it speaks for the good block alone.
    EXPECT_TRUE(engine.log_lines.empty());

    // An unknown key gives a null pointer and not an empty record, so callers must test the
    // result.
    EXPECT_EQ(ParseNpcData(k_Npc_Text, "Absorber", "<Unknown>", &engine), nullptr);
    EXPECT_EQ(ParseNpcData(k_Npc_Text, "Absorber", "<absorber>", &engine), nullptr);  // case counts
}

TEST(Npc_Data_Parse, ACutBlockStopsAtItsEndAndLeavesZeroes) {
    // The two blocks end in different ways: one at its closing brace after the score, the other
    // where the text itself runs out, with no brace at all.
    for (const char* key : {"<Cut>", "<Last>"}) {
        SCOPED_TRACE(key);
        Fake_Engine engine;
        std::unique_ptr<Npc_Data> record = ParseNpcData(k_Npc_Text, "Fighter", key, &engine);
        ASSERT_NE(record, nullptr);
        // What was read before the cut is kept: 7 for the first key and 3 for the second.
        EXPECT_GT(record->hit_points, 0.0f);
        // Zero for two reasons: the first block has a word where the number belongs, and the
        // second has no score line.
        EXPECT_EQ(record->score, 0);
        EXPECT_EQ(record->bonus_kind, "");
        EXPECT_FLOAT_EQ(record->turn_time_max, 0.0f);
        EXPECT_EQ(record->weapon_keys[0], "");
        EXPECT_TRUE(Logged(engine, "is cut short"));
        // The turn times were never reached, so they are zero and are reported on top of the cut
        // itself.
        EXPECT_TRUE(Logged(engine, "turn times must be above 0"));
    }
    // The bad score line is reported by its block line.
    Fake_Engine engine;
    ParseNpcData(k_Npc_Text, "Fighter", "<Cut>", &engine);
    EXPECT_TRUE(Logged(engine, "<Cut>, line 4"));
}

TEST(Weapon_Data_Parse, OneRecordPerWeaponBlock) {
    const std::string text =
        "Weapon ( <Player_Laser> )\n"
        "{\n"
        "kind ( <Green_Laser> <Projectile> <Direct> )\n"
        "damage ( 10 )\n"
        "reload ( 0.25 )\n"
        "speed ( 700 )\n"
        "burst ( 3 )\n"
        "burst_delay ( 0.05 )\n"
        "}\n"
        "weapon ( <Lower_Case> )\n"  // the label must be exactly "Weapon": passed over line by line
        "{\n"
        "kind ( <Red_Laser> <Projectile> <Direct> )\n"
        "damage ( 5 )\n"
        "}\n"
        "Weapon ( <Cut> )\n"  // cut short by the next block
        "{\n"
        "kind ( <Emp_Ball> <Projectile> <Homing> )\n"
        "damage ( oops )\n"
        "Weapon ( <Enemy_Beam> )\n"
        "{\n"
        "kind ( <Beam> <Beam> <Direct> )\n"
        "damage ( 2.5 )\n"
        "reload ( 1 )\n"
        "speed ( 0 )\n"
        "burst ( 1 )\n"
        "burst_delay ( 0 )\n"
        "}\n";
    // Three records are expected from four blocks, as the one with the lower-case label yields
    // none.
    Fake_Engine engine;
    std::vector<std::unique_ptr<Weapon_Data>> records;
    ParseWeapons(text, &records, &engine);
    ASSERT_EQ(records.size(), 3u);

    const Weapon_Data& laser = *records[0];
    EXPECT_EQ(laser.key, "<Player_Laser>");
    // The kind line carries three words, which fill the projectile kind, weapon type and aim mode
    // in that order.
    EXPECT_EQ(laser.projectile_kind, "<Green_Laser>");
    EXPECT_EQ(laser.weapon_type, "<Projectile>");
    EXPECT_EQ(laser.aim_mode, "<Direct>");
    EXPECT_FLOAT_EQ(laser.damage, 10.0f);
    EXPECT_FLOAT_EQ(laser.reload, 0.25f);
    EXPECT_FLOAT_EQ(laser.speed, 700.0f);
    EXPECT_EQ(laser.burst_count, 3);
    EXPECT_FLOAT_EQ(laser.burst_delay, 0.05f);

    const Weapon_Data& cut = *records[1];
    EXPECT_EQ(cut.key, "<Cut>");
    // The kind line came before the cut and is kept.
    EXPECT_EQ(cut.aim_mode, "<Homing>");
    // The damage line is there but holds no number.
    EXPECT_FLOAT_EQ(cut.damage, 0.0f);
    // The reload line is absent, because the next header ended the block. It reads as zero, just
    // like the bad damage.
    EXPECT_FLOAT_EQ(cut.reload, 0.0f);
    EXPECT_TRUE(Logged(engine, "weapon block <Cut> is cut short"));

    // The block after a cut one is read whole.
    const Weapon_Data& beam = *records[2];
    // The header that ended the cut block must not be used up by it, or this weapon would be lost.
    EXPECT_EQ(beam.key, "<Enemy_Beam>");
    EXPECT_FLOAT_EQ(beam.damage, 2.5f);
    EXPECT_EQ(beam.burst_count, 1);
}

TEST(Difficulty_Rules, HardMultipliesTheWholeValueAndNeitherFlagPlaysEasy) {
    Stats_Table stats;
    stats.hard_hp_multiplier = 1.5f;
    stats.hard_damage_multiplier = 2.0f;
    struct Case {
        const char* name;
        // The easy flag is not passed to either function: hard alone decides, which is why
        // "neither" gives the same results as "easy".
        bool easy, hard;
        float hit_points, damage;
    };
    const Case cases[] = {
        {"easy", true, false, 120.7f, 3.9f},
        {"hard", false, true, 180.0f, 6.0f},  // trunc(120.7) x 1.5, trunc(3.9) x 2
        {"neither", false, false, 120.7f, 3.9f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        (void)c.easy;
        // Hard cuts the fraction off before multiplying: 120 x 1.5 is 180, where 120.7 x 1.5 would
        // give 181.05. Without hard the value keeps its fraction.
        EXPECT_FLOAT_EQ(ApplyDifficultyToHitPoints(120.7f, c.hard, stats), c.hit_points);
        // The same order applies to damage: 3 x 2 is 6, not the 7.8 that 3.9 x 2 would give.
        EXPECT_FLOAT_EQ(ApplyDifficultyToDamage(3.9f, c.hard, stats), c.damage);
    }
}

TEST(Game_Data_Section, ReadThroughTheDataScriptOrReportedMissing) {
    Fake_Engine engine;
    // The script maps the section's name to the file that holds its text, so both files must be in
    // place before the read.
    engine.Add_File(k_Game_Data_Script, "Resource \"stats\" { filename = \"stats.txt\" }\n");
    engine.Add_File("stats.txt", "a ( 1 )\nb ( 2 )\n");
    std::string text;
    EXPECT_TRUE(ReadGameDataSection("stats", &engine, &text));
    EXPECT_EQ(text, "a ( 1 )\nb ( 2 )\n");
    // The text still holds the stats section from the read above, so this also shows that a failed
    // read empties it and leaves no stale data behind.
    EXPECT_FALSE(ReadGameDataSection("npc", &engine, &text));
    EXPECT_EQ(text, "");
    EXPECT_TRUE(Logged(engine, "section npc is missing"));
    // The loaders' managers are gone again.
    EXPECT_EQ(engine.Live_Resources(), 0);
}

TEST(Record_Lookup, ByTypeNameAndExactKey) {
    Fake_Engine engine;
    Level level(1, nullptr, &engine);
    level.npc_data.push_back(std::make_unique<Npc_Data>("Fighter", "<Fighter_A>"));
    level.npc_data.push_back(std::make_unique<Npc_Data>("Fighter2", "<Fighter_B>"));
    // Shares its key with the record above, so the type name has to tell the two apart.
    level.npc_data.push_back(std::make_unique<Npc_Data>("Drone", "<Fighter_B>"));
    level.weapon_data.push_back(std::make_unique<Weapon_Data>("<Enemy_Laser>"));

    // The lookup returns a plain pointer to the level's own record, which the level goes on
    // owning. The first type listed has no such key, so the search must go on to the second.
    EXPECT_EQ(level.FindNpcData({"Fighter", "Fighter2"}, "<Fighter_B>"), level.npc_data[1].get());
    EXPECT_EQ(level.FindNpcData({"Drone"}, "<Fighter_B>"), level.npc_data[2].get());
    // The key exists, but under types that were not asked for.
    EXPECT_EQ(level.FindNpcData({"Fighter"}, "<Fighter_B>"), nullptr);
    EXPECT_EQ(level.FindNpcData({"Fighter", "Fighter2"}, "<fighter_a>"), nullptr);
    EXPECT_EQ(level.FindWeaponData("<Enemy_Laser>"), level.weapon_data[0].get());
    // One letter short of a real key: a partial match does not count.
    EXPECT_EQ(level.FindWeaponData("<Enemy_Lase>"), nullptr);
}
