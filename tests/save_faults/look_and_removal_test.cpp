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

#include "core/game.h"
#include "core/settings.h"
#include "engine_toolkit/file_io.h"
#include "engine_toolkit/save_journal.h"
#include "harness/harness_temp_dir.h"
#include "interface/progress_file.h"
#include "tests/support/fake_engine.h"
#include "tests/support/file_text.h"
#include "tests/support/read_place.h"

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
    return Read_Test_File(Read_Place(Player_Files(), k_Settings_File)) + "|" +
           Read_Test_File(Read_Place(Player_Files(), k_Progress_File));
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

// A read through a standing journal that can't look at the files it governs reads nothing: never
// the plain file, which may be the older of the pair. The settings start from their defaults with
// the file kept and no save over it; the progress is not applied, and the level end's save is
// refused even once the error has passed, so the journal's pair lands at the next start.
TEST_F(Look_And_Removal, AReadThroughAJournalThatCanNotBeLookedAtReadsNothing) {
    Harness_Temp_Dir dir;
    ASSERT_FALSE(dir.Path().empty());
    Settings old_settings = Default_Settings(), new_settings = Default_Settings();
    old_settings.first_launch = new_settings.first_launch = false;
    old_settings.current_level = 3;
    new_settings.current_level = 4;
    const std::string old_progress = "<Unlocks> 30 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n";
    const std::string new_progress = "<Unlocks> 45 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n";
    Put(k_Settings_File, Format_Settings(old_settings));
    Put(k_Progress_File, old_progress);
    std::filesystem::remove(k_Settings_File);
    std::filesystem::create_directories(std::string(k_Settings_File) + "/inside");
    std::string error;
    ASSERT_FALSE(Write_Files_Together(
        Player_Files(), {{k_Settings_File, Format_Settings(new_settings)}, {k_Progress_File, new_progress}},
        &error));
    std::filesystem::remove_all(k_Settings_File);
    Put(k_Settings_File, Format_Settings(old_settings));

    Failing_Look() = "setup.px.tmp";
    EXPECT_EQ(Read_Place(Player_Files(), k_Settings_File),
              "(not read: setup.px.tmp: can't be looked at (Input/output error))");
    Failing_Look() = "setup.px.tmp";
    std::vector<std::string> notes;
    const Settings read = Load_Settings_At_Start(k_Settings_File, &notes);
    EXPECT_EQ(notes,
              std::vector<std::string>{"setup.px.tmp: can't be looked at (Input/output error): setup.px is "
                                       "not read, as save.journal may name a newer one; starting with the "
                                       "default settings"});
    EXPECT_NE(read.current_level, 3) << "the older file read";
    EXPECT_TRUE(read.keep_unreadable_file);
    EXPECT_FALSE(WriteSettings(k_Settings_File, read, &error));
    EXPECT_EQ(error, "can't save the settings: setup.px could not be read at start and stays as it is");
    EXPECT_EQ(Read_Test_File(k_Settings_File), Format_Settings(old_settings));
    EXPECT_FALSE(std::filesystem::exists(std::string(k_Settings_File) + ".bad"));

    // The progress, at "continue", then at the level's end once the error has passed.
    Fake_Engine engine;
    Settings played = new_settings;
    Game game(&engine, played);
    game.upgrade_points = 7;
    engine.log_lines.clear();
    Failing_Look() = "p9.px.tmp";
    EXPECT_FALSE(Load_Progress(&engine, &game));
    EXPECT_EQ(game.upgrade_points, 7) << "the older file applied";
    EXPECT_EQ(engine.log_lines,
              std::vector<std::string>{"p9.px.tmp: can't be looked at (Input/output error): "
                                       "p9.px is not read, as save.journal may name a newer one"});
    engine.log_lines.clear();
    EXPECT_FALSE(Save_Settings_And_Progress(&engine, &game, Save_When::Now));
    EXPECT_EQ(engine.log_lines,
              (std::vector<std::string>{
                  "p9.px could not be saved: it could not be read through its journal, and stays as it is",
                  "setup.px is not saved either: the two are saved together or not at all"}));
    EXPECT_EQ(Read_Test_File(k_Progress_File + std::string(".tmp")), new_progress);

    // Read once it can be, the progress is the journal's, and the saves go on.
    EXPECT_TRUE(Load_Progress(&engine, &game));
    EXPECT_EQ(game.upgrade_points, 45);
    EXPECT_TRUE(Save_Settings_And_Progress(&engine, &game, Save_When::Now));
    EXPECT_EQ(Pair_On_Disk(), Format_Settings(new_settings) + "|" + new_progress);
}

}  // namespace
