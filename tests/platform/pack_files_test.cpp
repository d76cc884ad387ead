// Resource_Load of the real engine: password-protected zip packs (libzip's or our own sealed ones)
// first, newest first, then the disk; both separators; a hidden zero byte after every buffer.

#include <zip.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/pack_files.h"
#include "tests/platform/engine_fixture.h"
#include "tests/platform/test_packs.h"
#include "tests/support/harness_media.h"

namespace {

constexpr const char* k_Password = "test-password";

// Asks for a file as a texture load does; true where it was found.
bool Ask(Pack_Files& files, const char* name) {
    uint32_t size = 0;
    return files.Load_Bytes(name, "Texture_Load", &size) != nullptr;
}

}  // namespace

class Pack_Files_Test : public Engine_Fixture, public testing::WithParamInterface<zip_uint16_t> {
protected:
    void SetUp() override {
        Engine_Fixture::SetUp();
        std::filesystem::create_directories("TResources");
        ASSERT_TRUE(Harness_Media::Write_File("TResources/a.txt", "from disk"));
        ASSERT_TRUE(Harness_Media::Write_File("disk_only.txt", "disk"));
        ASSERT_TRUE(Harness_Media::Write_File("empty.txt", ""));
        ASSERT_TRUE(Make_Pack(
            "data.px", {{"TResources/a.txt", "from pack"}, {"dir\\windows.txt", "stored with backslashes"}},
            k_Password, GetParam()));
    }

    // The bytes, checking the hidden zero byte after them; "<null>" when nothing came back.
    std::string Load(const char* name) {
        uint32_t size = 12345;
        void* data = engine->Resource_Load(name, &size);
        if (!data) return "<null>";
        const std::string bytes(static_cast<const char*>(data), size);
        EXPECT_EQ(static_cast<const char*>(data)[size], '\0') << name;
        engine->Resource_Free(data);
        return bytes;
    }
};

TEST_P(Pack_Files_Test, PackEntryWinsOverTheDiskWhichIsTheFallback) {
    ASSERT_TRUE(engine->Resource_AttachPack("data.px", k_Password));
    EXPECT_EQ(Load("TResources/a.txt"), "from pack");
    EXPECT_EQ(Load("TResources\\a.txt"), "from pack");
    EXPECT_EQ(Load("dir/windows.txt"), "stored with backslashes");
    EXPECT_EQ(Load("dir\\windows.txt"), "stored with backslashes");
    EXPECT_EQ(Load("disk_only.txt"), "disk");
    EXPECT_EQ(Load("empty.txt"), "");
    EXPECT_EQ(Load("missing.txt"), "<null>");
    EXPECT_EQ(Load("TResources"), "<null>") << "a directory is no file";
    EXPECT_EQ(Load(""), "<null>");
    EXPECT_EQ(engine->Resource_Load(nullptr), nullptr);

    void* no_size = engine->Resource_Load("disk_only.txt");
    ASSERT_NE(no_size, nullptr);
    EXPECT_STREQ(static_cast<const char*>(no_size), "disk");
    engine->Resource_Free(no_size);

    engine->Resource_RemoveAllPacks();
    EXPECT_EQ(Load("TResources/a.txt"), "from disk");
    EXPECT_EQ(Load("dir/windows.txt"), "<null>");
}

TEST_P(Pack_Files_Test, NewestPackFirstAndAWrongPasswordFallsThrough) {
    ASSERT_TRUE(Make_Pack("patch.px", {{"TResources/a.txt", "from patch"}}, k_Password, GetParam()));
    ASSERT_TRUE(Make_Pack("locked.px", {{"disk_only.txt", "locked away"}}, "another password", GetParam()));
    ASSERT_TRUE(engine->Resource_AttachPack("data.px", k_Password));
    ASSERT_TRUE(engine->Resource_AttachPack("patch.px", k_Password));
    ASSERT_TRUE(engine->Resource_AttachPack("locked.px", k_Password));
    EXPECT_FALSE(engine->Resource_AttachPack("no_such.px", k_Password));
    EXPECT_FALSE(engine->Resource_AttachPack(nullptr, k_Password));

    EXPECT_EQ(Load("TResources/a.txt"), "from patch");
    EXPECT_EQ(Load("dir/windows.txt"), "stored with backslashes");
    EXPECT_EQ(Load("disk_only.txt"), "disk");
}

// Effects are only looked for at their load and read at their first play, so the look must find
// exactly what the read will: a locked pack's entries are passed over, both separators count.
TEST_P(Pack_Files_Test, ContainsFindsWhatLoadReads) {
    ASSERT_TRUE(Make_Pack("locked.px", {{"only_locked.txt", "locked away"}, {"disk_only.txt", "locked too"}},
                          "another password", GetParam()));
    Pack_Files files([](const std::string&) {});
    ASSERT_TRUE(files.Attach("data.px", k_Password));
    ASSERT_TRUE(files.Attach("locked.px", k_Password));
    for (const char* name :
         {"TResources/a.txt", "TResources\\a.txt", "dir/windows.txt", "dir\\windows.txt", "disk_only.txt",
          "empty.txt", "only_locked.txt", "missing.txt", "TResources", ""}) {
        SCOPED_TRACE(name);
        uint32_t size = 0;
        void* data = files.Load(name, &size);
        EXPECT_EQ(files.Contains(name), data != nullptr);
        Pack_Files::Free(data);
    }
    EXPECT_TRUE(files.Contains("TResources/a.txt"));
    EXPECT_FALSE(files.Contains("only_locked.txt"));
    EXPECT_FALSE(files.Contains(nullptr));
}

