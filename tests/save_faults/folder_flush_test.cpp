// Saves whose folder flush fails (an I/O error the disk reports after a rename or a removal): the
// files are replaced as the system shows them, but may not be on the disk, so the save is told as
// failed, and nothing a later save or start does rolls the pair back.

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <string>
#include <vector>

#include "core/settings.h"
#include "engine_toolkit/file_io.h"
#include "engine_toolkit/save_journal.h"
#include "engine_toolkit/save_writer.h"
#include "harness/harness_temp_dir.h"
#include "tests/support/file_text.h"
#include "tests/support/read_place.h"

namespace {

// Which flush of a folder fails from now on, counted from 1; 0 for none.
int& Fail_Folder_Flush() {
    static int fail_at = 0;
    return fail_at;
}

int& Folder_Flushes() {
    static int flushes = 0;
    return flushes;
}

void Fail_Folder_Flush_At(int n) {
    Folder_Flushes() = 0;
    Fail_Folder_Flush() = n;
}

}  // namespace

extern "C" int fsync(int fd) {
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode) && ++Folder_Flushes() == Fail_Folder_Flush()) {
        errno = EIO;
        return -1;
    }
    static const auto real = reinterpret_cast<int (*)(int)>(::dlsym(RTLD_NEXT, "fsync"));
    return real(fd);
}

namespace {

void Put(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

class Folder_Flush : public ::testing::Test {
protected:
    void TearDown() override { Fail_Folder_Flush_At(0); }
};

std::string Pair_Read() {
    return Read_Test_File(Read_Place(Player_Files(), k_Settings_File)) + "|" +
           Read_Test_File(Read_Place(Player_Files(), k_Progress_File));
}

// Each folder flush of a pair save fails in turn: the journal's rename, each file's, the journal's
// removal. Every one fails the save with its reason; the pair reads new and whole, and the next
// start leaves it so.
TEST_F(Folder_Flush, AFailedFlushInAPairSaveIsToldAndNothingIsRolledBack) {
    int failed = 0;
    for (int n = 1;; ++n) {
        SCOPED_TRACE("folder flush " + std::to_string(n) + " fails");
        Harness_Temp_Dir dir;
        ASSERT_FALSE(dir.Path().empty());
        Put(k_Settings_File, "level 3");
        Put(k_Progress_File, "30 points");
        Fail_Folder_Flush_At(n);
        std::string error;
        std::vector<std::string> notes;
        const bool saved = Write_Files_Together(
            Player_Files(), {{k_Settings_File, "level 4"}, {k_Progress_File, "45 points"}}, &error, &notes);
        const bool flush_failed = Folder_Flushes() >= n;
        Fail_Folder_Flush_At(0);
        if (!flush_failed) {
            EXPECT_TRUE(saved) << error;
            break;
        }
        ++failed;
        EXPECT_FALSE(saved) << "a save that may not be on the disk counts as made";
        EXPECT_NE(error.find("can't flush the folder that holds "), std::string::npos) << error;
        EXPECT_NE(error.find("(Input/output error)"), std::string::npos) << error;
        EXPECT_NE(error.find("may not be on the disk"), std::string::npos) << error;
        EXPECT_EQ(Pair_Read(), "level 4|45 points");

        Finish_Interrupted_Saves(Player_Files(), {}, &notes);
        EXPECT_EQ(Read_Test_File(k_Settings_File) + "|" + Read_Test_File(k_Progress_File),
                  "level 4|45 points")
            << testing::PrintToString(notes);
        EXPECT_EQ(Kind_Of_Path(k_Save_Journal), Path_Kind::Missing);

        // The next save tries again, and lands.
        EXPECT_TRUE(Write_Files_Together(
            Player_Files(), {{k_Settings_File, "level 5"}, {k_Progress_File, "60 points"}}, &error))
            << error;
        EXPECT_EQ(Pair_Read(), "level 5|60 points");
    }
    EXPECT_EQ(failed, 4) << "the journal's rename, two files' and the journal's removal";
}

// A file saved alone (the settings from the options screen) is told the same way, by its save and
// by the writer behind the frame.
TEST_F(Folder_Flush, AFailedFlushOfOneFileIsToldAsItsSavesFailure) {
    Harness_Temp_Dir dir;
    ASSERT_FALSE(dir.Path().empty());
    Settings settings = Default_Settings();
    settings.current_level = 4;
    Fail_Folder_Flush_At(1);
    std::string error;
    EXPECT_FALSE(WriteSettings(k_Settings_File, settings, &error));
    EXPECT_EQ(error.rfind(k_Settings_Save_Failure, 0), 0u) << error;
    EXPECT_NE(error.find("can't flush the folder that holds setup.px (Input/output error); setup.px is "
                         "replaced, but may not be on the disk"),
              std::string::npos)
        << error;
    Settings read;
    ASSERT_TRUE(ReadSettings(k_Settings_File, &read));
    EXPECT_EQ(read.current_level, 4) << "the file is replaced as the system shows it";

    Save_Writer writer;
    Fail_Folder_Flush_At(1);
    writer.Queue(Player_Files(), {{k_Progress_File, "45 points"}},
                 "p9.px could not be saved: ", "progress could not be saved");
    writer.Finish();
    const std::vector<Save_Writer::Failure> failures = writer.Take_Failures();
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].line.rfind("p9.px could not be saved: can't flush the folder that holds p9.px", 0),
              0u)
        << failures[0].line;
    EXPECT_EQ(failures[0].notice, "progress could not be saved");
    EXPECT_EQ(Read_Test_File(k_Progress_File), "45 points");
}

}  // namespace
