// The data linter passes on the game's own data set and catches each of its rules on a small data set
// broken in one place.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "data_format/data_words.h"
#include "data_format/level_format.h"
#include "tests/support/fake_engine.h"
#include "tools/lint/data_lint.h"
#include "tools/lint/names_list.h"

namespace {

// Lint runs go through RunLint, which takes a map from game file name to bytes and a names list,
// serves both from a new fake engine and returns a report that the tests search as text. NpcBlock,
// WeaponBlock and LevelSection write the blocks that SmallDataSet joins into a complete data set,
// and k_Small_Names has to ask for the same names. The broken cases edit one file of that set by
// text search and quote findings down to the line number, so the wording and line order of the
// builders are part of what the cases rely on. Two further tests hold the linter against the
// game's level reader and check the names list parser alone.
const std::string k_Scripts = "TResources/Resource_Scripts/";

// Writes one unit record of exactly 13 lines, counting both braces, which is the length the linter
// demands. The defaults serve the fixed records; the test ship passes its own drop, motion and
// score, so a broken case that searches for one of these texts hits the test ship and not a fixed
// record before it.
std::string NpcBlock(const std::string& key, const std::string& weapon,
                     const std::string& drop = "<Bonus_Wall>",
                     const std::string& motion = "100.0 120.0 0.5 0.8", const std::string& score = "0") {
    return "Unit ( " + key + " )\n{\nHit_Points ( 10 )\nScore ( " + score + " )\nDrop ( 0 " + drop +
           " )\nMotion ( " + motion +
           " )\nGuns ( -10.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0 )\nEngines ( 10.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0 )\n"
           "Weapon_Key_1 ( " +
           weapon +
           " )\nWeapon_Key_2 ( <No_Weapon> )\nWeapon_Key_3 ( <No_Weapon> )\nWeapon_Key_4 ( <No_Weapon> "
           ")\n}\n";
}

// The speed is a parameter so that <Test_Gun> can carry 333.0 where the fixed weapons have 500.0;
// the stray label case finds its block by that number.
std::string WeaponBlock(const std::string& key, const std::string& speed = "500.0") {
    return "Weapon ( " + key +
           " )\n{\nShot ( <Red_Laser> <Projectile> <Homing> )\nDamage ( 1.0 )\nReload ( 1.0 )\n"
           "Speed ( " +
           speed + " )\nBurst ( 1 )\nBurst_Delay ( 0.0 )\n}\n";
}

// The counts have to agree with what follows: the first number after Test_Level is the wave count,
// and Wave ( 2 30 ) announces the two spawn lines, Fighter and Bonus. Line positions matter too,
// since the cases expect the <Player_Turret> line at 14 and the Fighter line at 23; a line added
// above them shifts both.
std::string LevelSection(int id) {
    return "Level ( " + std::to_string(id) +
           " Test_Level 1 1 1 )\n"
           "Briefing ( below )\n"
           "Text ( Hold_the_line. )\n"
           "Pictures ( 1 )\n{\nPicture ( Raider pic 0 0 0 )\n}\n"
           "New_Items ( 1 )\n{\nPage ( <Enemy> Raider Fast. pic )\n}\n"
           "Units ( 1 )\n{\nUnit ( <Player_Turret> )\n}\n"
           "Asteroids ( 0 )\n{\n}\n"
           "Waves ( 1 )\n{\nWave ( 2 30 )\n{\n"
           "Fighter ( 1 4 6 <Raider_Test> 20 )\n"
           "Bonus ( 5 0 0 <Bonus_Repair> 0 )\n"
           "}\n}\n";
}

// The smallest data set that keeps every rule: one campaign level, survival, the fixed records and a
// test ship with its own gun.
std::map<std::string, std::string> SmallDataSet() {
    std::map<std::string, std::string> files;
    std::ostringstream stats;
    // Writes 69 lines in order, so Stat_n stands on line n of the file and a finding's line number
    // is also the stat's number.
    for (int n = 1; n <= 69; ++n) {
        const bool whole = n == 1 || n == 2 || n == 3 || n == 5 || n == 6 || n == 48 || n == 49 || n == 50 ||
                           n == 63 || n == 64 || n == 69;
        const std::string value = n == 1 ? "1" : n == 5 ? "50" : whole ? "1" : "1.0";
        stats << "Stat_" << n << " ( " << value << " )\n";
    }
    files["TResources/Data/stats.txt"] = stats.str();

    std::string npc;
    // Taking the keys from the shared table keeps this set complete when a fixed record is added
    // there. The extra newline leaves an empty line between records, which the linter accepts,
    // unlike a line holding only blanks.
    for (const auto& [spawn_class, key] : data_words::k_Fixed_Npc_Records) {
        npc += NpcBlock(key, "<Player_Laser>") + "\n";
    }
    // The ship both levels spawn, and the one user of <Test_Gun>. It comes after the fixed
    // records, so its values must differ from theirs for a first-match search to reach it.
    npc += NpcBlock("<Raider_Test>", "<Test_Gun>", "<Bonus_ROF>", "150.0 200.0 0.5 0.8", "30");
    files["TResources/Data/npc.txt"] = npc;

    std::string weapons;
    for (const char* key : data_words::k_Fixed_Weapon_Keys) {
        weapons += WeaponBlock(key);
    }
    // Closes the reference from the test ship's first weapon slot; renaming that slot to
    // <Lost_Gun> leaves it pointing at no block.
    weapons += WeaponBlock("<Test_Gun>", "333.0");
    files["TResources/Data/weapons.txt"] = weapons;

    std::string items;
    // One item for each known tag, so the set follows the tag table as it grows.
    for (const char* tag : data_words::k_Upgrade_Tags) {
        items += std::string("Item ( <Upgrade> ") + tag + " Name Description pic 10 1 0 )\n";
    }
    files["TResources/Data/upgrade_items.txt"] = items;

    files[k_Scripts + "data.txt"] =
        "Resource \"stats\" { filename = \"TResources/Data/stats.txt\" }\n"
        "Resource \"upgrade_items\" { filename = \"TResources/Data/upgrade_items.txt\" }\n"
        "Resource \"npc\" { filename = \"TResources/Data/npc.txt\" }\n"
        "Resource \"weapons\" { filename = \"TResources/Data/weapons.txt\" }\n";
    files[k_Scripts + "level.txt"] =
        "Resource \"level_1\" { filename = \"TResources/Levels/level_1.txt\" }\n"
        "Resource \"survival\" { filename = \"TResources/Levels/survival.txt\" }\n";
    files["TResources/Levels/level_1.txt"] = LevelSection(1);
    // Survival has the same content as level 1 under id 1000, the id the linter requires of it.
    // The shared content also lets one edit here clash with level 1, as when Bomber takes the key
    // that Fighter uses there.
    files["TResources/Levels/survival.txt"] = LevelSection(1000);
    files[k_Scripts + "briefing_pics.txt"] = "Sprite \"pic\" { rect = 0, 0, 8, 8 }\n";
    files[k_Scripts + "new_item_pics.txt"] = "Sprite \"pic\" { rect = 0, 0, 8, 8 }\n";
    // The names list asks for this file under [files], so a full run reports a finding when it is
    // absent.
    files["p.px"] = std::string(128, '\0');
    return files;
}

// Has to stay in step with SmallDataSet: a name listed here that its script does not declare is a
// finding, and the unbroken set must give none.
constexpr const char* k_Small_Names =
    "# names of the small data set\n"
    "[data.txt]\nResource stats\nResource upgrade_items\nResource npc\nResource weapons\n"
    "[level.txt]\nResource level_1\nResource survival\n"
    "[briefing_pics.txt]\nSprite pic\n"
    "[new_item_pics.txt]\nSprite pic\n"
    "[files]\nFile p.px\n";

// With present_only set, a script or file that is absent gives a note instead of a finding. The
// engine is built anew for each call, so log lines of one run cannot turn up in the next.
Lint_Report RunLint(const std::map<std::string, std::string>& files, const std::string& names_text,
                    bool present_only) {
    Fake_Engine engine;
    for (const auto& [name, bytes] : files) {
        engine.Add_File(name, bytes);
    }
    Names_List names;
    std::string error;
    // EXPECT and not ASSERT, because an ASSERT returns without a value and this function has to
    // return a report.
    EXPECT_TRUE(names.Parse(names_text, "names.txt", &error)) << error;
    // The linter gets the engine's address and a callback that refers to it, so the engine must
    // outlive it; being declared first, it is destroyed last.
    Data_Lint lint(&engine,
                   [&engine] {
                       std::vector<std::string> lines;
                       // The swap hands over the lines and leaves the engine's log empty, so each
                       // call returns just what was logged since the call before.
                       lines.swap(engine.log_lines);
                       return lines;
                   },
                   names, {present_only});
    return lint.Run();
}

// Puts one finding on each line. The text serves both as failure output and as what the tests
// search; a report without findings gives an empty string.
std::string Describe(const Lint_Report& report) {
    std::string text;
    for (const Lint_Finding& finding : report.findings) {
        text += finding.Describe() + "\n";
    }
    return text;
}

// The groups of the names list that data/ holds in full: the other scripts include what the art,
// font and audio tools write into the run folder, which the test over the run folder covers.
std::string GroupsOfTheSources(const std::string& names) {
    // Compared with the whole line, brackets included, so a header with anything after the bracket
    // does not match.
    const char* const kept[] = {"[data.txt]", "[level.txt]", "[briefing_pics.txt]", "[new_item_pics.txt]"};
    std::istringstream in(names);
    std::string line, out;
    // Starts false, so lines before the first group header are dropped.
    bool keep = false;
    while (std::getline(in, line)) {
        if (!line.empty() && line[0] == '[') {
            // Each header decides anew for the lines below it. The header itself is kept as well,
            // because the copy comes after this decision; without it the names would stand before
            // the first group, which the parser rejects.
            keep = false;
            for (const char* group : kept) keep = keep || line == group;
        }
        if (keep) {
            out += line + "\n";
        }
    }
    return out;
}

TEST(Lint_Data, PassesOnTheGamesDataSet) {
    // The text files of data/, served as the game names them.
    const std::filesystem::path data = std::filesystem::path(STARVAULT_SOURCE_DIR) / "data";
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(data / "TResources")) {
        if (entry.is_regular_file() && entry.path().extension() == ".txt") {
            std::ifstream in(entry.path(), std::ios::binary);
            // The path is taken relative to data/TResources and joined with forward slashes on
            // every platform, so data/TResources/Data/npc.txt is served as
            // TResources/Data/npc.txt.
            files["TResources/" + entry.path().lexically_relative(data / "TResources").generic_string()] =
                std::string(std::istreambuf_iterator<char>(in), {});
        }
    }
    std::ifstream names_file(data / "names.txt", std::ios::binary);
    const std::string names = GroupsOfTheSources(std::string(std::istreambuf_iterator<char>(names_file), {}));
    // An unreadable names.txt gives an empty string, and a linter asked for nothing could pass on
    // anything. These two checks stop the test before that.
    ASSERT_NE(names.find("Resource level_25"), std::string::npos);
    ASSERT_NE(names.find("[new_item_pics.txt]"), std::string::npos);

