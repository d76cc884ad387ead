#include "engine_toolkit/file_io.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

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
