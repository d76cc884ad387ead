// Feeds arbitrary bytes to the pack reader as a zip: attached, then every entry read through the
// pack. The first byte picks how the zip is made from the rest of the input:
//   bit 0      clear: the rest is the zip file itself; set: the rest is split into named parts
//              (named_parts.h) and libzip builds a zip of them, so encrypted entries are well formed
//   bit 1      the built zip's entries encrypted (traditional)
//   bit 2      the built zip's entries deflated rather than stored
//   bits 4-5   the password given to Attach: the right one, a wrong one, empty, none
// At most eight entries are built and read, which keeps every run quick. A buffer without its closing
// zero byte stops the run.

#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pack_files.h"
#include "tests/fuzz/named_parts.h"

namespace {

constexpr char k_Password[] = "fuzz-pack";

constexpr size_t k_Max_Entries = 8;

const std::string& Archive_Path() {
    // Memory-backed where there is such a folder: the archive is written anew for every input.
    static const std::string path = [] {
        std::error_code code;
        const std::filesystem::path folder = std::filesystem::is_directory("/dev/shm", code)
                                                 ? "/dev/shm"
                                                 : std::filesystem::temp_directory_path();
        return (folder / ("starvault_fuzz_pack_" + std::to_string(getpid()) + ".zip")).string();
    }();
    return path;
}

void Remove_Archive() {
    std::error_code ignored;
    std::filesystem::remove(Archive_Path(), ignored);
}

bool Write_File(const std::string& path, std::string_view bytes) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && written;
}

void Add_Parts(zip_t* zip, const std::vector<Named_Part>& parts, uint8_t mode) {
    // AES costs a slow key derivation per entry, so built zips use the traditional encryption and the
    // AES paths come from the raw seed.
    const zip_uint16_t method = (mode & 2) != 0 ? ZIP_EM_TRAD_PKWARE : ZIP_EM_NONE;
    const zip_int32_t compression = (mode & 4) != 0 ? ZIP_CM_DEFLATE : ZIP_CM_STORE;
    for (size_t i = 0; i < parts.size() && i < k_Max_Entries; ++i) {
        const Named_Part& part = parts[i];
        // The texts outlive the zip_close that reads them, so libzip need not copy them.
        zip_source_t* source = zip_source_buffer(zip, part.text.data(), part.text.size(), 0);
        if (source == nullptr) {
            continue;
        }
        const zip_int64_t index = zip_file_add(zip, part.name.c_str(), source, ZIP_FL_ENC_GUESS);
        if (index < 0) {
            zip_source_free(source);
            continue;
        }
        const auto at = static_cast<zip_uint64_t>(index);
        zip_set_file_compression(zip, at, compression, 0);
        if (method != ZIP_EM_NONE) {
            zip_file_set_encryption(zip, at, method, k_Password);
        }
    }
}

// The zip of the input's parts, built in memory.
bool Build_Zip(std::string_view input, uint8_t mode, std::string* out) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* memory = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_error_fini(&error);
    if (memory == nullptr) {
        return false;
    }
    zip_t* zip = zip_open_from_source(memory, ZIP_CREATE | ZIP_TRUNCATE, nullptr);
    if (zip == nullptr) {
        zip_source_free(memory);
        return false;
    }
    // The memory source must outlive the zip to hand out what was written.
    zip_source_keep(memory);
    const std::vector<Named_Part> parts = Split_Named_Parts(input, "a");
    Add_Parts(zip, parts, mode);
    if (zip_close(zip) != 0) {
        zip_discard(zip);
        zip_source_free(memory);
        return false;
    }
    bool done = false;
    zip_stat_t stat;
    if (zip_source_stat(memory, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE) && zip_source_open(memory) == 0) {
        out->resize(stat.size);
        done = zip_source_read(memory, out->data(), stat.size) == static_cast<zip_int64_t>(stat.size);
        zip_source_close(memory);
    }
    zip_source_free(memory);
    return done;
}

const char* Attach_Password(uint8_t mode) {
    switch ((mode >> 4) & 3) {
        case 0:
            return k_Password;
        case 1:
            return "not-the-password";
        case 2:
            return "";
        default:
            return nullptr;
    }
}

// The entry names as libzip lists them.
std::vector<std::string> Entry_Names(const std::string& path) {
    std::vector<std::string> names;
    int error = 0;
    zip_t* zip = zip_open(path.c_str(), ZIP_RDONLY, &error);
    if (zip == nullptr) {
        return names;
    }
    const zip_int64_t count = zip_get_num_entries(zip, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        if (const char* name = zip_get_name(zip, static_cast<zip_uint64_t>(i), 0)) {
            names.emplace_back(name);
        }
    }
    zip_discard(zip);
    return names;
}

void Check_Load(Pack_Files& pack, const std::string& name) {
    uint32_t size = 0;
    void* data = pack.Load(name.c_str(), &size);
    if (data != nullptr && static_cast<const char*>(data)[size] != '\0') {
        __builtin_trap();
    }
    Pack_Files::Free(data);
}

}  // namespace

// libzip 1.7.3 itself leaks a few hundred bytes when it fails to open an AES entry (a wrong password,
// a damaged header), even when the caller discards the archive. Its frames carry no frame pointers,
// so the leak can only be told apart by its module; our own buffers stay checked.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libzip.so\n";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    const uint8_t mode = data[0];
    const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::string built;
    if ((mode & 1) != 0 && !Build_Zip(rest, mode, &built)) {
        return 0;
    }
    const std::string& path = Archive_Path();
    static const bool k_Cleanup_Registered = std::atexit(Remove_Archive) == 0;
    (void)k_Cleanup_Registered;
    if (!Write_File(path, (mode & 1) != 0 ? std::string_view(built) : rest)) {
        return 0;
    }
    Pack_Files pack([](const std::string&) {});
    if (!pack.Attach(path.c_str(), Attach_Password(mode))) {
        return 0;
    }
    const std::vector<std::string> names = Entry_Names(path);
    for (size_t i = 0; i < names.size() && i < k_Max_Entries; ++i) {
        Check_Load(pack, names[i]);
        // The game may ask with either separator.
        if (names[i].find('/') != std::string::npos) {
            std::string windows = names[i];
            std::replace(windows.begin(), windows.end(), '/', '\\');
            Check_Load(pack, windows);
        }
    }
    return 0;
}