    const Lint_Report report = RunLint(files, names, true);
    EXPECT_TRUE(report.findings.empty()) << Describe(report);
    // Only the picture scripts may be missing; the game data and the level script are read.
    for (const std::string& note : report.notes) {
        // In this mode an absent script leaves only a note, so empty findings alone would not show
        // that these two scripts were read.
        EXPECT_EQ(note.find("data.txt"), std::string::npos) << note;
        EXPECT_EQ(note.find("level.txt"), std::string::npos) << note;
    }
}

// The baseline for the broken cases: as the untouched set gives no finding, a finding there comes
// from the edit. No notes are expected either, since nothing is absent.
TEST(Lint_Data, PassesOnTheSmallDataSet) {
    const Lint_Report report = RunLint(SmallDataSet(), k_Small_Names, false);
    EXPECT_TRUE(report.findings.empty()) << Describe(report);
    EXPECT_TRUE(report.notes.empty());
}

// One break of the small data set: in `file`, `find` (which must stand there) becomes `replace`; an
// empty `find` appends `replace`.
struct Broken_Case {
    // Becomes the end of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    Lint_Rule rule;
    const char* file;
    // Only the first match in the file is replaced, so the text must be specific enough to hit the
    // intended line.
    const char* find;
    const char* replace;
    const char* message;  // part of the finding's text
};

