// Feeds arbitrary bytes to the pack reader as a zip: attached, then every entry read through the
// pack. The first byte picks how the zip is made from the rest of the input:
//   bit 0      clear: the rest is the zip file itself; set: the rest is split into named parts
//              (named_parts.h) and libzip builds a zip of them, so encrypted entries are well formed
//   bits 1-2   the built zip's encryption: none, traditional, AES-128, AES-256
//   bit 3      the built zip's entries deflated rather than stored
//   bits 4-5   the password given to Attach: the right one, a wrong one, empty, none
// A buffer without its closing zero byte stops the run.

#include <unistd.h>
#include <zip.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pack_files.h"
#include "tests/fuzz/named_parts.h"

namespace {

constexpr char k_Password[] = "fuzz-pack";

const std::string& Archive_Path() {
    static const std::string path = (std::filesystem::temp_directory_path() /
                                     ("starvault_fuzz_pack_" + std::to_string(getpid()) + ".zip"))
                                        .string();
    return path;
}

bool Write_Raw(const std::string& path, std::string_view bytes) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && written;
}

bool Write_Built(const std::string& path, std::string_view input, uint8_t mode) {
    static const zip_uint16_t k_Methods[] = {ZIP_EM_NONE, ZIP_EM_TRAD_PKWARE, ZIP_EM_AES_128, ZIP_EM_AES_256};
    const zip_uint16_t method = k_Methods[(mode >> 1) & 3];
    const zip_int32_t compression = (mode & 8) != 0 ? ZIP_CM_DEFLATE : ZIP_CM_STORE;
    int error = 0;
    zip_t* zip = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (zip == nullptr) {
        return false;
    }
    const std::vector<Named_Part> parts = Split_Named_Parts(input, "a");
    for (const Named_Part& part : parts) {
        // The buffers outlive the zip_close below, so libzip need not copy them.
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
        if (method != ZIP_EM_NONE && zip_encryption_method_supported(method, 1)) {
            zip_file_set_encryption(zip, at, method, k_Password);
        }
    }
    if (zip_close(zip) != 0) {
        zip_discard(zip);
        return false;
    }
    // A zip without entries is not written at all.
    return std::filesystem::exists(path);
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

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    const uint8_t mode = data[0];
    const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::string& path = Archive_Path();
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
    const bool written = (mode & 1) != 0 ? Write_Built(path, rest, mode) : Write_Raw(path, rest);
    if (!written) {
        return 0;
    }
    {
        Pack_Files pack([](const std::string&) {});
        if (pack.Attach(path.c_str(), Attach_Password(mode))) {
            for (std::string name : Entry_Names(path)) {
                Check_Load(pack, name);
                // The game asks with either separator.
                for (char& c : name) {
                    c = c == '/' ? '\\' : c;
                }
                Check_Load(pack, name);
            }
        }
    }
    std::filesystem::remove(path, ignored);
    return 0;
}
