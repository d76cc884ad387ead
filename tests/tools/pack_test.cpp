// The pack data.px: holds exactly the run folder's data files, every one sealed under the pack password.

#include <gtest/gtest.h>
#include <zip.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/pack_cipher.h"
#include "tools/particles/preset_text.h"

namespace {

// Opens the built pack with libzip and checks each entry against the run folder file of the same
// name. Read_Entry makes a Pack_Cipher from the archive comment and a password, then unseals the
// bytes that Read_Stored fetched. One test compares contents, sizes and the sorted name list with
// the folder and the presets; the other repeats the reads with no password and with a wrong one.
// Pack and run folder must both be built before the tests run.
const std::string k_Run_Dir = STARVAULT_RUN_DIR;
const std::string k_Pack = k_Run_Dir + "/data.px";

// zip_discard closes the archive without writing anything back, so a test can't change the pack.
// unique_ptr skips the deleter for null, so a failed open needs no special case.
struct Zip_Closer {
    void operator()(zip_t* zip) const { zip_discard(zip); }
};
using Zip = std::unique_ptr<zip_t, Zip_Closer>;

Zip Open_Pack() {
    int error = 0;
    return Zip(zip_open(k_Pack.c_str(), ZIP_RDONLY, &error));
}

std::string Read_File(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

// The entry's bytes as stored in the zip.
bool Read_Stored(zip_t* zip, zip_uint64_t index, std::vector<uint8_t>* bytes) {
    zip_stat_t stat;
    zip_stat_init(&stat);
    zip_file_t* file = zip_stat_index(zip, index, 0, &stat) == 0 ? zip_fopen_index(zip, index, 0) : nullptr;
    if (file == nullptr) {
        return false;
    }
    // zip_fread doesn't grow the buffer, so it gets its full size before the read.
    bytes->assign(static_cast<size_t>(stat.size), 0);
    const zip_int64_t got = zip_fread(file, bytes->data(), stat.size);
    // The close stands first in the condition so that it also runs after a short read. A read
    // error gives -1, which can't equal the size.
    return zip_fclose(file) == 0 && got == static_cast<zip_int64_t>(stat.size);
}

// The whole file, or false when the password does not open the pack or the entry does not unseal.
bool Read_Entry(zip_t* zip, zip_uint64_t index, const char* password, std::string* bytes,
                bool* wrong_password = nullptr) {
    int comment_size = 0;
    const char* comment = zip_get_archive_comment(zip, &comment_size, ZIP_FL_ENC_RAW);
    std::unique_ptr<Pack_Cipher> cipher;
    // The comment is taken by its length, so zero bytes inside it survive.
    const Pack_Cipher::Open_Result opened = Pack_Cipher::Open(
        comment ? std::string(comment, static_cast<size_t>(comment_size)) : "", password, &cipher);
    // Set before the early return, so the caller learns the reason when the read fails.
    if (wrong_password != nullptr) {
        *wrong_password = opened == Pack_Cipher::Open_Result::Wrong_Password;
    }
    std::vector<uint8_t> sealed;
    if (opened != Pack_Cipher::Open_Result::Ready || !Read_Stored(zip, index, &sealed)) {
        return false;
    }
    uint32_t size = 0;
    std::string error;
    uint8_t* data =
        cipher->Unseal(zip_get_name(zip, index, ZIP_FL_ENC_RAW), &sealed, UINT32_MAX, &size, &error);
    if (data == nullptr) {
        return false;
    }
    // The unsealed buffer belongs to this function: copy it out first, then release it with free,
    // not delete.
    bytes->assign(reinterpret_cast<const char*>(data), size);
    std::free(data);
    return true;
}

// Files the pack must hold, relative to the run folder: the resource tree and the particle presets.
std::vector<std::string> Expected_Names() {
    std::vector<std::string> names;
    const std::filesystem::path run(k_Run_Dir);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(run / "TResources")) {
        if (entry.is_regular_file()) {
            // generic_string uses forward slashes on every platform, as zip entry names do.
            names.push_back(std::filesystem::relative(entry.path(), run).generic_string());
        }
    }
    std::vector<Particle_Preset> presets;
    std::string error;
    // EXPECT rather than ASSERT, because ASSERT can't be used in a function that returns a value.
    // A failed load still fails the calling test.
    EXPECT_TRUE(
        Load_Presets(std::string(STARVAULT_SOURCE_DIR) + "/data/particles/presets.txt", &presets, &error))
        << error;
    for (const Particle_Preset& preset : presets) {
        names.push_back(preset.file);
    }
    // Directory iteration has no specified order, and the caller compares this list with the
    // pack's order element by element.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

TEST(Pack_Test, HoldsTheSameFilesAsTheFolderUnderThePassword) {
    Zip zip = Open_Pack();
    ASSERT_NE(zip, nullptr) << k_Pack;
    const zip_int64_t count = zip_get_num_entries(zip.get(), 0);
    std::vector<std::string> names;
    const auto name_ends_with = [](const std::string& name, const std::string& end) {
        return name.size() >= end.size() && name.compare(name.size() - end.size(), end.size(), end) == 0;
    };
    int pictures_and_tracks = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        const auto index = static_cast<zip_uint64_t>(i);
        const char* name = zip_get_name(zip.get(), index, 0);
        ASSERT_NE(name, nullptr);
        SCOPED_TRACE(name);
        names.emplace_back(name);
        std::vector<uint8_t> stored;
        ASSERT_TRUE(Read_Stored(zip.get(), index, &stored));
        const std::string file = Read_File(std::filesystem::path(k_Run_Dir) / name);
        // An empty file is found at the very start of any stored bytes, so the expected answer
        // flips with file.empty(): not found for a file with content, found for an empty one.
        EXPECT_EQ(std::search(stored.begin(), stored.end(), file.begin(), file.end()) == stored.end(),
                  !file.empty())
            << "stored in the clear";
        std::string bytes;
        ASSERT_TRUE(Read_Entry(zip.get(), index, STARVAULT_PACK_PASSWORD, &bytes));
        EXPECT_TRUE(bytes == file) << "differs from the folder";
        // Pictures and tracks are read at start and in play: stored as they are, never inflated.
        const bool compressed_already =
            name_ends_with(names.back(), ".png") || name_ends_with(names.back(), ".ogg");
        if (compressed_already) {
            ++pictures_and_tracks;
            // Sealing adds a fixed number of bytes, so a 1000-byte picture must take exactly 1000
            // + k_Overhead.
            EXPECT_EQ(stored.size(), file.size() + Pack_Cipher::k_Overhead) << "deflated a second time";
        }
    }
    // Without this, the size check above could pass by matching no names at all.
    EXPECT_GT(pictures_and_tracks, 50);
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    // Comparing whole lists catches a missing, an extra and a repeated entry alike.
    EXPECT_EQ(names, Expected_Names());
}

TEST(Pack_Test, NothingReadsWithoutThePassword) {
    Zip zip = Open_Pack();
    ASSERT_NE(zip, nullptr) << k_Pack;
    const zip_int64_t count = zip_get_num_entries(zip.get(), 0);
    // An empty pack would skip the loop and pass without testing anything.
    ASSERT_GT(count, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const auto index = static_cast<zip_uint64_t>(i);
        SCOPED_TRACE(zip_get_name(zip.get(), index, 0));
        std::string bytes;
        bool wrong_password = false;
        EXPECT_FALSE(Read_Entry(zip.get(), index, nullptr, &bytes, &wrong_password));
        EXPECT_TRUE(wrong_password);
        // A wrong password never yields the right bytes.
        const bool read = Read_Entry(zip.get(), index, "not the password", &bytes, &wrong_password);
        EXPECT_TRUE(wrong_password);
        EXPECT_FALSE(
            read && bytes == Read_File(std::filesystem::path(k_Run_Dir) / zip_get_name(zip.get(), index, 0)));
    }
}
