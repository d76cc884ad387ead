// The screens' part of the level-section reader: the briefing text, the picture row, the new-item
// pages and the unit list, read only from the lines their blocks hold.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data_format/level_format.h"

namespace {

// Pairs the parsed section with the text of the messages logged on the way, so a test can check
// what was read and what was complained about from one call.
struct Read_Result {
    Level_Section section;
    std::vector<std::string> log;
};

// Runs the two readers over the same lines, in this order. ReadLevelSection returns a whole
// section that overwrites result.section, so ReadLevelScreenEntries must come second, or the
// pictures, pages and units it adds would be lost.
Read_Result Read(const std::string& text) {
    Read_Result result;
    const Data_Log log = [&result](const Data_Message& message) { result.log.push_back(message.text); };
    const std::vector<std::string> lines = SplitDataLines(text);
    result.section = ReadLevelSection(lines, "test", log);
    ReadLevelScreenEntries(lines, "test", log, &result.section);
    return result;
}

// True when some message contains the part as a substring, so a case can name just the telling
// words of a message and not its full text.
bool Logged(const Read_Result& result, const std::string& part) {
    for (const std::string& line : result.log) {
        if (line.find(part) != std::string::npos) {
            return true;
        }
    }
    return false;
}

// Empty asteroid and wave blocks to end a section with, so that a text about the screens' blocks
// is not also short of the blocks after them.
const std::string k_Tail = "Asteroids ( 0 )\n{\n}\nWaves ( 0 )\n{\n}\n";

}  // namespace

TEST(Level_Section_Screens, AWellFormedSectionGivesEveryEntryInOrder) {
    // Line ends are mixed on purpose, \r\n at the top and \n below, with a blank line before the
    // text. The empty log expected below shows that none of this counts as malformed.
    const Read_Result read = Read(
        "Level ( 7 Dark_Rim 0 7 2 )\r\nBriefing ( below )\r\n\r\nText ( Hold_the_line. )\r\n"
        "Pictures ( 2 )\n{\nPicture ( Gun_Turret turret_pic 1 2 3 )\nPicture ( Wall wall_pic 0 0 0 )\n}\n"
        "New_Items ( 1 )\n{\nPage ( <Enemy> Fighter Fast_raider. fighter_pic )\n}\n"
        "Units ( 2 )\n{\nUnit ( <Player_Turret> )\nUnit ( <Wall_A> )\n}\n" +
        k_Tail);
    const Level_Section& s = read.section;
    // The streamed part runs only when the check fails, so front() is not called on an empty log.
    EXPECT_TRUE(read.log.empty()) << read.log.front();
    EXPECT_EQ(s.header.title, "Dark_Rim");
    ASSERT_TRUE(s.briefing_text_read);
    EXPECT_EQ(s.briefing_text, "Hold_the_line.");
    ASSERT_EQ(s.pictures.size(), 2u);
    EXPECT_EQ(s.pictures[0].caption, "Gun_Turret");
    EXPECT_EQ(s.pictures[0].sprite, "turret_pic");
    EXPECT_EQ(s.pictures[0].values[2], 3);
    EXPECT_EQ(s.pictures[1].sprite, "wall_pic");
    ASSERT_EQ(s.pages.size(), 1u);
    EXPECT_EQ(s.pages[0].kind, "<Enemy>");
    EXPECT_EQ(s.pages[0].name, "Fighter");
    EXPECT_EQ(s.pages[0].description, "Fast_raider.");
    EXPECT_EQ(s.pages[0].picture, "fighter_pic");
    ASSERT_EQ(s.units.size(), 2u);
    EXPECT_EQ(s.units[1].unit_tag, "<Wall_A>");
}

TEST(Level_Section_Screens, MalformedBlocksGiveOnlyTheWellFormedLinesThatAreThere) {
    struct Case {
        const char* name;
        std::string text;
        size_t pictures, pages, units;
        const char* logged;
    };
    const std::string head = "Level ( 1 T 0 1 0 )\nB ( x )\nText ( t )\n";
    // A bad line is dropped alone and its neighbours are kept. In the picture case one line has
    // two numbers for three and the other an x for a number, so none is left; in the page case the
    // first line lacks a word and the second still counts, giving 1. One-letter labels do as well
    // as the full words used above.
    const std::vector<Case> cases = {
        // A huge count allocates nothing: only the two lines between the braces are read.
        {"a count far above the lines",
         head + "P ( 2000000000 )\n{\nP ( a s 0 0 0 )\nP ( b s 0 0 0 )\n}\nN ( 0 )\n{\n}\nU ( 0 )\n{\n}\n" +
             k_Tail,
         2, 0, 0, "counts 2000000000 lines but holds 2"},
        {"a picture line of the wrong shape",
         head + "P ( 2 )\n{\nP ( a s 0 0 )\nP ( b s 0 x 0 )\n}\nN ( 0 )\n{\n}\nU ( 0 )\n{\n}\n" + k_Tail, 0,
         0, 0, "is not 'label ( caption sprite a b c )'"},
        {"a page line with a word missing",
         head + "P ( 0 )\n{\n}\nN ( 2 )\n{\nN ( <Unit> a b )\nN ( <Unit> a b c )\n}\nU ( 0 )\n{\n}\n" +
             k_Tail,
         0, 1, 0, "is not 'label ( kind name description picture )'"},
        {"the text ends inside the pages", head + "P ( 0 )\n{\n}\nN ( 5 )\n{\nN ( <Bonus> a b c )\n", 0, 1, 0,
         "the text ends inside the new item block"},
        {"no briefing text line", "Level ( 1 T 0 1 0 )\n", 0, 0, 0, "the briefing text is not"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Read_Result read = Read(c.text);
        EXPECT_EQ(read.section.pictures.size(), c.pictures);
        EXPECT_EQ(read.section.pages.size(), c.pages);
        EXPECT_EQ(read.section.units.size(), c.units);
        // Looks for one expected message only; a case may log others too without failing.
        EXPECT_TRUE(Logged(read, c.logged));
    }
}

TEST(Level_Section_Screens, SectionNamesAndShownTexts) {
    EXPECT_EQ(LevelSectionName(1), "level_1");
    EXPECT_EQ(LevelSectionName(25), "level_25");
    EXPECT_EQ(LevelSectionName(1000), "survival");
    // The values just outside the two valid sets, 1 to 25 and 1000 alone. They give an empty name.
    for (int outside : {0, -1, 26, 999, 1001}) {
        EXPECT_EQ(LevelSectionName(outside), "") << outside;
    }
    EXPECT_EQ(LevelText("Gun_Turret", 50), "Gun Turret");
    // The limit counts characters of the result, with an underscore turned into a space counting
    // as one: of the seven in a_b_c_d, a limit of 3 keeps "a b".
    EXPECT_EQ(LevelText("a_b_c_d", 3), "a b");
    EXPECT_EQ(LevelText(std::string(600, 'x'), 499).size(), 499u);
}
