#include "platform/pack_files.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

// A buffer of size + 1 bytes whose last byte is zero.
uint8_t* Allocate(uint64_t size) {
    auto* data = static_cast<uint8_t*>(std::malloc(size + 1));
    if (data) data[size] = 0;
    return data;
}

}  // namespace

std::string Pack_Files::Normalise(const char* name) {
    std::string result = name ? name : "";
    std::replace(result.begin(), result.end(), '\\', '/');
    return result;
}

bool Pack_Files::Attach(const char* file, const char* password) {
    if (!file) return false;
    int error = 0;
    zip_t* zip = zip_open(file, ZIP_RDONLY, &error);
    if (!zip) {
        zip_error_t reason;
        zip_error_init_with_code(&reason, error);
        log_(std::string("Pack '") + file + "' not attached: " + zip_error_strerror(&reason));
        zip_error_fini(&reason);
        return false;
    }
    if (password && *password) zip_set_default_password(zip, password);
    auto pack = std::make_unique<Pack>();
    pack->file = file;
    pack->zip.reset(zip);
    packs_.push_back(std::move(pack));
    return true;
}

void* Pack_Files::Load(const char* name, uint32_t* size) {
    if (!name || !*name) return nullptr;
    const std::string normal = Normalise(name);
    for (auto pack = packs_.rbegin(); pack != packs_.rend(); ++pack) {
        bool found = false;
        void* data = Load_From_Pack(**pack, normal, size, &found);
        if (found) return data;
    }
    return Load_From_Disk(normal, size);
}

void Pack_Files::Free(void* data) {
    std::free(data);
}

void* Pack_Files::Load_From_Pack(const Pack& pack, const std::string& name, uint32_t* size, bool* found) {
    zip_t* zip = pack.zip.get();
    zip_int64_t index = zip_name_locate(zip, name.c_str(), 0);
    if (index < 0) {
        // A pack made on Windows may store its entries with '\'.
        std::string windows = name;
        std::replace(windows.begin(), windows.end(), '/', '\\');
        index = zip_name_locate(zip, windows.c_str(), 0);
    }
    if (index < 0) return nullptr;

    // The entry exists; a fault reading it is logged and the search goes on.
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(zip, static_cast<zip_uint64_t>(index), 0, &stat) != 0 ||
        !(stat.valid & ZIP_STAT_SIZE) || stat.size > k_Max_File_Size) {
        log_("Pack '" + pack.file + "': bad entry '" + name + "'");
        return nullptr;
    }
    zip_file_t* file = zip_fopen_index(zip, static_cast<zip_uint64_t>(index), 0);
    if (!file) {
        log_("Pack '" + pack.file + "': can't open '" + name + "': " + zip_strerror(zip));
        return nullptr;
    }
    uint8_t* data = Allocate(stat.size);
    zip_uint64_t done = 0;
    while (data && done < stat.size) {
        const zip_int64_t got = zip_fread(file, data + done, stat.size - done);
        if (got <= 0) break;
        done += static_cast<zip_uint64_t>(got);
    }
    const bool complete = data && done == stat.size;
    if (!complete) log_("Pack '" + pack.file + "': can't read '" + name + "': " + zip_file_strerror(file));
    zip_fclose(file);
    if (!complete) {
        std::free(data);
        return nullptr;
    }
    *found = true;
    if (size) *size = static_cast<uint32_t>(stat.size);
    return data;
}

void* Pack_Files::Load_From_Disk(const std::string& name, uint32_t* size) {
    struct stat info;
    if (stat(name.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return nullptr;
    if (info.st_size < 0 || static_cast<uint64_t>(info.st_size) > k_Max_File_Size) {
        log_("File '" + name + "' is too large");
        return nullptr;
    }
    FILE* file = std::fopen(name.c_str(), "rb");
    if (!file) return nullptr;
    const auto expected = static_cast<size_t>(info.st_size);
    uint8_t* data = Allocate(expected);
    const size_t got = data ? std::fread(data, 1, expected, file) : 0;
    std::fclose(file);
    if (!data || got != expected) {
        log_("File '" + name + "' could not be read");
        std::free(data);
        return nullptr;
    }
    if (size) *size = static_cast<uint32_t>(expected);
    return data;
}
