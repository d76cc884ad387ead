// The options screen's save, made while an earlier pair save's journal stands because one file of
// the pair can't be replaced (a read-only bind mount over it), killed before each of its system
// calls in turn; then the next start, with the mount still there and gone. Every start must play
// one whole pair: the level reached with its points, and no setting lost. The same for the pair
// save itself, killed at each step, whatever is then left at a temporary's name.

#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/settings.h"
#include "engine_toolkit/file_io.h"
#include "engine_toolkit/save_journal.h"
#include "harness/harness_temp_dir.h"
#include "tests/support/file_text.h"
#include "tests/support/note_lines.h"
#include "tests/support/outside_file.h"
#include "tests/support/read_place.h"

namespace {

// Which call of this process is its last: 0 for none.
int& Kill_At() {
    static int kill_at = 0;
    return kill_at;
}

void Step() {
    static int calls = 0;
    if (Kill_At() > 0 && ++calls == Kill_At()) ::kill(::getpid(), SIGKILL);
}

template <typename Call>
Call Real(const char* name) {
    return reinterpret_cast<Call>(::dlsym(RTLD_NEXT, name));
}

}  // namespace

// Each step a save takes on the disk, killed before it is made.
extern "C" int open(const char* path, int flags, ...) {
    mode_t mode = 0;
    if ((flags & O_CREAT) != 0) {
        va_list rest;
        va_start(rest, flags);
        mode = static_cast<mode_t>(va_arg(rest, int));
        va_end(rest);
    }
    Step();
    static const auto real = Real<int (*)(const char*, int, ...)>("open");
    return real(path, flags, mode);
}

extern "C" ssize_t write(int fd, const void* bytes, size_t size) {
    Step();
    static const auto real = Real<ssize_t (*)(int, const void*, size_t)>("write");
    return real(fd, bytes, size);
}

extern "C" int fsync(int fd) {
    Step();
    static const auto real = Real<int (*)(int)>("fsync");
    return real(fd);
}

extern "C" int rename(const char* from, const char* to) noexcept {
    Step();
    static const auto real = Real<int (*)(const char*, const char*)>("rename");
    return real(from, to);
}

extern "C" int unlink(const char* path) noexcept {
    Step();
    static const auto real = Real<int (*)(const char*)>("unlink");
    return real(path);
}

extern "C" int remove(const char* path) noexcept {
    Step();
    static const auto real = Real<int (*)(const char*)>("remove");
    return real(path);
}

