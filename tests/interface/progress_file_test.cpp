// The progress file: its exact line, the one reading rule with the tier chains, and what becomes
// of files that are short, damaged or no progress file at all.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine_toolkit/file_io.h"
#include "engine_toolkit/player_file.h"
#include "harness/harness_temp_dir.h"
#include "interface/progress_file.h"
#include "tests/interface/screen_fixture.h"
#include "tests/support/blocked_name.h"
#include "tests/support/file_text.h"
#include "tests/support/outside_file.h"

namespace {

class Progress_File : public Screen_Fixture {
protected:
    void SetUp() override {
        Screen_Fixture::SetUp();
        // The pair is saved where the game keeps it, in the working folder.
        folder_ = std::make_unique<Harness_Temp_Dir>();
        dir_ = folder_->Path();
        ASSERT_FALSE(dir_.empty());
        path_ = k_Progress_File;
        Make_Game();
        Fill_Catalogue();
        Fill_Screen_Table();
    }
    void TearDown() override {
        folder_.reset();
        Screen_Fixture::TearDown();
    }
    // The game's one save of the progress: with the settings, now or behind the frame.
    bool Save(bool queued = false) {
        const bool saved = Save_Settings_And_Progress(&engine, game.get(),
                                                      queued ? Save_When::Behind_The_Frame : Save_When::Now);
        game->FinishSaves();
        return saved;
    }
    // Every item locked, as the game data gives them, with one tag outside the unlock order.
    void Fill_Catalogue() {
        game->upgrade_items.clear();
        for (const char* tag :
             {"<HP_Upgrade>", "<HP_Upgrade_2>", "<HP_Upgrade_3>", "<Base_Drones_Upgrade>",
              "<Base_Drones_Upgrade_2>", "<Laser_Turret_Upgrade>", "<Base_Magnet_Mines_Upgrade>",
              "<Base_Magnet_Mines_Upgrade_2>", "<Generator_Power_Upgrade>"}) {
            game->upgrade_items.push_back(std::make_unique<Upgrade_Item>(tag, "Base", "n", "d", "p", 10, true,
                                                                         false, game.get(), &engine));
        }
    }
    Upgrade_Item* Item(const std::string& tag) {
        for (auto& item : game->upgrade_items) {
            if (item->tag == tag) return item.get();
        }
        return nullptr;
    }
    // "L" locked, "U" unlocked and shown, "H" hidden (locked or not).
    std::string State(const std::string& tag) {
        Upgrade_Item* item = Item(tag);
        return item->hidden ? "H" : item->locked ? "L" : "U";
    }
    // What the player was told of saves that failed.
    std::vector<std::string> Notices() const {
        std::vector<std::string> notices;
        for (const Opened_Screen& screen : opened) {
            if (screen.screen == "Popup_Message" && screen.tag == k_Tag_Save_Message)
                notices.push_back(screen.text);
        }
        return notices;
    }
    std::unique_ptr<Harness_Temp_Dir> folder_;
    std::string dir_, path_;
};

TEST_F(Progress_File, TheLineNamesThePointsAndTheUnlockFlagsInTheirOrder) {
    game->upgrade_points = -35;
    Item("<HP_Upgrade_2>")->locked = false;
    Item("<Laser_Turret_Upgrade>")->locked = false;
    Item("<Generator_Power_Upgrade>")->locked = false;
    ASSERT_TRUE(Save());
    EXPECT_EQ(Read_Test_File(path_), "<Unlocks> -35 0 1 0 0 0 0 1 0 0 0 0 0 0 0 0 0 0\n");
    EXPECT_FALSE(std::filesystem::exists(path_ + ".tmp"));
}

TEST_F(Progress_File, ARoundTripBringsBackTheUnlocksWithOnlyTheTopTierOfEachChainShown) {
    struct Case {
        std::vector<std::string> unlocked;
        std::vector<std::pair<std::string, std::string>> expected;
    } cases[] = {
        {{"<HP_Upgrade>", "<HP_Upgrade_2>", "<HP_Upgrade_3>"},
         {{"<HP_Upgrade>", "H"}, {"<HP_Upgrade_2>", "H"}, {"<HP_Upgrade_3>", "U"}}},
        {{"<HP_Upgrade_3>"}, {{"<HP_Upgrade>", "H"}, {"<HP_Upgrade_2>", "H"}, {"<HP_Upgrade_3>", "U"}}},
        {{"<HP_Upgrade>"}, {{"<HP_Upgrade>", "U"}, {"<HP_Upgrade_2>", "L"}}},
        {{"<Base_Magnet_Mines_Upgrade_2>"},
         {{"<Base_Magnet_Mines_Upgrade>", "H"}, {"<Base_Magnet_Mines_Upgrade_2>", "U"}}},
        {{"<Base_Drones_Upgrade>", "<Base_Drones_Upgrade_2>", "<Laser_Turret_Upgrade>"},
         {{"<Base_Drones_Upgrade>", "H"}, {"<Base_Drones_Upgrade_2>", "U"}, {"<Laser_Turret_Upgrade>", "U"}}},
        // Not in the file's order: written as nothing, and nothing comes back.
        {{"<Generator_Power_Upgrade>"}, {{"<Generator_Power_Upgrade>", "L"}}},
    };
    for (const Case& c : cases) {
        Fill_Catalogue();
        for (const std::string& tag : c.unlocked) Item(tag)->locked = false;
        game->upgrade_points = 12;
        ASSERT_TRUE(Save());
        Fill_Catalogue();
        game->upgrade_points = 0;
        Item("<Laser_Turret_Upgrade>")->is_new = true;
        ASSERT_TRUE(Load_Progress(&engine, game.get(), path_));
        EXPECT_EQ(game->upgrade_points, 12);
        EXPECT_TRUE(Item("<Laser_Turret_Upgrade>")->is_new) << "reading leaves the new flag alone";
        for (const auto& [tag, state] : c.expected)
            EXPECT_EQ(State(tag), state) << c.unlocked[0] << " " << tag;
    }
}

TEST_F(Progress_File, ReadingKeepsWhatReadsAndNeverLocks) {
    struct Case {
        const char* text;
        bool readable;
        int points;  // the game had 7
        const char* hp1;
        const char* laser;
    } cases[] = {
        {"<Unlocks> 3 2 0 0 0 0 0 1\n", true, 3, "L", "U"},           // 2 does nothing, missing flags are 0
        {"<Unlocks> 3\n", true, 3, "L", "L"},                         // only the points
        {"Anything -2147483648 1", true, -2147483648, "U", "L"},      // the first word is not compared
        {"<Unlocks> 5 x 0 0 0 0 0 1", true, 5, "L", "U"},             // a word that is no number costs itself
        {"<Unlocks> 5 1 0 0 0 0 0 9999999999 1", true, 5, "U", "L"},  // so does one out of range
        {"<Unlocks> 1x 1 0 0 0 0 0 1\n", true, 7, "U", "U"},          // bad points stay as they were
        {"<Unlocks> 1 1 0 0 0 0 0 1 0 0 0 0 0 0 0 0 0 0 0 0 1 1 1\n", true, 1, "U", "U"},  // extras unread
        {"\r\n<Unlocks>\t4\r\n1\r\n", true, 4, "U", "L"},
        {"", true, 7, "L", "L"},
        {"<Unlocks>\n", true, 7, "L", "L"},
        {"<Unlocks> none\n", false, 7, "L", "L"},
    };
    for (const Case& c : cases) {
        Fill_Catalogue();
        Item("<Base_Drones_Upgrade>")->locked = false;
        game->upgrade_points = 7;
        std::ofstream(path_, std::ios::binary) << c.text;
        EXPECT_EQ(Load_Progress(&engine, game.get(), path_), c.readable) << c.text;
        EXPECT_EQ(game->upgrade_points, c.points) << c.text;
        EXPECT_EQ(State("<HP_Upgrade>"), c.hp1) << c.text;
        EXPECT_EQ(State("<Laser_Turret_Upgrade>"), c.laser) << c.text;
        EXPECT_EQ(State("<Base_Drones_Upgrade>"), "U") << "unlocked in memory stays unlocked";
        EXPECT_EQ(std::filesystem::exists(path_ + ".bad"), !c.readable) << c.text;
        std::filesystem::remove(path_);
        std::filesystem::remove(path_ + ".bad");
    }
}

TEST_F(Progress_File, AMissingFileReadsAsEmptyAndAnUnreadableOneIsMovedAsideNeverOverwritten) {
    game->upgrade_points = 7;
    EXPECT_FALSE(Load_Progress(&engine, game.get(), path_));
    EXPECT_EQ(game->upgrade_points, 7);
    EXPECT_FALSE(std::filesystem::exists(path_ + ".bad"));

    const std::string garbage("\x89PNG\0\0\x01junk", 11);
    std::ofstream(path_, std::ios::binary) << garbage;
    EXPECT_FALSE(Load_Progress(&engine, game.get(), path_));
    EXPECT_EQ(game->upgrade_points, 7);
    EXPECT_EQ(Read_Test_File(path_ + ".bad"), garbage);
    EXPECT_FALSE(std::filesystem::exists(path_));
    EXPECT_EQ(engine.log_lines.back(), path_ + " could not be read: moved it aside to " + path_ + ".bad");

    // A bad file that nobody read before the next save is set aside by the save itself.
    const std::string huge(k_Max_Progress_Bytes + 1, '1');
    std::ofstream(path_, std::ios::binary) << huge;
    ASSERT_TRUE(Save());
    EXPECT_EQ(Read_Test_File(path_ + ".bad"), huge);
    EXPECT_EQ(Read_Test_File(path_), "<Unlocks> 7 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n");
}

// Only a regular file of the run folder is read: a FIFO is never waited on and a link never
// followed, even to a good progress file. Either is set aside as it is, and the save that follows
// writes a file of its own.
TEST_F(Progress_File, AFifoOrALinkInItsPlaceIsSetAsideNeverReadNorFollowed) {
    const Outside_File outside("<Unlocks> 99 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1\n");
    struct Case {
        const char* kind;
        bool fifo;
    };
    for (const Case& c : {Case{"a FIFO", true}, Case{"a symbolic link", false}}) {
        SCOPED_TRACE(c.kind);
        for (int n = 0; n < k_Kept_Bad_Copies; ++n) std::filesystem::remove(Bad_Copy_Path(path_, n));
        std::filesystem::remove(path_);
        if (c.fifo) {
            ASSERT_EQ(mkfifo(path_.c_str(), 0644), 0);
        } else {
            outside.Link_At(path_);
        }
        engine.log_lines.clear();
        game->upgrade_points = 7;
        EXPECT_FALSE(Load_Progress(&engine, game.get(), path_));
        EXPECT_EQ(game->upgrade_points, 7);
        EXPECT_EQ(engine.log_lines, (std::vector<std::string>{
                                        path_ + " is " + c.kind + ", not a file",
                                        path_ + " could not be read: moved it aside to " + path_ + ".bad"}));
        EXPECT_EQ(Describe_Path_Kind(path_ + ".bad"), c.kind);
        ASSERT_TRUE(Save());
        EXPECT_EQ(Describe_Path_Kind(path_), "a file");
        EXPECT_EQ(Read_Test_File(path_), "<Unlocks> 7 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n");
        EXPECT_TRUE(outside.Unchanged());
    }
}

// A save looks at the old file first, the one written behind the frame too: the log says why it
// could not be read and what became of it, and a file that cannot be moved aside is never written
// over.
TEST_F(Progress_File, ASaveSetsAnUnreadableFileAsideSayingWhyOrLeavesItAlone) {
    const std::string aside = path_ + ".bad";
    const std::string oldest = Bad_Copy_Path(path_, k_Kept_Bad_Copies - 1);
    enum class Aside { None, Older_File, Every_Name_Taken };
    const struct Case {
        std::string text;
        Aside aside;
        std::vector<std::string> log;
    } cases[] = {
        {std::string(k_Max_Progress_Bytes + 1, '1'),
         Aside::None,
         {path_ + ": larger than 4096 bytes", path_ + " could not be read: moved it aside to " + aside}},
        {std::string("\x89PNG\0\x01", 6),
         Aside::Older_File,
         {path_ + ": not a text file", path_ + " could not be read: moved it aside to " + aside}},
        {"<Unlocks> none\n",
         Aside::Every_Name_Taken,
         {path_ + ": number 1 is no whole number; the upgrade points stay as they are",
          path_ + ": no numbers",
          path_ + " could not be read nor moved aside to " + aside + "; the oldest copy, " + oldest +
              ", could not be dropped (Directory not empty)",
          path_ + " could not be saved: the unreadable file stays as it is",
          "setup.px is not saved either: the two are saved together or not at all"}},
    };
    game->upgrade_points = 7;
    for (const bool queued : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(queued ? "queued" : "synchronous");
            for (int n = 0; n < k_Kept_Bad_Copies; ++n) std::filesystem::remove_all(Bad_Copy_Path(path_, n));
            if (c.aside == Aside::Older_File) std::ofstream(aside) << "an older damaged file";
            if (c.aside == Aside::Every_Name_Taken) {
                for (int n = 0; n + 1 < k_Kept_Bad_Copies; ++n) std::ofstream(Bad_Copy_Path(path_, n)) << n;
                std::filesystem::create_directories(oldest + "/inside");
            }
            std::ofstream(path_, std::ios::binary) << c.text;
            engine.log_lines.clear();
            opened.clear();
            const bool kept = c.aside == Aside::Every_Name_Taken;
            EXPECT_EQ(Save(queued), !kept);
            EXPECT_EQ(engine.log_lines, c.log);
            EXPECT_EQ(Notices(), kept ? std::vector<std::string>{"progress could not be saved"}
                                      : std::vector<std::string>{});
            if (kept) {
                EXPECT_EQ(Read_Test_File(path_), c.text) << "never written over";
                EXPECT_EQ(Read_Test_File(aside), "0") << "no copy written over";
            } else {
                EXPECT_EQ(Read_Test_File(aside), c.text);
                EXPECT_EQ(Read_Test_File(path_), "<Unlocks> 7 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n");
            }
            if (c.aside == Aside::Older_File) {
                EXPECT_EQ(Read_Test_File(aside + ".1"), "an older damaged file");
            }
        }
    }
}

