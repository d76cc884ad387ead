// The keeper of the player's pair under a rename that fails: whatever one save leaves for the
// journal, no other save undoes, and what is read is always one whole pair.

#include "engine_toolkit/save_journal.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "engine_toolkit/file_io.h"
#include "harness/harness_temp_dir.h"
#include "tests/support/file_text.h"
#include "tests/support/note_lines.h"
#include "tests/support/outside_file.h"
#include "tests/support/read_place.h"

namespace {

Journal_Set Pair() {
    return {"save.journal", {"setup.px", "p9.px"}};
}

void Put(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// The pair as the game reads it.
std::string Read_Pair() {
    return Read_Test_File(Read_Place(Pair(), "setup.px")) + "|" + Read_Test_File(Read_Place(Pair(), "p9.px"));
}

// A folder with a file in it where one file of the pair belongs: its rename fails (as under a
// read-only bind mount), and the start can set it aside.
void Block(const std::string& path) {
    std::filesystem::remove(path);
    std::filesystem::create_directories(path + "/inside");
}

void Unblock(const std::string& path) {
    std::filesystem::remove_all(path);
}

void Remove_And_Link(const std::string& path, const std::string& target) {
    std::filesystem::remove_all(path);
    std::filesystem::create_symlink(target, path);
}

void Remove_And_Make_Fifo(const std::string& path) {
    std::filesystem::remove_all(path);
    ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
}

// The journal a save of `files` writes.
std::string Journal_Of(const std::vector<File_Save>& files) {
    std::vector<Journal_Entry> entries;
    for (const File_Save& file : files) entries.push_back(Journal_Entry_Of(file));
    return Format_Save_Journal(entries);
}

}  // namespace

// The pair save stops at the first rename that fails and leaves its journal; until it is finished,
// both files read through it as the new pair, and the next start finishes it.
TEST(Save_Journal, AFailedRenameNeverSplitsThePairThatIsRead) {
    for (const char* blocked : {"setup.px", "p9.px"}) {
        SCOPED_TRACE(blocked);
        Harness_Temp_Dir dir;
        Put("setup.px", "level 3");
        Put("p9.px", "30 points");
        Block(blocked);
        std::string error;
        std::vector<std::string> notes;
        EXPECT_FALSE(
            Write_Files_Together(Pair(), {{"setup.px", "level 4"}, {"p9.px", "45 points"}}, &error, &notes));
        EXPECT_NE(error.find("save.journal stays"), std::string::npos) << error;
        EXPECT_EQ(Kind_Of_Path("save.journal"), Path_Kind::File);
        if (std::string(blocked) == "setup.px") {
            EXPECT_EQ(Read_Test_File("p9.px"), "30 points") << "a rename past the failed one";
        }
        EXPECT_EQ(Read_Pair(), "level 4|45 points");

        // The next start sets the folder aside before it finishes the journal.
        notes.clear();
        Finish_Interrupted_Saves(Pair(), {}, &notes);
        EXPECT_TRUE(Has_Note(notes, std::string(blocked) + " is a folder, not a file: moved it aside"))
            << testing::PrintToString(notes);
        EXPECT_EQ(Read_Test_File("setup.px") + "|" + Read_Test_File("p9.px"), "level 4|45 points");
        EXPECT_EQ(Kind_Of_Path("save.journal"), Path_Kind::Missing);
        EXPECT_EQ(Kind_Of_Path("setup.px.tmp"), Path_Kind::Missing);
        EXPECT_EQ(Kind_Of_Path("p9.px.tmp"), Path_Kind::Missing);
    }
}

// A save of one file while an earlier pair's journal stands can't finish it: it writes nothing, the
// journal's temporaries stay as they are, and it says why. Once the journal can be finished, the
// single save finishes it first and then lands.
TEST(Save_Journal, ASingleSaveLeavesAStandingJournalAlone) {
    Harness_Temp_Dir dir;
    Put("setup.px", "level 3");
    Put("p9.px", "30 points");
    Block("setup.px");
    std::string error;
    ASSERT_FALSE(Write_Files_Together(Pair(), {{"setup.px", "level 4"}, {"p9.px", "45 points"}}, &error));
    std::vector<std::string> notes;
    EXPECT_FALSE(Write_File_Of_Set(Pair(), {"setup.px", "level 4, sound off"}, &error, &notes));
    EXPECT_NE(
        error.find("save.journal stands for an earlier save that can't be finished, so nothing is saved"),
        std::string::npos)
        << error;
    EXPECT_EQ(Read_Test_File("setup.px.tmp"), "level 4");
    EXPECT_EQ(Read_Test_File("p9.px.tmp"), "45 points");
    EXPECT_EQ(Kind_Of_Path("save.journal"), Path_Kind::File);
    EXPECT_FALSE(Has_Note(notes, "was made"));

    Unblock("setup.px");
    notes.clear();
    ASSERT_TRUE(Write_File_Of_Set(Pair(), {"setup.px", "level 4, sound off"}, &error, &notes)) << error;
    EXPECT_EQ(Read_Test_File("setup.px") + "|" + Read_Test_File("p9.px"), "level 4, sound off|45 points");
    EXPECT_EQ(notes,
              (std::vector<std::string>{"finished the save of setup.px that was cut short after it was made",
                                        "finished the save of p9.px that was cut short after it was made"}));
    EXPECT_EQ(Kind_Of_Path("save.journal"), Path_Kind::Missing);
}

// Every line the keeper gives is true: a journal dropped for a link at a temporary says so, never
// that it named none of our files; a thing planted at the journal's name, cleared by a save, is told.
TEST(Save_Journal, TheNotesSayWhatWasDone) {
    {
        Harness_Temp_Dir dir;
        Put("setup.px", "old");
        Put("p9.px", "old");
        Put("setup.px.tmp", "new");
        std::filesystem::create_directory_symlink("/tmp", "p9.px.tmp");
        Put("save.journal", Journal_Of({{"setup.px", "new"}, {"p9.px", "new"}}));
        std::vector<std::string> notes;
        Finish_Interrupted_Saves(Pair(), {}, &notes);
        EXPECT_FALSE(Has_Note(notes, "names none of the game's files"));
        EXPECT_TRUE(Has_Note(
            notes, "p9.px.tmp is a symbolic link, not a save; the save save.journal names is dropped"));
        EXPECT_EQ(Read_Test_File("setup.px") + Read_Test_File("p9.px"), "oldold");
    }
    {
        Harness_Temp_Dir dir;
        std::filesystem::create_directories("save.journal/planted");
        std::string error;
        std::vector<std::string> notes;
        ASSERT_TRUE(Write_Files_Together(Pair(), {{"setup.px", "new"}, {"p9.px", "new"}}, &error, &notes))
            << error;
        EXPECT_TRUE(Has_Note(notes, "save.journal is a folder, not a save journal"))
            << testing::PrintToString(notes);
        EXPECT_TRUE(std::filesystem::is_directory("save.journal.bad"));
    }
}

// What a kill left of a snapshot's save goes with the rest at the start, each with its line.
TEST(Save_Journal, TheStartClearsTheTemporariesOfFilesSavedAlone) {
    Harness_Temp_Dir dir;
    Put("shot002.png.tmp", "half a picture");
    Put("notes.png.tmp", "not ours");
    std::vector<std::string> notes;
    Finish_Interrupted_Saves(Pair(), {"shot001.png", "shot002.png"}, &notes);
    EXPECT_EQ(Kind_Of_Path("shot002.png.tmp"), Path_Kind::Missing);
    EXPECT_EQ(Read_Test_File("notes.png.tmp"), "not ours");
    EXPECT_EQ(
        notes,
        (std::vector<std::string>{"removed shot002.png.tmp, a save that was cut short before it was made"}));
}

namespace {

// The pair save stopped after its first rename: setup.px is the new one, p9.px.tmp waits with the
// journal, for p9.px could not be replaced.
void Leave_Journal_After_First_Rename() {
    Put("setup.px", "level 3");
    Put("p9.px", "30 points");
    Block("p9.px");
    std::string error;
    ASSERT_FALSE(Write_Files_Together(Pair(), {{"setup.px", "level 4"}, {"p9.px", "45 points"}}, &error));
    Unblock("p9.px");
    Put("p9.px", "30 points");
    ASSERT_EQ(Read_Test_File("setup.px"), "level 4");
    ASSERT_EQ(Read_Test_File("p9.px.tmp"), "45 points");
}

}  // namespace

// Once the first rename is made, what someone else did to the folder never costs the rest of the
// save that could still land, nor a line that says less than the truth: a journal whose names still
// read is finished, one that does not is finished where its renames had begun, and where the pair
// can't be whole the log says which file is newer and why.
TEST(Save_Journal, AJournalAfterItsFirstRenameIsFinishedOrTellsWhichFileIsNewer) {
    const Outside_File outside;
    struct Case {
        const char* change;
        std::function<void()> make;
        const char* pair;  // as read after the start
        const char* note;  // one of the start's lines
    };
    const Case cases[] = {
        {"journal saved with CR line ends", [] { Put("save.journal", "setup.px\r\np9.px\r\nend\r\n"); },
         "level 4|45 points", "finished the save of p9.px that was cut short after it was made"},
        {"journal with trailing blanks", [] { Put("save.journal", "setup.px \np9.px\t\nend  \n\n \n"); },
         "level 4|45 points", "finished the save of p9.px that was cut short after it was made"},
        {"journal damaged", [] { Put("save.journal", "setup.px\np9"); }, "level 4|45 points",
         "save.journal is not a whole save journal, but its save had begun its renames, so the rest are "
         "finished"},
        {"journal replaced by a folder", [] { Block("save.journal"); }, "level 4|45 points",
         "finished the save of p9.px that was cut short after it was made"},
        {"temporary replaced by a link", [&] { Remove_And_Link("p9.px.tmp", outside.Path()); },
         "level 4|30 points",
         "the save save.journal names can't be finished whole (p9.px.tmp is a symbolic link, not a save): "
         "setup.px is newer than p9.px, which stays as before"},
        {"temporary replaced by a FIFO", [] { Remove_And_Make_Fifo("p9.px.tmp"); }, "level 4|30 points",
         "the save save.journal names can't be finished whole (p9.px.tmp is a FIFO, not a save): setup.px is "
         "newer than p9.px, which stays as before"},
        {"temporary replaced by a folder", [] { Block("p9.px.tmp"); }, "level 4|30 points",
         "the save save.journal names can't be finished whole (p9.px.tmp is a folder, not a save): setup.px "
         "is newer than p9.px, which stays as before"},
        {"temporary removed and the file's place still blocked",
         [] {
             std::filesystem::remove("p9.px.tmp");
             Block("p9.px");
         },
         "level 4|",
         "the save save.journal names can't be finished whole (p9.px.tmp is gone and p9.px is not "
         "there): setup.px is newer than p9.px, which stays as before"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        Harness_Temp_Dir dir;
        Leave_Journal_After_First_Rename();
        c.make();
        std::vector<std::string> notes;
        Finish_Interrupted_Saves(Pair(), {}, &notes);
        EXPECT_EQ(Read_Test_File("setup.px") + "|" + Read_Test_File("p9.px"), c.pair);
        EXPECT_TRUE(Has_Note(notes, c.note)) << testing::PrintToString(notes);
        EXPECT_FALSE(Has_Note(notes, "cut short before it was made")) << testing::PrintToString(notes);
        EXPECT_FALSE(Has_Note(notes, "was made;")) << testing::PrintToString(notes);
        EXPECT_FALSE(Has_Note(notes, ": the save it names was made")) << testing::PrintToString(notes);
        EXPECT_EQ(Kind_Of_Path("save.journal"), Path_Kind::Missing);
        EXPECT_EQ(Kind_Of_Path("p9.px.tmp"), Path_Kind::Missing);
        EXPECT_TRUE(outside.Unchanged());
    }
}

namespace {

// Plants a folder, a link out of the folder or a FIFO at `name`, as someone else may.
using Plant = std::function<void(const std::string& name)>;
std::vector<std::pair<const char*, Plant>> Plants(const Outside_File& outside) {
    return {{"a folder", [](const std::string& name) { Block(name); }},
            {"a link", [&outside](const std::string& name) { Remove_And_Link(name, outside.Path()); }},
            {"a FIFO", [](const std::string& name) { Remove_And_Make_Fifo(name); }}};
}

std::string Pair_On_Disk() {
    return Read_Test_File("setup.px") + "|" + Read_Test_File("p9.px");
}

// The folder a case plays in, and a copy of it made by `cp <how>`, where the case goes on.
void Into_Folder(const char* name) {
    std::filesystem::create_directory(name);
    std::filesystem::current_path(name);
}

void Into_Copy(const char* how) {
    std::filesystem::current_path("..");
    ASSERT_EQ(std::system((std::string("cp ") + how + " run copy").c_str()), 0);
    std::filesystem::current_path("copy");
}

}  // namespace

// A file already replaced is told by its bytes, whatever stands at its temporary afterwards: the
// rest of its save lands, at the start and through an options save made while the journal stands.
TEST(Save_Journal, AFileAlreadyReplacedKeepsItsSaveWhateverIsPlantedAtItsTemporary) {
    const Outside_File outside;
    for (const bool options : {false, true}) {
        for (const auto& [what, plant] : Plants(outside)) {
            SCOPED_TRACE(std::string(what) + (options ? ", then an options save" : ", then the start"));
            Harness_Temp_Dir dir;
            Leave_Journal_After_First_Rename();
            plant("setup.px.tmp");
            EXPECT_EQ(Read_Pair(), "level 4|45 points");
            std::vector<std::string> notes;
            if (options) {
                std::string error;
                EXPECT_TRUE(Write_File_Of_Set(Pair(), {"setup.px", "level 4, sound off"}, &error, &notes))
                    << error;
            } else {
                Finish_Interrupted_Saves(Pair(), {}, &notes);
            }
            EXPECT_EQ(Pair_On_Disk(), options ? "level 4, sound off|45 points" : "level 4|45 points");
            EXPECT_TRUE(Has_Note(notes, "finished the save of p9.px that was cut short after it was made"))
                << testing::PrintToString(notes);
            EXPECT_FALSE(Has_Note(notes, "dropped")) << testing::PrintToString(notes);
            EXPECT_EQ(Kind_Of_Path("save.journal"), Path_Kind::Missing);
            EXPECT_TRUE(outside.Unchanged());
        }
    }
}

namespace {

// The pair save stopped before its renames: both temporaries wait with the journal, for setup.px
// could not be replaced.
void Leave_Journal_Before_Its_Renames() {
    Put("setup.px", "level 3");
    Put("p9.px", "30 points");
    Block("setup.px");
    std::string error;
    ASSERT_FALSE(Write_Files_Together(Pair(), {{"setup.px", "level 4"}, {"p9.px", "45 points"}}, &error));
    Unblock("setup.px");
    Put("setup.px", "level 3");
}

}  // namespace

// Killed after its journal was in place, before any rename, and a temporary removed by hand: the
// old pair is whole on the disk and stays so, whole journal or cut short, and no line says the
// renames had begun.
TEST(Save_Journal, ASaveWhoseRenamesHadNotBegunIsDroppedWholeWhenATemporaryIsGone) {
    for (const bool cut : {false, true}) {
        SCOPED_TRACE(cut ? "journal cut short" : "whole journal");
        Harness_Temp_Dir dir;
        Leave_Journal_Before_Its_Renames();
        std::filesystem::remove("setup.px.tmp");
        if (cut) {
            const std::string journal = Read_Test_File("save.journal");
            Put("save.journal", journal.substr(0, journal.rfind("end")));
        }
        EXPECT_EQ(Read_Pair(), "level 3|30 points");
        std::vector<std::string> notes;
        Finish_Interrupted_Saves(Pair(), {}, &notes);
        EXPECT_EQ(Pair_On_Disk(), "level 3|30 points");
        EXPECT_TRUE(
            Has_Note(notes, cut ? "save.journal is not a whole save journal; the save it names is dropped"
                                : "setup.px.tmp is gone; the save save.journal names is dropped"))
            << testing::PrintToString(notes);
        EXPECT_FALSE(Has_Note(notes, "finished")) << testing::PrintToString(notes);
        EXPECT_FALSE(Has_Note(notes, "begun")) << testing::PrintToString(notes);
        EXPECT_EQ(Kind_Of_Path("save.journal"), Path_Kind::Missing);
        EXPECT_EQ(Kind_Of_Path("p9.px.tmp"), Path_Kind::Missing);
    }
}

// Both renames made and the journal still there (a kill before its removal), then the folder
// changed: the journal rewritten or damaged, a thing planted at a temporary, the folder copied. The
// files' bytes tell what the save did, whatever their times, and every line says so truly.
TEST(Save_Journal, AfterBothRenamesNoChangeToTheFolderGivesAFalseLine) {
    const Outside_File outside;
    const auto both_renamed = [] {
        Leave_Journal_After_First_Rename();
        ASSERT_EQ(std::rename("p9.px.tmp", "p9.px"), 0);
    };
    const auto rewrite = [](const std::function<std::string(std::string)>& change) {
        Put("save.journal", change(Read_Test_File("save.journal")));
    };
    const char* made = "removed save.journal: the save it names was made";
    struct Case {
        std::string change;
        std::function<void()> make;
        const char* pair;
        const char* note;
    };
    std::vector<Case> cases = {
        {"none", both_renamed, "level 4|45 points", made},
        {"journal saved with CR line ends",
         [&] {
             both_renamed();
             rewrite([](std::string text) { return std::regex_replace(text, std::regex("\n"), "\r\n"); });
         },
         "level 4|45 points", made},
        {"journal touched",
         [&] {
             both_renamed();
             std::filesystem::last_write_time(
                 "save.journal", std::filesystem::file_time_type::clock::now() + std::chrono::hours(1));
         },
         "level 4|45 points", made},
        {"journal's last line cut",
         [&] {
             both_renamed();
             rewrite([](std::string text) { return text.substr(0, text.rfind("end")); });
         },
         "level 4|45 points", made},
        {"journal cut in its last line",
         [&] {
             both_renamed();
             rewrite([](std::string text) { return text.substr(0, text.rfind("end") - 4); });
         },
         "level 4|45 points", "save.journal is not a whole save journal, but its save had begun its renames"},
        {"copied with cp -r",
         [&] {
             both_renamed();
             Into_Copy("-r");
         },
         "level 4|45 points", made},
        {"copied with cp -a",
         [&] {
             both_renamed();
             Into_Copy("-a");
         },
         "level 4|45 points", made},
        {"a temporary removed by hand before its rename, then copied with cp -a",
         [&] {
             Leave_Journal_After_First_Rename();
             std::filesystem::remove("p9.px.tmp");
             Into_Copy("-a");
         },
         "level 4|30 points",
         "the save save.journal names can't be finished whole (p9.px.tmp is gone): setup.px is newer than "
         "p9.px, which stays as before"},
    };
    for (const char* temporary : {"setup.px.tmp", "p9.px.tmp"}) {
        for (const auto& [what, plant] : Plants(outside)) {
            cases.push_back({std::string(what) + " at " + temporary,
                             [&, temporary, plant = plant] {
                                 both_renamed();
                                 plant(temporary);
                             },
                             "level 4|45 points", made});
        }
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        Harness_Temp_Dir dir;
        Into_Folder("run");
        c.make();
        std::vector<std::string> notes;
        Finish_Interrupted_Saves(Pair(), {}, &notes);
        EXPECT_EQ(Pair_On_Disk(), c.pair);
        EXPECT_TRUE(Has_Note(notes, c.note)) << testing::PrintToString(notes);
        const bool whole = std::string(c.pair) == "level 4|45 points";
        for (const char* false_line : {"dropped", "as before", "newer than", "not replaced"}) {
            EXPECT_FALSE(whole && Has_Note(notes, false_line)) << testing::PrintToString(notes);
        }
        EXPECT_FALSE(!whole && Has_Note(notes, "was made;")) << testing::PrintToString(notes);
        EXPECT_FALSE(!whole && Has_Note(notes, made)) << testing::PrintToString(notes);
        EXPECT_EQ(Kind_Of_Path("save.journal"), Path_Kind::Missing);
        EXPECT_TRUE(outside.Unchanged());
    }
}

// Where no file was replaced yet, dropping the save keeps the older pair whole; the temporary that
// still waited goes with a line that says so, never one that calls it a save cut short before it
// was made.
TEST(Save_Journal, ASaveDroppedBeforeItsRenamesSaysWhyAndKeepsTheOlderPair) {
    Harness_Temp_Dir dir;
    Put("setup.px", "level 3");
    Put("p9.px", "30 points");
    Put("setup.px.tmp", "level 4");
    Remove_And_Make_Fifo("p9.px.tmp");
    Put("save.journal", Journal_Of({{"setup.px", "level 4"}, {"p9.px", "45 points"}}));
    std::vector<std::string> notes;
    Finish_Interrupted_Saves(Pair(), {}, &notes);
    EXPECT_EQ(Read_Test_File("setup.px") + "|" + Read_Test_File("p9.px"), "level 3|30 points");
    EXPECT_EQ(notes, (std::vector<std::string>{
                         "p9.px.tmp is a FIFO, not a save; the save save.journal names is dropped, and "
                         "setup.px and p9.px are as before",
                         "removed setup.px.tmp, left for the save save.journal named, which is dropped; "
                         "setup.px is as it was",
                         "removed p9.px.tmp, a FIFO, not a file of ours"}));
}

// With every temporary gone, the files tell by their bytes whether the renames were made: a file
// its save did not replace was left behind by a temporary removed by hand.
TEST(Save_Journal, ATemporaryRemovedByHandIsNotToldAsASaveMade) {
    Harness_Temp_Dir dir;
    const std::string journal = Journal_Of({{"setup.px", "level 4"}, {"p9.px", "45 points"}});
    Put("p9.px", "30 points");
    Put("save.journal", journal);
    Put("setup.px", "level 4");
    std::vector<std::string> notes;
    Finish_Interrupted_Saves(Pair(), {}, &notes);
    EXPECT_EQ(notes, (std::vector<std::string>{
                         "the save save.journal names can't be finished whole (p9.px.tmp is gone): setup.px "
                         "is newer than p9.px, which stays as before"}));

    // Both renamed, a kill before the journal's removal: the save was made.
    Put("save.journal", journal);
    Put("p9.px", "45 points");
    notes.clear();
    Finish_Interrupted_Saves(Pair(), {}, &notes);
    EXPECT_EQ(notes, (std::vector<std::string>{"removed save.journal: the save it names was made"}));
}

// A save clears what is no file at its own temporaries' names, as the start does, with the same
// line, rather than fail: alone or as a pair.
TEST(Save_Journal, ASaveClearsWhatIsNoFileAtItsTemporaries) {
    const Outside_File outside;
    struct Case {
        const char* name;
        std::function<void(const std::string&)> plant;
        std::string note;
    };
    const auto folder = [](const std::string& name) { std::filesystem::create_directories(name + "/taken"); };
    const auto link = [&](const std::string& name) { Remove_And_Link(name, outside.Path()); };
    const auto fifo = [](const std::string& name) { Remove_And_Make_Fifo(name); };
    const Case cases[] = {
        {"p9.px.tmp", folder, "p9.px.tmp is a folder, not a file: moved it aside to p9.px.tmp.bad"},
        {"setup.px.tmp", folder, "setup.px.tmp is a folder, not a file: moved it aside to setup.px.tmp.bad"},
        {"save.journal.tmp", folder,
         "save.journal.tmp is a folder, not a file: moved it aside to save.journal.tmp.bad"},
        {"p9.px.tmp", link, "removed p9.px.tmp, a symbolic link, not a file of ours"},
        {"p9.px.tmp", fifo, "removed p9.px.tmp, a FIFO, not a file of ours"},
    };
    for (const bool alone : {false, true}) {
        for (const Case& c : cases) {
            if (alone && std::string(c.name) != "p9.px.tmp") continue;
            SCOPED_TRACE(std::string(c.name) + (alone ? ", saved alone" : ", the pair"));
            Harness_Temp_Dir dir;
            Put("setup.px", "level 3");
            Put("p9.px", "30 points");
            c.plant(c.name);
            std::string error;
            std::vector<std::string> notes;
            if (alone) {
                ASSERT_TRUE(Write_File_Of_Set(Pair(), {"p9.px", "45 points"}, &error, &notes)) << error;
                EXPECT_EQ(Read_Test_File("setup.px") + "|" + Read_Test_File("p9.px"), "level 3|45 points");
            } else {
                ASSERT_TRUE(Write_Files_Together(Pair(), {{"setup.px", "level 4"}, {"p9.px", "45 points"}},
                                                 &error, &notes))
                    << error;
                EXPECT_EQ(Read_Test_File("setup.px") + "|" + Read_Test_File("p9.px"), "level 4|45 points");
            }
            EXPECT_EQ(notes, std::vector<std::string>{c.note});
            // The start says the same of the same thing.
            c.plant(c.name);
            notes.clear();
            Finish_Interrupted_Saves(Pair(), {}, &notes);
            EXPECT_TRUE(Has_Note(notes, c.note)) << testing::PrintToString(notes);
            EXPECT_TRUE(outside.Unchanged());
        }
    }
}

namespace {

// Both renames made, the journal still there, as a kill before its removal leaves it.
void Leave_Journal_After_Both_Renames() {
    Leave_Journal_After_First_Rename();
    ASSERT_EQ(std::rename("p9.px.tmp", "p9.px"), 0);
}

void Add_Line_By_Hand(const std::string& path) {
    std::ofstream(path, std::ios::binary | std::ios::app) << "\n<Added> by hand";
}

// The journal's line for `path` made unreadable: the `before_path`-th word before its path (1 its
// sum, 2 its size) replaced by `with`.
void Spoil_Line(const std::string& path, int before_path, const std::string& with) {
    std::string text = Read_Test_File("save.journal");
    const size_t end = text.find(" " + path + "\n");
    ASSERT_NE(end, std::string::npos) << text;
    size_t word_end = end;
    for (int i = 1; i < before_path; ++i) word_end = text.rfind(' ', word_end - 1);
    const size_t word_begin = text.rfind(' ', word_end - 1) + 1;
    text.replace(word_begin, word_end - word_begin, with);
    Put("save.journal", text);
}

}  // namespace

// What each file holds once a kill or a refused rename left the journal, and someone changed the
// folder (a file's old bytes put back, its new ones changed by hand, the file or its temporary
// removed, the journal damaged): a file that holds its old bytes was never replaced, one that holds
// its new bytes is, and one that holds neither was replaced and changed since. The start keeps one
// whole pair wherever the files allow, and every line says what it did.
TEST(Save_Journal, WhatEachFileHoldsTellsWhatBecameOfItsSave) {
    const std::string changed = "level 4\n<Added> by hand";
    const std::string finished_p9 = "finished the save of p9.px that was cut short after it was made";
    const std::string made = "removed save.journal: the save it names was made";
    struct Case {
        const char* change;
        std::function<void()> make;
        std::string pair;
        std::vector<std::string> notes;
    };
    const Case cases[] = {
        {"setup.px changed by hand after its rename",
         [] {
             Leave_Journal_After_First_Rename();
             Add_Line_By_Hand("setup.px");
         },
         changed + "|45 points",
         {"setup.px was replaced by the save save.journal names and changed since (it holds neither its old "
          "bytes nor the save's), so the rest of that save is kept",
          finished_p9}},
        {"setup.px removed after its rename",
         [] {
             Leave_Journal_After_First_Rename();
             std::filesystem::remove("setup.px");
         },
         "|45 points",
         {"setup.px was replaced by the save save.journal names and changed since (it is gone), so the rest "
          "of that save is kept",
          finished_p9}},
        {"setup.px's old bytes put back after its rename",
         [] {
             Leave_Journal_After_First_Rename();
             Put("setup.px", "level 3");
         },
         "level 3|30 points",
         {"setup.px.tmp is gone; the save save.journal names is dropped, and setup.px and p9.px are as "
          "before",
          "removed p9.px.tmp, left for the save save.journal named, which is dropped; p9.px is as it was"}},
        {"p9.px.tmp removed after the first rename",
         [] {
             Leave_Journal_After_First_Rename();
             std::filesystem::remove("p9.px.tmp");
         },
         "level 4|30 points",
         {"the save save.journal names can't be finished whole (p9.px.tmp is gone): setup.px is newer than "
          "p9.px, which stays as before"}},
        {"setup.px changed by hand before the renames",
         [] {
             Leave_Journal_Before_Its_Renames();
             Add_Line_By_Hand("setup.px");
         },
         "level 4|45 points",
         {"finished the save of setup.px that was cut short after it was made", finished_p9}},
        {"p9.px.tmp removed before the renames",
         [] {
             Leave_Journal_Before_Its_Renames();
             std::filesystem::remove("p9.px.tmp");
         },
         "level 3|30 points",
         {"p9.px.tmp is gone; the save save.journal names is dropped, and setup.px and p9.px are as before",
          "removed setup.px.tmp, left for the save save.journal named, which is dropped; setup.px is as it "
          "was"}},
        {"setup.px changed by hand after both renames",
         [] {
             Leave_Journal_After_Both_Renames();
             Add_Line_By_Hand("setup.px");
         },
         changed + "|45 points",
         {"setup.px was replaced by the save save.journal names and changed since (it holds neither its old "
          "bytes nor the save's)",
          made}},
        {"setup.px's old bytes put back after both renames",
         [] {
             Leave_Journal_After_Both_Renames();
             Put("setup.px", "level 3");
         },
         "level 3|45 points",
         {"the save save.journal names can't be finished whole (setup.px.tmp is gone): p9.px is newer than "
          "setup.px, which stays as before"}},
        {"journal made junk after both renames",
         [] {
             Leave_Journal_After_Both_Renames();
             Put("save.journal", std::string("\x89junk\x01\x02", 7));
         },
         "level 4|45 points",
         {"save.journal is not a whole save journal; no temporary of its save waits, so it is removed"}},
        {"p9.px's line given a size of 2^64 after the first rename",
         [] {
             Leave_Journal_After_First_Rename();
             Spoil_Line("p9.px", 2, "18446744073709551616");
         },
         "level 4|45 points",
         {"save.journal is not a whole save journal: its line 3 does not read, but its save had begun its "
          "renames, so the rest are finished",
          finished_p9}},
        {"a NUL in setup.px's sum before the renames",
         [] {
             Leave_Journal_Before_Its_Renames();
             Spoil_Line("setup.px", 1, std::string("929e31f0\0bca9593", 16));
         },
         "level 3|30 points",
         {"save.journal is not a whole save journal: its line 2 does not read; the save it names is dropped",
          "removed setup.px.tmp, left for the save save.journal named, which is dropped; setup.px is as it "
          "was",
          "removed p9.px.tmp, left for the save save.journal named, which is dropped; p9.px is as it was"}},
        {"journal past 4 KiB after the first rename",
         [] {
             Leave_Journal_After_First_Rename();
             std::ofstream("save.journal", std::ios::app) << std::string(5000, '#');
         },
         "level 4|45 points",
         {"save.journal is larger than a save journal, but its save had begun its renames, so the rest are "
          "finished",
          finished_p9}},
        {"journal past 4 KiB and setup.px.tmp removed before the renames",
         [] {
             Leave_Journal_Before_Its_Renames();
             std::filesystem::remove("setup.px.tmp");
             std::ofstream("save.journal", std::ios::app) << std::string(5000, '#');
         },
         "level 3|30 points",
         {"save.journal is larger than a save journal; the save it names is dropped",
          "removed p9.px.tmp, left for the save save.journal named, which is dropped; p9.px is as it was"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        Harness_Temp_Dir dir;
        c.make();
        const std::string read_before = Read_Pair();
        std::vector<std::string> notes;
        Finish_Interrupted_Saves(Pair(), {}, &notes);
        EXPECT_EQ(Pair_On_Disk(), c.pair);
        EXPECT_EQ(read_before, c.pair) << "the reader before the start";
        EXPECT_EQ(notes, c.notes);
        for (const char* left : {"save.journal", "setup.px.tmp", "p9.px.tmp"}) {
            EXPECT_EQ(Kind_Of_Path(left), Path_Kind::Missing) << left;
        }
    }
}

// The same hand edit while p9.px still can't be replaced: an options save finishes nothing and
// saves nothing; once p9.px can be replaced, it finishes the save and lands.
TEST(Save_Journal, AnOptionsSaveAfterAHandEditOfAReplacedFileKeepsTheNewPair) {
    Harness_Temp_Dir dir;
    Put("setup.px", "level 3");
    Put("p9.px", "30 points");
    Block("p9.px");
    std::string error;
    ASSERT_FALSE(Write_Files_Together(Pair(), {{"setup.px", "level 4"}, {"p9.px", "45 points"}}, &error));
    Add_Line_By_Hand("setup.px");
    std::vector<std::string> notes;
    EXPECT_FALSE(Write_File_Of_Set(Pair(), {"setup.px", "level 4, sound off"}, &error, &notes));
    EXPECT_EQ(Read_Test_File("p9.px.tmp"), "45 points");
    EXPECT_EQ(Read_Test_File("setup.px"), "level 4\n<Added> by hand");
    Unblock("p9.px");
    Put("p9.px", "30 points");
    notes.clear();
    ASSERT_TRUE(Write_File_Of_Set(Pair(), {"setup.px", "level 4, sound off"}, &error, &notes)) << error;
    EXPECT_EQ(Pair_On_Disk(), "level 4, sound off|45 points");
    EXPECT_TRUE(Has_Note(notes, "finished the save of p9.px that was cut short after it was made"))
        << testing::PrintToString(notes);
    EXPECT_FALSE(Has_Note(notes, "dropped")) << testing::PrintToString(notes);
}

// The journal governs the set's files alone: a save that gives any other, or one file twice, is
// refused before anything is written.
TEST(Save_Journal, APairSaveRefusesAFileOutsideItsSet) {
    const struct {
        std::vector<File_Save> files;
        const char* error;
    } cases[] = {
        {{{"setup.px", "level 4"}, {"other.px", "45 points"}},
         "other.px is none of the files save.journal governs, so nothing is saved"},
        {{{"setup.px", "level 4"}, {"setup.px", "level 5"}}, "setup.px is given twice, so nothing is saved"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        Harness_Temp_Dir dir;
        Put("setup.px", "level 3");
        Put("p9.px", "30 points");
        std::string error;
        EXPECT_FALSE(Write_Files_Together(Pair(), c.files, &error));
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(Pair_On_Disk(), "level 3|30 points");
        for (const char* left : {"other.px", "save.journal", "setup.px.tmp", "other.px.tmp"}) {
            EXPECT_EQ(Kind_Of_Path(left), Path_Kind::Missing) << left;
        }
    }
}

// What the reader takes for a whole journal: the writer's text, of either build, and the same lines
// with the line ends or blanks an editor may leave; nothing cut short or with more after its end is
// whole, though it still gives the lines it holds.
TEST(Save_Journal, TheReaderTakesAWholeJournalWhateverItsLineEnds) {
    const Journal_Entry setup = Journal_Entry_Of({"setup.px", "level 4"});
    const Journal_Entry points = Journal_Entry_Of({"my saves/p9.px", "45 points"});
    const std::string lines = Format_Save_Journal({setup, points});
    const std::string first_line = lines.substr(0, lines.find('\n') + 1);
    const std::vector<Journal_Entry> both = {setup, points}, names = {{"setup.px"}, {"p9.px"}};
    const struct {
        std::string text;
        bool whole;
        std::vector<Journal_Entry> entries;
    } cases[] = {
        {lines, true, both},
        {std::regex_replace(lines, std::regex("\n"), "\r\n"), true, both},
        {std::regex_replace(lines, std::regex("\n"), " \t\n\n"), true, both},
        {lines.substr(0, lines.size() - 1), true, both},
        {"setup.px\np9.px\nend\n", true, names},
        {"setup.px\r\np9.px\r\nend\r\n", true, names},
        {"setup.px \np9.px\t\nend  \n\n \n", true, names},
        {lines.substr(0, lines.size() - 4), false, both},
        {lines + "setup.px\n", false, both},
        // A line cut in its sum is a name of no file.
        {first_line + first_line.substr(0, 10), false, {setup, {first_line.substr(0, 10)}}},
        {"setup.px\np9.px\n", false, names},
        {"", false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.text));
        bool whole = !c.whole;
        EXPECT_EQ(Parse_Save_Journal(c.text, &whole), c.entries);
        EXPECT_EQ(whole, c.whole);
    }
}

// This build's journal opens with the word of its format, and every line under it must read as one
// of that format; in a journal of the builds before, a line of the other build's shape is one that
// does not read. A journal holding a line that does not read is never whole, and says which line.
TEST(Save_Journal, TheReaderTellsTheFormatByItsWordAndNoLineThatDoesNotReadIsWhole) {
    const Journal_Entry setup = Journal_Entry_Of({"setup.px", "level 4"}, Was_Held::Bytes, "level 3");
    const Journal_Entry points = Journal_Entry_Of({"my saves/p9.px", "45 points"}, Was_Held::Missing);
    const Journal_Entry other = Journal_Entry_Of({"other.px", "x"}, Was_Held::Unknown);
    const std::string lines = Format_Save_Journal({setup, points, other});
    const std::string word = "before-after\n";
    const std::string setup_line = lines.substr(word.size(), lines.find('\n', word.size()) + 1 - word.size());
    const std::string sums_line = Format_Save_Journal({Journal_Entry_Of({"p9.px", "45 points"})});
    const std::string sums = sums_line.substr(0, sums_line.find('\n') + 1);
    const std::string sum = setup_line.substr(setup_line.rfind(' ', setup_line.size() - 10) - 16, 16);
    const struct {
        std::string text;
        bool whole;
        std::vector<Journal_Entry> entries;
        std::string unread;
    } cases[] = {
        {lines, true, {setup, points, other}, ""},
        {std::regex_replace(lines, std::regex("\n"), "\r\n"), true, {setup, points, other}, ""},
        {word + "end\n", true, {}, ""},
        {word + setup_line + sums + "end\n", false, {setup}, "line 3"},
        {word + setup_line + "p9.px\nend\n", false, {setup}, "line 3"},
        {word + word + setup_line + "end\n", false, {setup}, "line 2"},
        {word + "7:" + sum + " 7 " + sum + " \n", false, {}, "line 2"},
        {word + "+7:" + sum + " 7 " + sum + " setup.px\nend\n", false, {}, "line 2"},
        {word + "7:" + sum.substr(1) + " 7 " + sum + " setup.px\nend\n", false, {}, "line 2"},
        {word + "7:" + sum + "0 7 " + sum + " setup.px\nend\n", false, {}, "line 2"},
        {word + "7:" + sum + " 18446744073709551616 " + sum + " setup.px\nend\n", false, {}, "line 2"},
        {word + "7:" + sum + " 7 " + std::string("929e31f0\0bca9593", 16) + " setup.px\nend\n",
         false,
         {},
         "line 2"},
        {word + "- 7 " + sum + "\nend\n", false, {}, "line 2"},
        {sums + "18446744073709551616 " + sum + " setup.px\nend\n",
         false,
         {Journal_Entry_Of({"p9.px", "45 points"}), {"18446744073709551616 " + sum + " setup.px"}},
         "line 2"},
        {"setup.px\n" + sums + "end\n",
         false,
         {{"setup.px"}, Journal_Entry_Of({"p9.px", "45 points"})},
         "line 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.text));
        bool whole = !c.whole;
        std::string unread = "stale";
        EXPECT_EQ(Parse_Save_Journal(c.text, &whole, &unread), c.entries);
        EXPECT_EQ(whole, c.whole);
        EXPECT_EQ(unread, c.unread);
    }
}
