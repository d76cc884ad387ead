// The pair's journal under an I/O error: a look at a file of the pair that fails once at the start
// must not cost a save that was made, and a journal that can't be removed after its save must be
// told, and cleared by the next save or start.

#include <dlfcn.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/settings.h"
#include "engine_toolkit/file_io.h"
#include "engine_toolkit/save_journal.h"
#include "harness/harness_temp_dir.h"
#include "tests/support/file_text.h"

namespace {

// The name whose next look (lstat) or removal fails with an I/O error, once; empty for none.
std::string& Failing_Look() {
    static std::string name;
    return name;
}

std::string& Failing_Removal() {
    static std::string name;
    return name;
}

bool Fails_Now(std::string* name, const char* path) {
    if (name->empty() || *name != path) return false;
    name->clear();
    errno = EIO;
    return true;
}

}  // namespace

extern "C" int lstat(const char* path, struct stat* info) noexcept {
    if (Fails_Now(&Failing_Look(), path)) return -1;
    static const auto real =
        reinterpret_cast<int (*)(const char*, struct stat*)>(::dlsym(RTLD_NEXT, "lstat"));
    return real(path, info);
}

extern "C" int remove(const char* path) noexcept {
    if (Fails_Now(&Failing_Removal(), path)) return -1;
    static const auto real = reinterpret_cast<int (*)(const char*)>(::dlsym(RTLD_NEXT, "remove"));
    return real(path);
}

namespace {

void Put(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

class Look_And_Removal : public ::testing::Test {
protected:
    void TearDown() override {
        Failing_Look().clear();
        Failing_Removal().clear();
    }
};

std::string Pair_Read() {
    return Read_Test_File(Path_To_Read(Player_Files(), k_Settings_File)) + "|" +
           Read_Test_File(Path_To_Read(Player_Files(), k_Progress_File));
}

std::string Pair_On_Disk() {
    return Read_Test_File(k_Settings_File) + "|" + Read_Test_File(k_Progress_File);
}

// A pair save whose rename of `blocked` failed (a folder there), the folder then gone and the old
// file back: its journal stands, the temporaries from `blocked` on wait.
void Leave_Journal_Blocked_At(const std::string& blocked, const std::string& old_bytes) {
    Put(k_Settings_File, "level 3");
    Put(k_Progress_File, "30 points");
    std::filesystem::remove(blocked);
    std::filesystem::create_directories(blocked + "/inside");
    std::string error;
    ASSERT_FALSE(Write_Files_Together(
        Player_Files(), {{k_Settings_File, "level 4"}, {k_Progress_File, "45 points"}}, &error));
    std::filesystem::remove_all(blocked);
    Put(blocked, old_bytes);
}

// A look that fails once while the start reads what a standing journal left: the journal and every
// temporary stay for the next start, which finishes the save; a file of the pair that can't be
// looked at is never moved aside.
TEST_F(Look_And_Removal, ALookThatFailsAtTheStartLeavesTheSaveForTheNextStart) {
    struct Case {
        const char* blocked;
        const char* old_bytes;
        const char* failing;
        bool stays;  // the journal stays for the next start
    } cases[] = {
        {"p9.px", "30 points", "p9.px.tmp", true},
        {"setup.px", "level 3", "setup.px.tmp", true},
        {"p9.px", "30 points", "setup.px", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("a save stopped at ") + c.blocked + ", a look at " + c.failing + " fails");
        Harness_Temp_Dir dir;
        ASSERT_FALSE(dir.Path().empty());
        Leave_Journal_Blocked_At(c.blocked, c.old_bytes);
        Failing_Look() = c.failing;
        std::vector<std::string> notes;
        Finish_Interrupted_Saves(Player_Files(), {}, &notes);
        EXPECT_TRUE(Failing_Look().empty()) << "never looked at";
        EXPECT_FALSE(std::filesystem::exists(std::string(c.failing) + ".bad"));
        if (c.stays) {
            EXPECT_EQ(notes,
                      std::vector<std::string>{std::string(c.failing) +
                                               ": can't be looked at (Input/output error): save.journal "
                                               "stays, with every temporary, for the next start"});
            EXPECT_EQ(Kind_Of_Path(k_Save_Journal), Path_Kind::File);
            EXPECT_EQ(Read_Test_File(k_Progress_File + std::string(".tmp")), "45 points");
            EXPECT_EQ(Pair_Read(), "level 4|45 points");
            notes.clear();
            Finish_Interrupted_Saves(Player_Files(), {}, &notes);
        }
        EXPECT_EQ(Pair_On_Disk(), "level 4|45 points") << testing::PrintToString(notes);
        EXPECT_EQ(Kind_Of_Path(k_Save_Journal), Path_Kind::Missing);
    }
}

// The journal's removal fails once after both renames: the save is made, and says the journal
// stays; the next save or start finds both files new and removes it.
TEST_F(Look_And_Removal, AJournalThatCanNotBeRemovedAfterItsSaveIsTold) {
    for (const bool start : {true, false}) {
        SCOPED_TRACE(start ? "then the start" : "then a save of one file");
        Harness_Temp_Dir dir;
        ASSERT_FALSE(dir.Path().empty());
        Put(k_Settings_File, "level 3");
        Put(k_Progress_File, "30 points");
        Failing_Removal() = k_Save_Journal;
        std::string error;
        std::vector<std::string> notes;
        EXPECT_TRUE(Write_Files_Together(
            Player_Files(), {{k_Settings_File, "level 4"}, {k_Progress_File, "45 points"}}, &error, &notes))
            << error;
        EXPECT_TRUE(Failing_Removal().empty()) << "never removed";
        EXPECT_EQ(notes,
                  std::vector<std::string>{"could not remove save.journal (Input/output error) after its "
                                           "save was made; the next save or start removes it"});
        EXPECT_EQ(Kind_Of_Path(k_Save_Journal), Path_Kind::File);
        EXPECT_EQ(Pair_Read(), "level 4|45 points");

        notes.clear();
        if (start) {
            Finish_Interrupted_Saves(Player_Files(), {}, &notes);
        } else {
            EXPECT_TRUE(
                Write_File_Of_Set(Player_Files(), {k_Settings_File, "level 4, sound off"}, &error, &notes))
                << error;
        }
        EXPECT_EQ(notes, std::vector<std::string>{"removed save.journal: the save it names was made"});
        EXPECT_EQ(Pair_On_Disk(), start ? "level 4|45 points" : "level 4, sound off|45 points");
        EXPECT_EQ(Kind_Of_Path(k_Save_Journal), Path_Kind::Missing);
    }
}

}  // namespace