namespace {

constexpr const char* k_Old_Progress = "<Unlocks> 30 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n";
constexpr const char* k_New_Progress = "<Unlocks> 45 1 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n";

Settings Played(int level) {
    Settings settings = Default_Settings();
    settings.first_launch = false;
    settings.english_flag = true;
    settings.current_level = level;
    settings.total_score = 4321;
    settings.music_volume = 35;
    return settings;
}

void Put(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

class Options_Save_Kill : public ::testing::Test {
protected:
    // A read-only bind mount over the file: it can be neither replaced nor moved aside.
    bool Mount_Over(const std::string& path) {
        Put("mount.source", Read_Test_File(path));
        if (::mount("mount.source", path.c_str(), nullptr, MS_BIND, nullptr) != 0) return false;
        mounted_ = path;
        return ::mount(nullptr, path.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }
    void Unmount() {
        if (!mounted_.empty()) ::umount2(mounted_.c_str(), MNT_DETACH);
        mounted_.clear();
    }
    void TearDown() override { Unmount(); }

    std::string mounted_;
};

// The level end's save with the mount over one file, then the options save (sound off) in a child
// killed before its `kill_at`-th step; false once the save ran to its end unkilled.
bool Options_Save_Killed(int kill_at) {
    const pid_t child = ::fork();
    if (child == 0) {
        Kill_At() = kill_at;
        Settings changed = Played(4);
        changed.sound_on = false;
        std::string error;
        WriteSettings(k_Settings_File, changed, &error);
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

}  // namespace

TEST_F(Options_Save_Kill, EveryStartPlaysOneWholePairAndNoSettingIsLost) {
    if (::geteuid() != 0) GTEST_SKIP() << "a bind mount needs root; the folder stand-in is tested elsewhere";
    int kills = 0, starts = 0;
    for (const char* mounted : {k_Progress_File, k_Settings_File}) {
        for (const bool gone_for_the_save : {false, true}) {
            for (const bool gone_at_start : {false, true}) {
                if (gone_for_the_save && !gone_at_start) continue;
                for (int kill_at = 1;; ++kill_at) {
                    SCOPED_TRACE(std::string(mounted) + (gone_for_the_save ? ", gone for the save" : "") +
                                 (gone_at_start ? ", gone at the start" : "") + ", killed at step " +
                                 std::to_string(kill_at));
                    Harness_Temp_Dir dir;
                    ASSERT_FALSE(dir.Path().empty());
                    std::string error;
                    ASSERT_TRUE(WriteSettings(k_Settings_File, Played(3), &error)) << error;
                    Put(k_Progress_File, k_Old_Progress);
                    if (!Mount_Over(mounted)) {
                        Unmount();
                        GTEST_SKIP() << "mount is refused here; the folder stand-in is tested elsewhere";
                    }
                    std::string bytes;
                    ASSERT_TRUE(Settings_Save_Bytes(k_Settings_File, Played(4), &bytes, &error));
                    ASSERT_FALSE(Write_Files_Together(
                        Player_Files(), {{k_Settings_File, bytes}, {k_Progress_File, k_New_Progress}},
                        &error));
                    if (gone_for_the_save) Unmount();
                    const bool killed = Options_Save_Killed(kill_at);
                    kills += killed;
                    if (gone_at_start) Unmount();

                    std::vector<std::string> notes;
                    Finish_Interrupted_Saves(Player_Files(), {}, &notes);
                    const Settings read = Load_Settings_At_Start(k_Settings_File, &notes);
                    ++starts;
                    EXPECT_EQ(read.current_level, 4) << testing::PrintToString(notes);
                    EXPECT_EQ(read.total_score, 4321) << "a setting lost";
                    EXPECT_EQ(read.music_volume, 35) << "a setting lost";
                    EXPECT_FALSE(read.first_launch);
                    EXPECT_EQ(Read_Test_File(Read_Place(Player_Files(), k_Progress_File)), k_New_Progress)
                        << testing::PrintToString(notes);
                    EXPECT_FALSE(std::filesystem::exists("setup.px.bad"));
                    EXPECT_FALSE(std::filesystem::exists("p9.px.bad"));
                    Unmount();
                    if (!killed) break;
                }
            }
        }
    }
    std::printf("options save killed at %d steps, %d starts checked\n", kills, starts);
    EXPECT_GT(kills, 0);
}

namespace {

// What someone else leaves at the first file's temporary after the kill.
enum class Change { None, Folder, Link, Fifo, Removed };

void Make_Change(Change change, const Outside_File& outside) {
    const std::string temporary = Temporary_Path(k_Settings_File);
    if (change != Change::None) std::filesystem::remove_all(temporary);
    if (change == Change::Folder) std::filesystem::create_directories(temporary + "/inside");
    if (change == Change::Link) outside.Link_At(temporary);
    if (change == Change::Fifo) {
        ASSERT_EQ(::mkfifo(temporary.c_str(), 0644), 0);
    }
}

// The level end's pair save in a child killed before its `kill_at`-th step; false once the save
// ran to its end unkilled.
bool Pair_Save_Killed(int kill_at, const std::string& settings_bytes) {
    const pid_t child = ::fork();
    if (child == 0) {
        Kill_At() = kill_at;
        std::string error;
        Write_Files_Together(Player_Files(),
                             {{k_Settings_File, settings_bytes}, {k_Progress_File, k_New_Progress}}, &error);
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

}  // namespace

// The pair save killed before each of its steps, then the first file's temporary changed by
// someone else. The start keeps one whole pair: the new one where setup.px was already replaced
// (with nothing changed, once the journal was in place), else the old one, which the game's reader
// gave before the start too; and no line says otherwise.
TEST(Pair_Save_Kill, WhateverIsLeftAtATemporaryTheStartKeepsOneWholePair) {
    const Outside_File outside;
    int kills = 0;
    for (const Change change : {Change::None, Change::Folder, Change::Link, Change::Fifo, Change::Removed}) {
        for (int kill_at = 1;; ++kill_at) {
            SCOPED_TRACE("change " + std::to_string(static_cast<int>(change)) + ", killed at step " +
                         std::to_string(kill_at));
            Harness_Temp_Dir dir;
            ASSERT_FALSE(dir.Path().empty());
            std::string error, new_settings;
            ASSERT_TRUE(WriteSettings(k_Settings_File, Played(3), &error)) << error;
            Put(k_Progress_File, k_Old_Progress);
            const std::string old_pair = Read_Test_File(k_Settings_File) + k_Old_Progress;
            ASSERT_TRUE(Settings_Save_Bytes(k_Settings_File, Played(4), &new_settings, &error));
            const bool killed = Pair_Save_Killed(kill_at, new_settings);
            kills += killed;
            const bool made = Read_Test_File(k_Settings_File) == new_settings ||
                              (change == Change::None && Kind_Of_Path(k_Save_Journal) == Path_Kind::File);
            Make_Change(change, outside);
            const std::string read_before = Read_Test_File(Read_Place(Player_Files(), k_Settings_File)) +
                                            Read_Test_File(Read_Place(Player_Files(), k_Progress_File));

            std::vector<std::string> notes;
            Finish_Interrupted_Saves(Player_Files(), {}, &notes);
            const std::string pair = Read_Test_File(k_Settings_File) + Read_Test_File(k_Progress_File);
            EXPECT_EQ(pair, made ? new_settings + k_New_Progress : old_pair) << testing::PrintToString(notes);
            EXPECT_EQ(read_before, pair) << "the reader before the start";
            for (const char* line : {"dropped", "as before", "newer than"}) {
                EXPECT_FALSE(made && Has_Note(notes, line)) << testing::PrintToString(notes);
            }
            for (const char* line : {"finished the save of", ": the save it names was made"}) {
                EXPECT_FALSE(!made && Has_Note(notes, line)) << testing::PrintToString(notes);
            }
            EXPECT_EQ(Kind_Of_Path(k_Save_Journal), Path_Kind::Missing);
            EXPECT_TRUE(outside.Unchanged());
            if (!killed) break;
        }
    }
    std::printf("pair save killed at %d steps\n", kills);
    EXPECT_GT(kills, 0);
}

// The pair save killed before each of its steps, then a line added to setup.px by hand (the
// settings reader skips it): a setup.px its save had replaced holds neither its old bytes nor its
// new ones, and the rest of that save still lands, so every start plays one whole pair.
TEST(Pair_Save_Kill, AHandEditOfSetupAfterAKillKeepsOneWholePair) {
    int kills = 0;
    for (int kill_at = 1;; ++kill_at) {
        SCOPED_TRACE("killed at step " + std::to_string(kill_at));
        Harness_Temp_Dir dir;
        ASSERT_FALSE(dir.Path().empty());
        std::string error, new_settings;
        ASSERT_TRUE(WriteSettings(k_Settings_File, Played(3), &error)) << error;
        Put(k_Progress_File, k_Old_Progress);
        ASSERT_TRUE(Settings_Save_Bytes(k_Settings_File, Played(4), &new_settings, &error));
        const bool killed = Pair_Save_Killed(kill_at, new_settings);
        kills += killed;
        const bool made = Read_Test_File(k_Settings_File) == new_settings ||
                          Kind_Of_Path(k_Save_Journal) == Path_Kind::File;
        std::ofstream(k_Settings_File, std::ios::binary | std::ios::app) << "<Added> by hand\n";

        std::vector<std::string> notes;
        Finish_Interrupted_Saves(Player_Files(), {}, &notes);
        const Settings read = Load_Settings_At_Start(k_Settings_File, &notes);
        EXPECT_EQ(read.current_level, made ? 4 : 3) << testing::PrintToString(notes);
        EXPECT_EQ(Read_Test_File(k_Progress_File), made ? k_New_Progress : k_Old_Progress)
            << testing::PrintToString(notes);
        for (const char* line : {"dropped", "as before", "newer than"}) {
            EXPECT_FALSE(Has_Note(notes, line)) << testing::PrintToString(notes);
        }
        EXPECT_EQ(Kind_Of_Path(k_Save_Journal), Path_Kind::Missing);
        if (!killed) break;
    }
    EXPECT_GT(kills, 0);
}