// A value that does not read costs that value alone; the file is copied aside before the first
// save over it, so what the player had there is never lost, and an empty file is logged.
TEST_F(Progress_File, AFileThatReadsInPartKeepsTheRestAndIsCopiedAsideBeforeTheSave) {
    const std::string damaged = "<Unlocks> 70 1 1 1x 1 1 1 1 1 1 1 1 1 1 1 1 1 1\n";
    for (const bool queued : {false, true}) {
        SCOPED_TRACE(queued ? "queued" : "synchronous");
        Fill_Catalogue();
        std::filesystem::remove(path_ + ".bad");
        std::ofstream(path_, std::ios::binary) << damaged;
        engine.log_lines.clear();
        ASSERT_TRUE(Load_Progress(&engine, game.get(), path_));
        EXPECT_EQ(game->upgrade_points, 70);
        EXPECT_EQ(State("<HP_Upgrade_3>"), "L") << "the bad value alone takes its default";
        EXPECT_EQ(State("<HP_Upgrade_2>"), "U");
        for (const char* after : {"<Laser_Turret_Upgrade>", "<Base_Magnet_Mines_Upgrade_2>"}) {
            EXPECT_EQ(State(after), "U") << after << " comes after the bad value";
        }
        EXPECT_EQ(engine.log_lines,
                  std::vector<std::string>{path_ + ": number 4 is no whole number; that unlock reads as 0"});
        EXPECT_EQ(Read_Test_File(path_), damaged) << "reading changes nothing";

        engine.log_lines.clear();
        ASSERT_TRUE(Save(queued));
        EXPECT_EQ(Read_Test_File(path_ + ".bad"), damaged);
        EXPECT_EQ(engine.log_lines.back(),
                  path_ + " did not read whole: kept a copy of " + path_ + " as " + path_ + ".bad");
        EXPECT_EQ(Read_Test_File(path_), "<Unlocks> 70 1 1 0 1 1 0 1 0 0 0 0 1 1 0 0 0 0\n");
        // The file now reads whole: the next save keeps no second copy.
        ASSERT_TRUE(Save());
        EXPECT_FALSE(std::filesystem::exists(path_ + ".bad.1"));
    }

    std::ofstream(path_, std::ios::binary).flush();
    engine.log_lines.clear();
    game->upgrade_points = 3;
    EXPECT_TRUE(Load_Progress(&engine, game.get(), path_));
    EXPECT_EQ(game->upgrade_points, 3);
    EXPECT_EQ(engine.log_lines, std::vector<std::string>{path_ + ": holds no upgrade points and no unlocks"});
}

