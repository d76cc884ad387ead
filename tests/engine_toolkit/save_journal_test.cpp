// The keeper of the player's pair under a rename that fails: whatever one save leaves for the
// journal, no other save undoes, and what is read is always one whole pair.

#include "engine_toolkit/save_journal.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine_toolkit/file_io.h"
#include "harness/harness_temp_dir.h"
#include "tests/support/file_text.h"

namespace {

Journal_Set Pair() {
    return {"save.journal", {"setup.px", "p9.px"}};
}

void Put(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// The pair as the game reads it.
std::string Read_Pair() {
    return Read_Test_File(Path_To_Read(Pair(), "setup.px")) + "|" +
           Read_Test_File(Path_To_Read(Pair(), "p9.px"));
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

bool Has_Note(const std::vector<std::string>& notes, const std::string& part) {
    for (const std::string& note : notes)
        if (note.find(part) != std::string::npos) return true;
    return false;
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
        Put("save.journal", Format_Save_Journal({"setup.px", "p9.px"}));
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
