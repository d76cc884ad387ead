// The saves written behind the frame: in order, whole, every failure told once, and none lost when
// the writer goes.

#include "engine_toolkit/save_writer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine_toolkit/file_io.h"
#include "harness/harness_temp_dir.h"
#include "tests/support/blocked_name.h"
#include "tests/support/file_text.h"

namespace {

Journal_Set Pair() {
    return {"save.journal", {"setup.px", "p9.px"}};
}

// One file saved alone, by the keeper of the pair.
void Queue_One(Save_Writer& writer, std::string path, std::string bytes, std::string prefix,
               std::string notice) {
    std::vector<File_Save> files;
    files.push_back(File_Save{std::move(path), std::move(bytes)});
    writer.Queue(Pair(), std::move(files), std::move(prefix), std::move(notice));
}

}  // namespace

TEST(Save_Writer, SavesLandInTheOrderQueuedAndTheLastOfEachFileWins) {
    Harness_Temp_Dir dir;
    ASSERT_FALSE(dir.Path().empty());
    Save_Writer writer;
    // Two files interleaved, each save longer or shorter than the one before.
    for (int i = 0; i < 40; ++i) {
        const std::string path = i % 2 == 0 ? "setup.px" : "p9.px";
        Queue_One(writer, path,
                  path + " save " + std::string(static_cast<size_t>(i % 7), '#') + std::to_string(i), "", "");
    }
    Queue_One(writer, "missing/one", "x", "first: ", "one not saved");
    Queue_One(writer, "missing/two", "x", "second: ", "two not saved");
    writer.Finish();
    EXPECT_EQ(Read_Test_File("setup.px"), "setup.px save ###38");
    EXPECT_EQ(Read_Test_File("p9.px"), "p9.px save ####39");
    EXPECT_FALSE(Test_File_Exists(Temporary_Path("setup.px")));
    EXPECT_FALSE(Test_File_Exists(Temporary_Path("p9.px")));
    const std::vector<Save_Writer::Failure> failures = writer.Take_Failures();
    ASSERT_EQ(failures.size(), 2u);
    EXPECT_EQ(failures[0].line.rfind("first: missing/one.tmp: can't create", 0), 0u) << failures[0].line;
    EXPECT_EQ(failures[0].notice, "one not saved");
    EXPECT_EQ(failures[1].line.rfind("second: missing/two.tmp: can't create", 0), 0u) << failures[1].line;
    EXPECT_EQ(failures[1].notice, "two not saved");
}

TEST(Save_Writer, AFailureIsToldOnceAndTheSavesBehindItStillLand) {
    Harness_Temp_Dir dir;
    ASSERT_FALSE(dir.Path().empty());
    Save_Writer writer;
    EXPECT_TRUE(writer.Take_Failures().empty()) << "nothing queued, nothing failed";
    Queue_One(writer, "no_such_folder/p9.px", "lost", "p9.px could not be saved: ", "");
    Queue_One(writer, "p9.px", "kept", "p9.px could not be saved: ", "");
    writer.Finish();
    const std::vector<Save_Writer::Failure> failures = writer.Take_Failures();
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].line.rfind("p9.px could not be saved: no_such_folder/p9.px.tmp: can't create", 0),
              0u)
        << failures[0].line;
    EXPECT_TRUE(writer.Take_Failures().empty()) << "told once";
    EXPECT_EQ(Read_Test_File("p9.px"), "kept");
}

TEST(Save_Writer, AReadAfterTheWaitSeesTheNewBytes) {
    Harness_Temp_Dir dir;
    ASSERT_FALSE(dir.Path().empty());
    std::ofstream("setup.px") << "old";
    std::ofstream("p9.px") << "old";
    Save_Writer writer;
    // Waiting for one file waits for every save of it, wherever it stands in the queue.
    Queue_One(writer, "p9.px", "first", "", "");
    Queue_One(writer, "setup.px", std::string(1 << 20, 's'), "", "");
    Queue_One(writer, "p9.px", "second", "", "");
    writer.Finish("p9.px");
    EXPECT_EQ(Read_Test_File("p9.px"), "second");
    Queue_One(writer, "setup.px", "new", "", "");
    writer.Finish();
    EXPECT_EQ(Read_Test_File("setup.px"), "new");
}

// The level end's two files go as one save: both land, or on a failure neither changes, and a wait
// for either file waits for the pair.
TEST(Save_Writer, FilesQueuedTogetherLandTogetherOrNotAtAll) {
    Harness_Temp_Dir dir;
    ASSERT_FALSE(dir.Path().empty());
    std::ofstream("setup.px") << "old settings";
    std::ofstream("p9.px") << "old progress";
    Save_Writer writer;
    writer.Queue(Pair(),
                 {File_Save{"setup.px", std::string(1 << 20, 's')}, File_Save{"p9.px", "new progress"}},
                 "pair: ", "pair not saved");
    writer.Finish("setup.px");
    EXPECT_EQ(Read_Test_File("p9.px"), "new progress");
    EXPECT_EQ(Read_Test_File("setup.px"), std::string(1 << 20, 's'));
    EXPECT_FALSE(Test_File_Exists("save.journal"));

    // The second file can't be written: the first keeps its old bytes too, and no temporary stays.
    Block_Name("p9.px.tmp");
    writer.Queue(Pair(), {File_Save{"setup.px", "lost settings"}, File_Save{"p9.px", "lost"}},
                 "pair: ", "pair not saved");
    writer.Finish();
    const std::vector<Save_Writer::Failure> failures = writer.Take_Failures();
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].line.rfind("pair: p9.px.tmp: can't create", 0), 0u) << failures[0].line;
    EXPECT_EQ(failures[0].notice, "pair not saved");
    EXPECT_EQ(Read_Test_File("setup.px"), std::string(1 << 20, 's'));
    EXPECT_FALSE(Test_File_Exists(Temporary_Path("setup.px")));
    EXPECT_FALSE(Test_File_Exists("save.journal"));
}

TEST(Save_Writer, SavesStillQueuedWhenTheWriterGoesAreOnDisk) {
    Harness_Temp_Dir dir;
    ASSERT_FALSE(dir.Path().empty());
    {
        Save_Writer writer;
        for (int i = 0; i < 10; ++i) {
            Queue_One(writer, "file" + std::to_string(i), "bytes " + std::to_string(i), "", "");
        }
    }
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(Read_Test_File("file" + std::to_string(i)), "bytes " + std::to_string(i));
    }
    // A writer that never saved anything starts no thread and goes quietly.
    Save_Writer idle;
    idle.Finish();
    EXPECT_TRUE(idle.Take_Failures().empty());
}