// The progress file takes its words and numbers by the rule of the settings and every data file:
// a form feed or a vertical tab is a blank, and "+-5" is no number.
TEST_F(Progress_File, WordsAndNumbersReadByTheRuleOfEveryDataFile) {
    const struct Case {
        const char* text;
        int points;
        const char* log;  // null: nothing to say
    } cases[] = {
        {"<Unlocks>\f12\v0 1\n", 12, nullptr},
        {"<Unlocks> +12 0 1\n", 12, nullptr},
        {"<Unlocks> +-5 0 1\n", 7, "p9.px: number 1 is no whole number; the upgrade points stay as they are"},
        {"<Unlocks> --5 0 1\n", 7, "p9.px: number 1 is no whole number; the upgrade points stay as they are"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Fill_Catalogue();
        game->upgrade_points = 7;
        std::ofstream(path_, std::ios::binary) << c.text;
        engine.log_lines.clear();
        EXPECT_TRUE(Load_Progress(&engine, game.get(), path_));
        EXPECT_EQ(game->upgrade_points, c.points);
        EXPECT_EQ(State("<HP_Upgrade_2>"), "U") << "the words after it still read";
        EXPECT_EQ(engine.log_lines, c.log ? std::vector<std::string>{c.log} : std::vector<std::string>{});
        EXPECT_EQ(Read_Test_File(path_), c.text) << "a file that reads is never set aside";
    }
}

// A folder at a temporary's name, which the start would clear, costs no level its result: the
// save clears it with the start's line and lands, now or behind the frame.
TEST_F(Progress_File, ASaveClearsAFolderAtItsTemporaryAndLands) {
    for (const bool queued : {false, true}) {
        SCOPED_TRACE(queued ? "behind the frame" : "now");
        std::filesystem::create_directories("p9.px.tmp/taken");
        engine.log_lines.clear();
        game->upgrade_points = queued ? 12 : 11;
        EXPECT_TRUE(Save(queued));
        game->Update(&engine, 0.01f);
        EXPECT_TRUE(Notices().empty());
        EXPECT_EQ(std::count(engine.log_lines.begin(), engine.log_lines.end(),
                             "p9.px.tmp is a folder, not a file: moved it aside to p9.px.tmp.bad"),
                  1)
            << testing::PrintToString(engine.log_lines);
        EXPECT_EQ(Read_Test_File("p9.px").rfind(queued ? "<Unlocks> 12 " : "<Unlocks> 11 ", 0), 0u);
        EXPECT_TRUE(std::filesystem::is_directory("p9.px.tmp.bad/taken"));
        std::filesystem::remove_all("p9.px.tmp.bad");
    }
}

TEST_F(Progress_File, ASaveThatCannotBeWrittenSaysSoAndLeavesNothing) {
    // A folder at the temporary's name that can't be cleared: the save can't make its file there.
    Block_Name("p9.px.tmp");
    EXPECT_FALSE(Save());
    const std::string line = "setup.px and p9.px could not be saved: p9.px.tmp: can't create";
    const auto logged = [&] {
        return std::count_if(engine.log_lines.begin(), engine.log_lines.end(),
                             [&](const std::string& entry) { return entry.rfind(line, 0) == 0; });
    };
    EXPECT_EQ(logged(), 1);
    EXPECT_EQ(Notices(), std::vector<std::string>{"progress could not be saved"});
    EXPECT_FALSE(std::filesystem::exists("p9.px"));
    EXPECT_FALSE(std::filesystem::exists("setup.px")) << "the pair lands whole or not at all";

    // Behind the frame, the same line reaches the log, and the player the notice, at the next
    // update, once.
    engine.log_lines.clear();
    opened.clear();
    ASSERT_TRUE(Save(true));
    EXPECT_TRUE(Notices().empty()) << "the writer's thread opens nothing";
    game->Update(&engine, 0.01f);
    game->Update(&engine, 0.01f);
    EXPECT_EQ(logged(), 1);
    EXPECT_EQ(Notices(), std::vector<std::string>{"progress could not be saved"});
    EXPECT_FALSE(std::filesystem::exists("p9.px"));

    // Without texts the log alone hears of it.
    game->settings.english_flag = false;
    opened.clear();
    EXPECT_FALSE(Save());
    EXPECT_TRUE(Notices().empty());
}

}  // namespace