class Lint_Rule_Test : public ::testing::TestWithParam<Broken_Case> {};

TEST_P(Lint_Rule_Test, ReportsTheBrokenRule) {
    const Broken_Case& c = GetParam();
    std::map<std::string, std::string> files = SmallDataSet();
    // Checked before the lookup below, which would create an empty file under a misspelt name.
    ASSERT_GT(files.count(c.file), 0u) << c.file;
    std::string& text = files[c.file];
    // Needs its own branch: searching for an empty string matches at position 0, which would
    // insert the text at the front instead of appending it.
    if (std::string(c.find).empty()) {
        text += c.replace;
    } else {
        const size_t at = text.find(c.find);
        // Fails the case when a builder's wording has changed and the edit would no longer break
        // anything.
        ASSERT_NE(at, std::string::npos) << c.find;
        text.replace(at, std::string(c.find).size(), c.replace);
    }
    const Lint_Report report = RunLint(files, k_Small_Names, false);
    bool found = false;
    for (const Lint_Finding& finding : report.findings) {
        // Rule and text must match in the same finding. Other findings are allowed, because one
        // edit can break more than one rule: renaming unit <Raider_Test> to <Test_Gun> also leaves
        // the levels' <Raider_Test> without a record.
        found = found || (finding.rule == c.rule && finding.Describe().find(c.message) != std::string::npos);
    }
    EXPECT_TRUE(found) << "no [" << RuleName(c.rule) << "] finding with '" << c.message << "' in:\n"
                       << Describe(report);
}

