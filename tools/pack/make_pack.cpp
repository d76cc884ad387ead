// make_pack: packs the run folder's resources into one zip, every entry sealed under the pack
// password (platform/pack_cipher.h), so the game can start from the pack alone.
//
//   make_pack <run folder> <pack file> <entry>...
//
// Each entry is a file or a folder relative to the run folder; folders are taken whole. Entry names are
// relative to the run folder with forward slashes, sorted, with one fixed time, so the same data always
// gives the same listing. (The salt and nonces are random, so the bytes still differ run to run.)

#include <zip.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/pack_cipher.h"

#ifndef STARVAULT_PACK_PASSWORD
#error "STARVAULT_PACK_PASSWORD comes from the build settings"
#endif

namespace {

// 2000-01-01 00:00:00 in MS-DOS form, the zip format's own.
constexpr zip_uint16_t k_Dos_Time = 0;
constexpr zip_uint16_t k_Dos_Date = (20 << 9) | (1 << 5) | 1;
// Regular file, rw-r--r--, in the upper half of the external attributes.
constexpr zip_uint32_t k_File_Attributes = 0100644u << 16;

bool Collect(const std::filesystem::path& run, const std::string& entry, std::vector<std::string>* names) {
    const std::filesystem::path path = run / entry;
    std::error_code code;
    if (std::filesystem::is_regular_file(path, code)) {
        names->push_back(std::filesystem::path(entry).generic_string());
        return true;
    }
    if (!std::filesystem::is_directory(path, code)) {
        std::fprintf(stderr, "make_pack: %s: no such file or folder\n", path.c_str());
        return false;
    }
    for (auto it = std::filesystem::recursive_directory_iterator(path, code);
         !code && it != std::filesystem::recursive_directory_iterator(); it.increment(code)) {
        if (it->is_regular_file(code)) {
            names->push_back(std::filesystem::relative(it->path(), run).generic_string());
        }
    }
    if (code) {
        std::fprintf(stderr, "make_pack: %s: can't list: %s\n", path.c_str(), code.message().c_str());
        return false;
    }
    return true;
}

bool Add_Entry(zip_t* zip, const std::filesystem::path& run, const std::string& name,
               const Pack_Cipher& cipher) {
    std::ifstream file(run / name, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                     std::istreambuf_iterator<char>());
    if (!file.good() && !file.eof()) {
        std::fprintf(stderr, "make_pack: %s: can't read\n", name.c_str());
        return false;
    }
    if (!cipher.Add_Entry(zip, name, bytes.data(), bytes.size())) {
        std::fprintf(stderr, "make_pack: %s: can't add: %s\n", name.c_str(), zip_strerror(zip));
        return false;
    }
    const auto at = static_cast<zip_uint64_t>(zip_get_num_entries(zip, 0) - 1);
    if (zip_file_set_dostime(zip, at, k_Dos_Time, k_Dos_Date, 0) != 0 ||
        zip_file_set_external_attributes(zip, at, 0, ZIP_OPSYS_UNIX, k_File_Attributes) != 0) {
        std::fprintf(stderr, "make_pack: %s: can't set up the entry: %s\n", name.c_str(), zip_strerror(zip));
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: make_pack <run folder> <pack file> <entry>...\n");
        return 2;
    }
    const std::filesystem::path run(argv[1]);
    const std::string pack = argv[2];
    std::vector<std::string> names;
    for (int i = 3; i < argc; ++i) {
        if (!Collect(run, argv[i], &names)) {
            return 1;
        }
    }
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    if (names.empty()) {
        std::fprintf(stderr, "make_pack: nothing to pack in %s\n", run.c_str());
        return 1;
    }

    const std::unique_ptr<Pack_Cipher> cipher = Pack_Cipher::Create(STARVAULT_PACK_PASSWORD);
    if (!cipher) {
        std::fprintf(stderr, "make_pack: can't set up the encryption\n");
        return 1;
    }
    int error = 0;
    zip_t* zip = zip_open(pack.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (zip == nullptr) {
        zip_error_t reason;
        zip_error_init_with_code(&reason, error);
        std::fprintf(stderr, "make_pack: %s: can't create: %s\n", pack.c_str(), zip_error_strerror(&reason));
        zip_error_fini(&reason);
        return 1;
    }
    for (const std::string& name : names) {
        if (!Add_Entry(zip, run, name, *cipher)) {
            zip_discard(zip);
            return 1;
        }
    }
    if (!cipher->Set_Comment(zip)) {
        std::fprintf(stderr, "make_pack: %s: can't set the comment: %s\n", pack.c_str(), zip_strerror(zip));
        zip_discard(zip);
        return 1;
    }
    // libzip writes a temporary beside the pack and renames it over the old one.
    if (zip_close(zip) != 0) {
        std::fprintf(stderr, "make_pack: %s: can't write: %s\n", pack.c_str(), zip_strerror(zip));
        zip_discard(zip);
        return 1;
    }
    std::printf("make_pack: %zu files in %s\n", names.size(), pack.c_str());
    return 0;
}