// A file not found is named once a run, however many ask for it. A pack that holds none of the
// files asked for, with none of them on disk either, is someone else's: its misses make one line of
// their count and first names, and once a file is found the misses are named again, once each.
TEST_P(Pack_Files_Test, MissingFilesAreNamedOnceAndAForeignPacksAreCounted) {
    std::vector<std::string> lines;
    const auto log = [&lines](const std::string& line) { lines.push_back(line); };
    {
        Pack_Files files(log);
        ASSERT_TRUE(files.Attach("data.px", k_Password));
        EXPECT_TRUE(Ask(files, "TResources/a.txt"));
        for (int i = 0; i < 3; ++i) EXPECT_FALSE(Ask(files, "gone.png"));
        EXPECT_EQ(lines, (std::vector<std::string>{"Texture_Load: can't find 'gone.png'"}));
        EXPECT_EQ(files.Take_Missing_Line(), "");
    }
    lines.clear();
    ASSERT_TRUE(Make_Pack("foreign.px", {{"readme.txt", "not ours"}}, k_Password, GetParam()));
    std::filesystem::remove_all("TResources");
    Pack_Files files(log);
    ASSERT_TRUE(files.Attach("foreign.px", k_Password));
    for (const char* name : {"a.png", "b.png", "c.png", "d.png", "e.png", "f.png", "a.png"}) Ask(files, name);
    files.Tell_Missing("g.wav", "Effect_Load");
    EXPECT_TRUE(lines.empty());
    EXPECT_EQ(files.Take_Missing_Line(),
              "7 of the game's files are missing: 'a.png', 'b.png', 'c.png', 'd.png' and 3 more");
    EXPECT_EQ(files.Take_Missing_Line(), "");
    EXPECT_TRUE(Ask(files, "disk_only.txt"));
    EXPECT_FALSE(Ask(files, "h.png"));
    EXPECT_FALSE(Ask(files, "a.png"));
    EXPECT_EQ(lines, (std::vector<std::string>{"Texture_Load: can't find 'h.png'"}));
}

// A file at a pack's name that does not attach leaves the game's files nowhere, as a foreign pack
// does: its misses are counted. With no pack there the files are meant to be on disk, and each one
// missing is named, as it is once a file is found or the packs are removed.
TEST(Pack_Files_Unattached, APackThatDoesNotOpenCountsItsMissesAndNoPackNamesThem) {
    const Harness_Temp_Dir dir;
    ASSERT_FALSE(dir.Path().empty());
    ASSERT_TRUE(Harness_Media::Write_File("data.px", "these are words, not a zip"));
    ASSERT_TRUE(Harness_Media::Write_File("found.txt", "here"));
    std::vector<std::string> lines;
    const auto log = [&lines](const std::string& line) { lines.push_back(line); };
    {
        Pack_Files files(log);
        EXPECT_FALSE(files.Attach("none.px", k_Password));
        EXPECT_FALSE(Ask(files, "a.png"));
        EXPECT_EQ(lines, (std::vector<std::string>{"Pack 'none.px' not attached: No such file",
                                                   "Texture_Load: can't find 'a.png'"}));
        EXPECT_EQ(files.Take_Missing_Line(), "");
    }
    lines.clear();
    {
        Pack_Files files(log);
        EXPECT_FALSE(files.Attach("data.px", k_Password));
        files.Remove_All();
        EXPECT_FALSE(Ask(files, "a.png"));
        EXPECT_EQ(lines.back(), "Texture_Load: can't find 'a.png'");
    }
    lines.clear();
    Pack_Files files(log);
    EXPECT_FALSE(files.Attach("data.px", k_Password));
    EXPECT_FALSE(Ask(files, "a.png"));
    EXPECT_FALSE(Ask(files, "b.png"));
    files.Tell_Missing("c.wav", "Effect_Load");
    EXPECT_EQ(lines, (std::vector<std::string>{"Pack 'data.px' not attached: Not a zip archive"}));
    EXPECT_EQ(files.Take_Missing_Line(), "3 of the game's files are missing: 'a.png', 'b.png', 'c.wav'");
    EXPECT_TRUE(Ask(files, "found.txt"));
    EXPECT_FALSE(Ask(files, "d.png"));
    EXPECT_EQ(lines.back(), "Texture_Load: can't find 'd.png'");
}

INSTANTIATE_TEST_SUITE_P(Encryption, Pack_Files_Test,
                         testing::Values(ZIP_EM_AES_256, ZIP_EM_TRAD_PKWARE, k_Sealed),
                         [](const testing::TestParamInfo<zip_uint16_t>& info) {
                             return std::string(Scheme_Name(info.param));
                         });
