// The pack data.px: holds exactly the run folder's data files, every one encrypted with the pack password.

#include <gtest/gtest.h>
#include <zip.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "tools/particles/preset_text.h"

namespace {

const std::string k_Run_Dir = STARVAULT_RUN_DIR;
const std::string k_Pack = k_Run_Dir + "/data.px";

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

// The whole entry, or false when it can't be opened or read to its end.
bool Read_Entry(zip_t* zip, zip_uint64_t index, const char* password, std::string* bytes,
                int* error = nullptr) {
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(zip, index, 0, &stat) != 0) {
        return false;
    }
    zip_file_t* file = zip_fopen_index_encrypted(zip, index, 0, password);
    if (file == nullptr) {
        if (error != nullptr) {
            *error = zip_error_code_zip(zip_get_error(zip));
        }
        return false;
    }
    bytes->assign(static_cast<size_t>(stat.size), '\0');
    const zip_int64_t got = zip_fread(file, bytes->data(), stat.size);
    const bool whole = got == static_cast<zip_int64_t>(stat.size) && zip_fclose(file) == 0;
    return whole;
}

// Files the pack must hold, relative to the run folder: the resource tree and the particle presets.
std::vector<std::string> Expected_Names() {
    std::vector<std::string> names;
    const std::filesystem::path run(k_Run_Dir);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(run / "TResources")) {
        if (entry.is_regular_file()) {
            names.push_back(std::filesystem::relative(entry.path(), run).generic_string());
        }
    }
    std::vector<Particle_Preset> presets;
    std::string error;
    EXPECT_TRUE(
        Load_Presets(std::string(STARVAULT_SOURCE_DIR) + "/data/particles/presets.txt", &presets, &error))
        << error;
    for (const Particle_Preset& preset : presets) {
        names.push_back(preset.file);
    }
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

TEST(Pack_Test, HoldsTheSameFilesAsTheFolderUnderThePassword) {
    Zip zip = Open_Pack();
    ASSERT_NE(zip, nullptr) << k_Pack;
    const zip_int64_t count = zip_get_num_entries(zip.get(), 0);
    std::vector<std::string> names;
    for (zip_int64_t i = 0; i < count; ++i) {
        const auto index = static_cast<zip_uint64_t>(i);
        const char* name = zip_get_name(zip.get(), index, 0);
        ASSERT_NE(name, nullptr);
        SCOPED_TRACE(name);
        names.emplace_back(name);
        zip_stat_t stat;
        zip_stat_init(&stat);
        ASSERT_EQ(zip_stat_index(zip.get(), index, 0, &stat), 0);
        EXPECT_NE(stat.encryption_method, ZIP_EM_NONE);
        std::string bytes;
        ASSERT_TRUE(Read_Entry(zip.get(), index, STARVAULT_PACK_PASSWORD, &bytes));
        EXPECT_TRUE(bytes == Read_File(std::filesystem::path(k_Run_Dir) / name)) << "differs from the folder";
    }
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    EXPECT_EQ(names, Expected_Names());
}

TEST(Pack_Test, NothingReadsWithoutThePassword) {
    Zip zip = Open_Pack();
    ASSERT_NE(zip, nullptr) << k_Pack;
    const zip_int64_t count = zip_get_num_entries(zip.get(), 0);
    ASSERT_GT(count, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const auto index = static_cast<zip_uint64_t>(i);
        SCOPED_TRACE(zip_get_name(zip.get(), index, 0));
        std::string bytes;
        int error = 0;
        EXPECT_FALSE(Read_Entry(zip.get(), index, nullptr, &bytes, &error));
        EXPECT_EQ(error, ZIP_ER_NOPASSWD);
        // A wrong password may slip past the short check value, but never yields the right bytes.
        const bool read = Read_Entry(zip.get(), index, "not the password", &bytes);
        EXPECT_FALSE(
            read && bytes == Read_File(std::filesystem::path(k_Run_Dir) / zip_get_name(zip.get(), index, 0)));
    }
}