// Broken_Case stores bare pointers, so these joined paths need strings that live for the whole
// run; c_str() of a temporary would dangle.
const std::string k_Data_Script = k_Scripts + "data.txt";
const std::string k_Pictures = k_Scripts + "briefing_pics.txt";

INSTANTIATE_TEST_SUITE_P(
    Each_Rule, Lint_Rule_Test,
    ::testing::Values(
        Broken_Case{"ParseLog", Lint_Rule::Parse, k_Data_Script.c_str(), "", "Bogus \"x\" { }\n",
                    "Unrecognized resource specificator"},
        Broken_Case{"Undeclared", Lint_Rule::Declared, k_Pictures.c_str(), "Sprite \"pic\"",
                    "Sprite \"other\"", "Sprite pic is not declared"},
        Broken_Case{
            "KeywordPrefix", Lint_Rule::Quoted, k_Pictures.c_str(), "",
            "Sprite \"b\" { texture = scale_tex }\n",
            "TResources/Resource_Scripts/briefing_pics.txt:2: [quoted] the word 'scale_tex' begins with "
            "the keyword 'scale'"},
        Broken_Case{"GluedBracket", Lint_Rule::Blanks, "TResources/Levels/level_1.txt", "<Player_Turret> )",
                    "<Player_Turret>)", "level_1.txt:14: [blanks]"},
        Broken_Case{"CarriageReturn", Lint_Rule::Blanks, "TResources/Data/stats.txt", "Stat_7 ( 1.0 )\n",
                    "Stat_7 ( 1.0 )\r\n", "stats.txt:7: [blanks] the line holds a carriage return"},
        Broken_Case{"BlankOnlyLine", Lint_Rule::Blanks, "TResources/Levels/level_1.txt",
                    "Briefing ( below )\n", "Briefing ( below )\n  \n",
                    "level_1.txt:3: [blanks] the line holds only blanks"},
        Broken_Case{"FractionOnAWholeLine", Lint_Rule::Format, "TResources/Data/stats.txt", "Stat_6 ( 1 )",
                    "Stat_6 ( 1.5 )",
                    "stats.txt:6: [format] stats line 6 'Stat_6 ( 1.5 )': value 1 '1.5' is not a "
                    "whole number"},
        Broken_Case{"UnknownBonusKind", Lint_Rule::Vocabulary, "TResources/Data/npc.txt", "<Bonus_ROF>",
                    "<Bonus_Rof>", "names <Bonus_Rof>, which is no bonus kind"},
        Broken_Case{"ShortUnitBlock", Lint_Rule::Npc_Block, "TResources/Data/npc.txt", "Score ( 30 )\n", "",
                    "has 12 lines; a block is 13"},
        Broken_Case{"StrayWeaponLabel", Lint_Rule::Weapon_Block, "TResources/Data/weapons.txt",
                    "Speed ( 333.0 )", "Weapon ( 333.0 )",
                    "a line labelled 'Weapon' starts a block of its own"},
        Broken_Case{"UnitKeyTwice", Lint_Rule::Key_Clash, "TResources/Data/npc.txt", "",
                    "Unit ( <Raider_Test> )\n{\nHit_Points ( 1 )\nScore ( 1 )\nDrop ( 0 <Bonus_Wall> )\n"
                    "Motion ( 1.0 1.0 1.0 1.0 )\nGuns ( 0 0 0 0 0 0 0 0 )\nEngines ( 0 0 0 0 0 0 0 0 )\n"
                    "W1 ( <Test_Gun> )\nW2 ( <Test_Gun> )\nW3 ( <Test_Gun> )\nW4 ( <Test_Gun> )\n}\n",
                    "unit key <Raider_Test> stands twice"},
        Broken_Case{"UnitKeyIsAWeaponKey", Lint_Rule::Key_Clash, "TResources/Data/npc.txt",
                    "Unit ( <Raider_Test> )", "Unit ( <Test_Gun> )",
                    "unit key <Test_Gun> is also a weapon key"},
        Broken_Case{"KeyOfTwoClasses", Lint_Rule::Key_Class, "TResources/Levels/survival.txt",
                    "Fighter ( 1 4 6", "Bomber ( 1 4 6",
                    "key <Raider_Test> serves Fighter at TResources/Levels/level_1.txt:23"},
        Broken_Case{"MissingWeapon", Lint_Rule::Weapon_Ref, "TResources/Data/npc.txt", "( <Test_Gun> )",
                    "( <Lost_Gun> )", "weapon key <Lost_Gun> has no block"},
        Broken_Case{"ShipWithoutRecord", Lint_Rule::Spawn_Record, "TResources/Levels/level_1.txt",
                    "<Raider_Test>", "<Ghost_Ship>", "no unit record has the key <Ghost_Ship>"},
        Broken_Case{"UnitCountOff", Lint_Rule::Block_Count, "TResources/Levels/level_1.txt", "Units ( 1 )",
                    "Units ( 2 )", "the unit list block counts 2 lines but holds 1"},
        Broken_Case{"SpawnCountOff", Lint_Rule::Block_Count, "TResources/Levels/level_1.txt", "Wave ( 2 30 )",
                    "Wave ( 3 30 )", "wave 1 counts 3 spawn lines but holds 2"},
        Broken_Case{"HeaderWavesOff", Lint_Rule::Wave_Count, "TResources/Levels/level_1.txt",
                    "Test_Level 1 1 1", "Test_Level 2 1 1", "counts 2 waves but the wave block holds 1"},
        Broken_Case{"CellChargeOverflows", Lint_Rule::Stats_Line_5, "TResources/Data/stats.txt",
                    "Stat_5 ( 50 )", "Stat_5 ( 52 )", "stats line 5 (full cell charge) must be 1 to 51"},
        Broken_Case{"DivisorZero", Lint_Rule::Positive, "TResources/Data/stats.txt", "Stat_52 ( 1.0 )",
                    "Stat_52 ( 0.0 )", "stats line 52 (drone recharge divisor) must be above 0"},
        Broken_Case{"TurnTimeZero", Lint_Rule::Positive, "TResources/Data/npc.txt", "150.0 200.0 0.5 0.8",
                    "150.0 200.0 0.0 0.8", "the turn times of <Raider_Test> must be above 0"},
        Broken_Case{"FixedUnitMissing", Lint_Rule::Fixed_Records, "TResources/Data/npc.txt",
                    "<Default_Drone2>", "<Other_Drone>",
                    "the unit record <Default_Drone2> (Drone2) is missing"},
        Broken_Case{"FixedWeaponMissing", Lint_Rule::Fixed_Records, "TResources/Data/weapons.txt",
                    "Weapon ( <Jammer_Beam> )", "Weapon ( <Jammer> )", "the weapon <Jammer_Beam> is missing"},
        Broken_Case{"SurvivalId", Lint_Rule::Level_Id, "TResources/Levels/survival.txt", "Level ( 1000",
                    "Level ( 26", "the header of survival has id 26; it must be 1000"}),
    [](const ::testing::TestParamInfo<Broken_Case>& info) { return std::string(info.param.name); });

