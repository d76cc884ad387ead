#include "engine_toolkit/file_io.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "harness/harness_temp_dir.h"
#include "tests/support/file_text.h"

namespace {

void Put(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace

TEST(File_Io, BoundedReadTakesFilesUpToTheBoundAndRefusesLargerOnes) {
    Harness_Temp_Dir dir;
    Put("exact", std::string(100, 'x'));
    Put("over", std::string(101, 'y'));
    std::string text, error;
    EXPECT_TRUE(Read_File_Bounded("exact", 100, &text, &error));
    EXPECT_EQ(text, std::string(100, 'x'));
    EXPECT_FALSE(Read_File_Bounded("over", 100, &text, &error));
    EXPECT_TRUE(text.empty());
    EXPECT_NE(error.find("larger than 100 bytes"), std::string::npos) << error;
    EXPECT_FALSE(Read_File_Bounded("missing", 100, &text, &error));
    EXPECT_NE(error.find("missing: can't open"), std::string::npos) << error;
}

TEST(File_Io, AtomicWriteReplacesTheFileWholeAndLeavesNoTemporary) {
    Harness_Temp_Dir dir;
    Put("save", "old contents that are longer than the new ones");
    std::string error;
    ASSERT_TRUE(Write_File_Atomically("save", "new", &error)) << error;
    EXPECT_EQ(Read_Test_File("save"), "new");
    EXPECT_FALSE(Test_File_Exists(Temporary_Path("save")));
}

TEST(File_Io, FailedWriteKeepsTheOldFile) {
    Harness_Temp_Dir dir;
    std::string error;
    EXPECT_FALSE(Write_File_Atomically("no_such_folder/save", "new", &error));
    EXPECT_NE(error.find("can't create"), std::string::npos) << error;
    // The rename is what fails when the target is a folder: the old entry stays and no temporary is left.
    ASSERT_EQ(std::system("mkdir -p taken && touch taken/inside"), 0);
    EXPECT_FALSE(Write_File_Atomically("taken", "new", &error));
    EXPECT_TRUE(Test_File_Exists("taken/inside"));
    EXPECT_FALSE(Test_File_Exists(Temporary_Path("taken")));
}

TEST(File_Io, CommitMovesAFilledTemporaryIntoPlace) {
    Harness_Temp_Dir dir;
    Put("picture.png.tmp", "pixels");
    std::string error;
    ASSERT_TRUE(Commit_Temporary_File("picture.png.tmp", "picture.png", &error)) << error;
    EXPECT_EQ(Read_Test_File("picture.png"), "pixels");
    EXPECT_FALSE(Test_File_Exists("picture.png.tmp"));
    EXPECT_FALSE(Commit_Temporary_File("never_written.tmp", "other.png", &error));
    EXPECT_FALSE(Test_File_Exists("other.png"));
}

TEST(File_Io, StaleTemporaryFromAKilledSaveIsRemoved) {
    Harness_Temp_Dir dir;
    Put("setup.px", "kept");
    Put(Temporary_Path("setup.px"), "half a sa");
    Remove_Stale_Temporary("setup.px");
    EXPECT_FALSE(Test_File_Exists(Temporary_Path("setup.px")));
    EXPECT_EQ(Read_Test_File("setup.px"), "kept");
    Remove_Stale_Temporary("setup.px");  // none left: harmless
}

// Damaged files set aside are kept, the newest as ".bad", up to a handful; the oldest goes first
// and the note says so. A gap left by the player is filled before anything is dropped.
TEST(File_Io, CopiesSetAsideKeepAHandfulNewestFirst) {
    Harness_Temp_Dir dir;
    std::string note;
    for (int i = 0; i < k_Kept_Bad_Copies; ++i) {
        Put("p9.px", "damaged " + std::to_string(i));
        ASSERT_TRUE(Move_Aside_Unreadable("p9.px", &note));
        EXPECT_EQ(note, "p9.px could not be read: moved it aside to p9.px.bad");
    }
    Put("p9.px", "damaged 5");
    ASSERT_TRUE(Move_Aside_Unreadable("p9.px", &note));
    EXPECT_EQ(note,
              "p9.px could not be read: moved it aside to p9.px.bad; dropped the oldest copy, p9.px.bad.4, "
              "to keep 5");
    for (int n = 0; n < k_Kept_Bad_Copies; ++n) {
        EXPECT_EQ(Read_Test_File(Bad_Copy_Path("p9.px", n)), "damaged " + std::to_string(5 - n));
    }
    EXPECT_FALSE(Test_File_Exists("p9.px.bad.5"));

    std::remove("p9.px.bad.2");
    ASSERT_TRUE(Keep_Copy_Aside("p9.px", "read in part", &note));
    EXPECT_EQ(note, "kept a copy of p9.px as p9.px.bad");
    EXPECT_EQ(Read_Test_File("p9.px.bad"), "read in part");
    EXPECT_EQ(Read_Test_File("p9.px.bad.2"), "damaged 4");
    EXPECT_EQ(Read_Test_File("p9.px.bad.3"), "damaged 2") << "past the gap nothing moved";
    EXPECT_EQ(Read_Test_File("p9.px.bad.4"), "damaged 1");
}

// Where the oldest copy can't be dropped, no copy is renamed over another and the file stays.
TEST(File_Io, ACopyThatFindsNoFreeNameLeavesEverythingInPlace) {
    Harness_Temp_Dir dir;
    for (int n = 0; n + 1 < k_Kept_Bad_Copies; ++n) Put(Bad_Copy_Path("setup.px", n), std::to_string(n));
    ASSERT_EQ(std::system("mkdir -p setup.px.bad.4/inside"), 0);
    Put("setup.px", "unreadable");
    std::string note;
    EXPECT_FALSE(Move_Aside_Unreadable("setup.px", &note));
    EXPECT_NE(note.find("could not be dropped"), std::string::npos) << note;
    EXPECT_FALSE(Keep_Copy_Aside("setup.px", "unreadable", &note));
    EXPECT_EQ(Read_Test_File("setup.px"), "unreadable");
    for (int n = 0; n + 1 < k_Kept_Bad_Copies; ++n) {
        EXPECT_EQ(Read_Test_File(Bad_Copy_Path("setup.px", n)), std::to_string(n));
    }
}

// A save of two files, stopped at each of its steps as a kill would leave it, then the start's
// repair: the pair is always the old one or the new one, never one of each.
TEST(File_Io, APairSaveStoppedAtAnyStepIsRepairedToOneWholePair) {
    const std::vector<std::string> paths = {"setup.px", "p9.px"};
    const std::string journal_text = "setup.px\np9.px\nend\n";
    enum class Pair { Old, New };
    struct Case {
        const char* step;
        bool setup_tmp, p9_tmp;  // complete temporaries left
        const char* journal;     // null: none
        bool setup_renamed;
        Pair expected;
        size_t notes;
    } cases[] = {
        {"first temporary written", true, false, nullptr, false, Pair::Old, 1},
        {"both temporaries written", true, true, nullptr, false, Pair::Old, 2},
        {"journal written", true, true, journal_text.c_str(), false, Pair::New, 2},
        {"first renamed", false, true, journal_text.c_str(), true, Pair::New, 1},
        {"both renamed", false, false, journal_text.c_str(), true, Pair::New, 0},
        {"journal cut short", true, true, "setup.px\np9.px\n", false, Pair::Old, 3},
        {"journal naming other files", true, true, "../setup.px\nelse\nend\n", false, Pair::Old, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        Harness_Temp_Dir dir;
        Put("setup.px", c.setup_renamed ? "new settings" : "old settings");
        Put("p9.px", c.setup_renamed && !c.p9_tmp ? "new progress" : "old progress");
        if (c.setup_tmp) Put("setup.px.tmp", "new settings");
        if (c.p9_tmp) Put("p9.px.tmp", "new progress");
        if (c.journal) Put("save.journal", c.journal);
        std::vector<std::string> notes;
        Finish_Interrupted_Saves("save.journal", paths, &notes);
        const bool new_pair = c.expected == Pair::New;
        EXPECT_EQ(Read_Test_File("setup.px"), new_pair ? "new settings" : "old settings");
        EXPECT_EQ(Read_Test_File("p9.px"), new_pair ? "new progress" : "old progress");
        for (const char* left : {"setup.px.tmp", "p9.px.tmp", "save.journal", "save.journal.tmp"}) {
            EXPECT_FALSE(Test_File_Exists(left)) << left;
        }
        EXPECT_EQ(notes.size(), c.notes);
    }
}

TEST(File_Io, APairSaveReplacesBothFilesOrLeavesBothAsTheyWere) {
    Harness_Temp_Dir dir;
    Put("setup.px", "old settings");
    Put("p9.px", "old progress");
    std::string error;
    ASSERT_TRUE(Write_Files_Together({{"setup.px", "new settings"}, {"p9.px", "new progress"}},
                                     "save.journal", &error))
        << error;
    EXPECT_EQ(Read_Test_File("setup.px"), "new settings");
    EXPECT_EQ(Read_Test_File("p9.px"), "new progress");
    EXPECT_FALSE(Test_File_Exists("save.journal"));

    // The second temporary can't be made (a full disk answers the same way): nothing changes.
    ASSERT_EQ(std::system("mkdir -p p9.px.tmp/taken"), 0);
    EXPECT_FALSE(Write_Files_Together({{"setup.px", "lost"}, {"p9.px", "lost"}}, "save.journal", &error));
    EXPECT_NE(error.find("p9.px.tmp: can't create"), std::string::npos) << error;
    EXPECT_EQ(Read_Test_File("setup.px"), "new settings");
    EXPECT_FALSE(Test_File_Exists("setup.px.tmp"));
    EXPECT_FALSE(Test_File_Exists("save.journal"));
}
