#include "engine_toolkit/file_io.h"
#include "engine_toolkit/player_file.h"
#include "engine_toolkit/save_journal.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>
#include <string>
#include <vector>

#include "harness/harness_temp_dir.h"
#include "tests/support/blocked_name.h"
#include "tests/support/file_text.h"
#include "tests/support/outside_file.h"
#include "tests/support/read_place.h"

namespace {

void Put(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// The player's pair as the game keeps it.
Journal_Set Pair() {
    return {"save.journal", {"setup.px", "p9.px"}};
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
        {"both renamed", false, false, journal_text.c_str(), true, Pair::New, 1},
        {"journal cut short", true, true, "setup.px\np9.px\n", false, Pair::Old, 3},
        {"journal naming other files", true, true, "../setup.px\nelse\nend\n", false, Pair::Old, 3},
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
        Finish_Interrupted_Saves({"save.journal", paths}, {}, &notes);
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
    ASSERT_TRUE(
        Write_Files_Together(Pair(), {{"setup.px", "new settings"}, {"p9.px", "new progress"}}, &error))
        << error;
    EXPECT_EQ(Read_Test_File("setup.px"), "new settings");
    EXPECT_EQ(Read_Test_File("p9.px"), "new progress");
    EXPECT_FALSE(Test_File_Exists("save.journal"));

    // The second temporary can't be made (a full disk answers the same way): nothing changes.
    Block_Name("p9.px.tmp");
    EXPECT_FALSE(Write_Files_Together(Pair(), {{"setup.px", "lost"}, {"p9.px", "lost"}}, &error));
    EXPECT_NE(error.find("p9.px.tmp: can't create"), std::string::npos) << error;
    EXPECT_EQ(Read_Test_File("setup.px"), "new settings");
    EXPECT_FALSE(Test_File_Exists("setup.px.tmp"));
    EXPECT_FALSE(Test_File_Exists("save.journal"));
}

// A save of the pair whose second rename failed leaves its journal and the temporary it still names.
// The next save finishes that one first: failing itself, it must not take the earlier save's last
// temporary with it and leave the pair split for good; and where the earlier save can't be finished
// either, nothing new is written beside its journal.
TEST(File_Io, ASaveOfThePairFinishesAnEarlierOneThatItsJournalStillNames) {
    const auto leave_half_a_save = [] {
        Put("setup.px", "settings 1");
        Put("p9.px", "progress 0");
        Put("p9.px.tmp", "progress 1");
        Put("save.journal", Format_Save_Journal({Journal_Entry_Of({"setup.px", "settings 1"}),
                                                 Journal_Entry_Of({"p9.px", "progress 1"})}));
    };
    const std::vector<std::string> paths = {"setup.px", "p9.px"};
    {
        Harness_Temp_Dir dir;
        leave_half_a_save();
        Block_Name("other.tmp");
        std::string error;
        EXPECT_FALSE(Write_Files_Together(
            Pair(), {{"setup.px", "settings 2"}, {"p9.px", "progress 2"}, {"other", "2"}}, &error));
        std::vector<std::string> notes;
        Finish_Interrupted_Saves({"save.journal", paths}, {}, &notes);
        EXPECT_EQ(Read_Test_File("setup.px"), "settings 1");
        EXPECT_EQ(Read_Test_File("p9.px"), "progress 1") << "the pair split";
    }
    {
        Harness_Temp_Dir dir;
        leave_half_a_save();
        std::filesystem::remove("p9.px");
        std::filesystem::create_directories("p9.px/taken");  // the rename fails again
        std::string error;
        EXPECT_FALSE(
            Write_Files_Together(Pair(), {{"setup.px", "settings 2"}, {"p9.px", "progress 2"}}, &error));
        EXPECT_NE(error.find("save.journal stands for an earlier save that can't be finished"),
                  std::string::npos)
            << error;
        EXPECT_EQ(Read_Test_File("setup.px"), "settings 1");
        EXPECT_EQ(Read_Test_File("p9.px.tmp"), "progress 1");
        EXPECT_EQ(Kind_Of_Path("setup.px.tmp"), Path_Kind::Missing);
        EXPECT_EQ(Read_Place(Pair(), "p9.px"), "p9.px.tmp") << "the pair is read through the journal";
        EXPECT_EQ(Read_Place(Pair(), "setup.px"), "setup.px");
        // The start sets the folder aside before it finishes the journal.
        std::vector<std::string> notes;
        Finish_Interrupted_Saves({"save.journal", paths}, {}, &notes);
        EXPECT_EQ(Read_Test_File("p9.px"), "progress 1");
        EXPECT_TRUE(std::filesystem::is_directory("p9.px.bad"));
        EXPECT_EQ(Kind_Of_Path("save.journal"), Path_Kind::Missing);
        EXPECT_EQ(notes, (std::vector<std::string>{
                             "p9.px is a folder, not a file: moved it aside to p9.px.bad",
                             "finished the save of p9.px that was cut short after it was made"}));
    }
}

namespace {

// A FIFO is read on a thread of its own: a reader that waits on it is reported, then let go by a
// writer that comes and goes, so the test never hangs.
template <typename Read>
bool Returns_Without_Waiting(const std::string& fifo, Read read) {
    auto reading = std::async(std::launch::async, read);
    if (reading.wait_for(std::chrono::seconds(5)) == std::future_status::ready) return true;
    const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
    if (writer >= 0) ::close(writer);
    reading.wait();
    return false;
}

// What a test plants where one of the player's files belongs.
enum class Planted { Fifo, Link_Out, Link_To_Nowhere, Folder };

void Plant(Planted what, const std::string& name, const Outside_File& outside) {
    switch (what) {
        case Planted::Fifo:
            ASSERT_EQ(::mkfifo(name.c_str(), 0644), 0);
            break;
        case Planted::Link_Out:
            outside.Link_At(name);
            break;
        case Planted::Link_To_Nowhere:
            std::filesystem::create_symlink("no_such_folder/file", name);
            break;
        case Planted::Folder:
            std::filesystem::create_directories(name + "/inside");
            break;
    }
}

// A folder whose entries can't be made, removed or renamed, root included, while this lives
// (FS_IMMUTABLE_FL). False from Made() where the file system or the user can't set it.
class Unchangeable_Folder {
public:
    explicit Unchangeable_Folder(const std::string& path)
        : fd_(::open(path.c_str(), O_RDONLY | O_DIRECTORY)) {
        int flags = 0;
        made_ = fd_ >= 0 && ::ioctl(fd_, FS_IOC_GETFLAGS, &flags) == 0 &&
                (flags |= FS_IMMUTABLE_FL, ::ioctl(fd_, FS_IOC_SETFLAGS, &flags) == 0);
    }
    ~Unchangeable_Folder() {
        int flags = 0;
        if (made_ && ::ioctl(fd_, FS_IOC_GETFLAGS, &flags) == 0) {
            flags &= ~FS_IMMUTABLE_FL;
            ::ioctl(fd_, FS_IOC_SETFLAGS, &flags);
        }
        if (fd_ >= 0) ::close(fd_);
    }
    Unchangeable_Folder(const Unchangeable_Folder&) = delete;
    Unchangeable_Folder& operator=(const Unchangeable_Folder&) = delete;
    bool Made() const { return made_; }

private:
    int fd_;
    bool made_ = false;
};

}  // namespace

// A player's file is read only as the regular file it should be: a FIFO is never waited on, a link
// never followed out of the folder, whatever it points at.
TEST(File_Io, NothingButARegularFileIsReadAsAPlayerFile) {
    const Outside_File outside("<First_Launch> 0\n<Current_Level> 20\n");
    struct Case {
        Planted what;
        const char* kind;
    };
    const Case cases[] = {{Planted::Fifo, "a FIFO"},
                          {Planted::Link_Out, "a symbolic link"},
                          {Planted::Link_To_Nowhere, "a symbolic link"},
                          {Planted::Folder, "a folder"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        Harness_Temp_Dir dir;
        Plant(c.what, "setup.px", outside);
        std::string text = "stale", error;
        Player_File_Read read = Player_File_Read::Read;
        EXPECT_TRUE(Returns_Without_Waiting(
            "setup.px", [&] { read = Read_Player_File("setup.px", 1000, &text, &error); }));
        EXPECT_EQ(read, Player_File_Read::Failed);
        EXPECT_EQ(error, std::string("setup.px is ") + c.kind + ", not a file");
        EXPECT_TRUE(text.empty());
        // Set aside as it is: the link itself moves, the file it points at stays where it is.
        std::string note;
        ASSERT_TRUE(Move_Aside_Unreadable("setup.px", &note)) << note;
        EXPECT_EQ(Kind_Of_Path("setup.px"), Path_Kind::Missing);
        EXPECT_EQ(Describe_Path_Kind("setup.px.bad"), c.kind);
        EXPECT_TRUE(outside.Unchanged());
    }
    // The tools' reader follows links but never waits on a FIFO either.
    Harness_Temp_Dir dir;
    Plant(Planted::Fifo, "recipe.txt", outside);
    std::string text, error;
    bool read = true;
    EXPECT_TRUE(Returns_Without_Waiting("recipe.txt",
                                        [&] { read = Read_File_Bounded("recipe.txt", 100, &text, &error); }));
    EXPECT_FALSE(read);
    EXPECT_EQ(error, "recipe.txt: not a regular file");
}

// Links at every name a save writes: the save lands in the folder as regular files, and the file
// behind each link is untouched.
TEST(File_Io, ASaveNeverWritesThroughALink) {
    const Outside_File outside;
    Harness_Temp_Dir dir;
    for (const char* name : {"setup.px", "setup.px.tmp", "p9.px.tmp", "save.journal.tmp", "p9.px.bad.tmp"}) {
        outside.Link_At(name);
    }
    Put("p9.px", "read in part");
    std::string error, note;
    ASSERT_TRUE(Keep_Copy_Aside("p9.px", "read in part", &note)) << note;
    ASSERT_TRUE(
        Write_Files_Together(Pair(), {{"setup.px", "new settings"}, {"p9.px", "new progress"}}, &error))
        << error;
    outside.Link_At("setup.px.tmp");
    ASSERT_TRUE(Write_File_Atomically("setup.px", "newer settings", &error)) << error;
    // An image writer fills the temporary it is given.
    outside.Link_At("picture.png.tmp");
    const int fd = Create_Temporary_File("picture.png.tmp", &error);
    ASSERT_GE(fd, 0) << error;
    ASSERT_EQ(::write(fd, "pixels", 6), 6);
    ::close(fd);
    outside.Link_At("picture.png");
    ASSERT_TRUE(Commit_Temporary_File("picture.png.tmp", "picture.png", &error)) << error;

    EXPECT_TRUE(outside.Unchanged());
    EXPECT_EQ(Read_Test_File("setup.px"), "newer settings");
    EXPECT_EQ(Read_Test_File("p9.px"), "new progress");
    EXPECT_EQ(Read_Test_File("p9.px.bad"), "read in part");
    EXPECT_EQ(Read_Test_File("picture.png"), "pixels");
    EXPECT_EQ(Links_In("."), std::vector<std::string>{});
}

// The start's repair with things planted in the journal's and the temporaries' places: a link is
// removed and never followed nor rolled forward, a FIFO never waited on, a folder moved aside, and
// the next save of the pair finds its names free.
TEST(File_Io, TheStartsRepairNeverFollowsALinkAndFreesEveryNameItNeeds) {
    const Outside_File outside("setup.px\np9.px\nend\n");
    const std::vector<std::string> paths = {"setup.px", "p9.px"};
    struct Case {
        const char* name;
        Planted what;
        bool whole_journal;  // a regular journal naming both files, besides what was planted
        bool new_pair;
        const char* note;
    };
    const Case cases[] = {
        {"setup.px.tmp", Planted::Link_Out, true, false,
         "setup.px.tmp is a symbolic link, not a save; the save save.journal names is dropped, and setup.px "
         "and p9.px are as before"},
        {"p9.px.tmp", Planted::Link_Out, true, false,
         "removed p9.px.tmp, a symbolic link, not a file of ours"},
        {"save.journal", Planted::Link_Out, false, false,
         "save.journal is a symbolic link, not a save journal; the save it names is dropped"},
        {"save.journal", Planted::Fifo, false, false,
         "save.journal is a FIFO, not a save journal; the save it names is dropped"},
        {"save.journal", Planted::Folder, false, false,
         "save.journal is a folder, not a file: moved it aside to "
         "save.journal.bad"},
        {"save.journal.tmp", Planted::Folder, true, true,
         "save.journal.tmp is a folder, not a file: moved it aside to save.journal.tmp.bad"},
        {"setup.px.tmp", Planted::Folder, false, false,
         "setup.px.tmp is a folder, not a file: moved it aside to setup.px.tmp.bad"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + ": " + c.note);
        Harness_Temp_Dir dir;
        Put("setup.px", "old settings");
        Put("p9.px", "old progress");
        Put("setup.px.tmp", "new settings");
        Put("p9.px.tmp", "new progress");
        if (c.whole_journal) Put("save.journal", "setup.px\np9.px\nend\n");
        std::filesystem::remove(c.name);
        Plant(c.what, c.name, outside);
        std::vector<std::string> notes;
        EXPECT_TRUE(Returns_Without_Waiting(c.name, [&] {
            Finish_Interrupted_Saves({"save.journal", paths}, {}, &notes);
        }));
        // A planted link leaves the pair as it was rather than half rolled forward.
        EXPECT_EQ(Read_Test_File("setup.px"), c.new_pair ? "new settings" : "old settings");
        EXPECT_EQ(Read_Test_File("p9.px"), c.new_pair ? "new progress" : "old progress");
        EXPECT_NE(std::find(notes.begin(), notes.end(), c.note), notes.end())
            << testing::PrintToString(notes);
        for (const char* name : {"setup.px.tmp", "p9.px.tmp", "save.journal", "save.journal.tmp"}) {
            EXPECT_EQ(Kind_Of_Path(name), Path_Kind::Missing) << name;
        }
        EXPECT_EQ(Links_In("."), std::vector<std::string>{});
        EXPECT_TRUE(outside.Unchanged());
        std::string error;
        EXPECT_TRUE(Write_Files_Together(Pair(), {{"setup.px", "saved"}, {"p9.px", "saved"}}, &error))
            << error;
    }
}

// A folder where nothing can be removed (read-only): each line of the repair says what really
// happened, and what is left is still there for the next start.
TEST(File_Io, TheStartsRepairSaysWhatItCouldNotDo) {
    Harness_Temp_Dir dir;
    Put("setup.px", "old settings");
    Put("setup.px.tmp", "half a save");
    Put("p9.px.tmp", "half a save");
    const Unchangeable_Folder frozen(".");
    if (!frozen.Made()) GTEST_SKIP() << "this file system or user can't make a folder unchangeable";
    std::vector<std::string> notes;
    Finish_Interrupted_Saves(Pair(), {}, &notes);
    const std::vector<std::string> expected = {
        "could not remove setup.px.tmp (Operation not permitted): a save that was cut short before it was "
        "made; setup.px is as it was",
        "could not remove p9.px.tmp (Operation not permitted): a save that was cut short before it was made; "
        "p9.px was never saved"};
    EXPECT_EQ(notes, expected);
    EXPECT_EQ(Kind_Of_Path("setup.px.tmp"), Path_Kind::File);
    EXPECT_EQ(Kind_Of_Path("p9.px.tmp"), Path_Kind::File);
}