TEST(Lint_Data, MissingScriptIsAFindingUnlessOnlyPresentScriptsAreAsked) {
    std::map<std::string, std::string> files = SmallDataSet();
    // One absent script and one absent file, so both kinds go through each mode.
    files.erase(k_Scripts + "new_item_pics.txt");
    files.erase("p.px");

    const Lint_Report full = RunLint(files, k_Small_Names, false);
    EXPECT_NE(Describe(full).find(
                  "new_item_pics.txt: [declared] Sprite pic is not declared: the script is missing"),
              std::string::npos)
        << Describe(full);
    EXPECT_NE(Describe(full).find("p.px: [declared] the game loads this file by name"), std::string::npos);

    const Lint_Report present = RunLint(files, k_Small_Names, true);
    EXPECT_TRUE(present.findings.empty()) << Describe(present);
    // Stops here on another count, since the next check indexes the first note. The script's note
    // is expected first, and its 1 is the single sprite listed in that group.
    ASSERT_EQ(present.notes.size(), 2u);
    EXPECT_NE(present.notes[0].find("new_item_pics.txt is not there yet: 1 names wait for it"),
              std::string::npos);
}

// What the game's own level reader logs on a section, in order.
std::vector<std::string> GameReaderLog(const std::string& text) {
    std::vector<std::string> logged;
    // Only the messages matter here, so the reader's result is dropped. The name passed in appears
    // in the message text, as in "Level script level_1: ...".
    ReadLevelSection(SplitDataLines(text), "level_1",
                     [&logged](const Data_Message& message) { logged.push_back(message.text); });
    return logged;
}

TEST(Lint_Data, JudgesALevelAsTheGamesReaderReadsIt) {
    // Accepted: the game's reader is silent and so is the linter.
    std::map<std::string, std::string> files = SmallDataSet();
    const std::string level = "TResources/Levels/level_1.txt";
    EXPECT_TRUE(GameReaderLog(files[level]).empty());
    EXPECT_TRUE(RunLint(files, k_Small_Names, false).findings.empty());

    // Rejected: cut off inside its wave, which only the reader's frame walk notices. Every line the
    // game logs comes back as a finding of the linter.
    const std::string& text = files[level];
    // Cuts at the last two closing braces, those of the wave and of the wave block, so the text
    // ends after the Bonus line. The wave still holds the two spawn lines it counts; only its end
    // is missing.
    files[level] = text.substr(0, text.rfind("}\n}\n"));
    const std::vector<std::string> logged = GameReaderLog(files[level]);
    // Guards front() below, and keeps the loop from passing without comparing anything.
    ASSERT_FALSE(logged.empty());
    EXPECT_EQ(logged.front(), "Level script level_1: the text ends inside the wave 1.");
    const Lint_Report report = RunLint(files, k_Small_Names, false);
    for (const std::string& line : logged) {
        bool found = false;
        for (const Lint_Finding& finding : report.findings) {
            // The whole message is compared, so the linter has to pass on the reader's wording
            // unchanged.
            found = found || (finding.rule == Lint_Rule::Reader && finding.file == level &&
                              finding.message == "the game logs: " + line);
        }
        EXPECT_TRUE(found) << line << " is not among:\n" << Describe(report);
    }
}

TEST(Names_List, RejectsMalformedLinesNamingFileAndLine) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"[a.txt]\nSprite\n", "names.txt:2: a name line is 'Kind name'"},
        {"Sprite a\n", "names.txt:1: a name before the first group"},
        {"[a.txt]\nFile p.px\n", "names.txt:2: File names belong under [files]"},
        {"[a.txt]\nSprite a\n# fine\nSprite a\n", "names.txt:4: Sprite a stands twice"},
        {"[a.txt]\n[a.txt]\n", "names.txt:2: group [a.txt] stands twice"},
    };
    for (const auto& c : cases) {
        Names_List names;
        std::string error;
        EXPECT_FALSE(names.Parse(c.text, "names.txt", &error)) << c.text;
        // A search backwards from position 0 can match only at the start, so the error must begin
        // with the expected text and may go on after it.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
    }
}

}  // namespace
