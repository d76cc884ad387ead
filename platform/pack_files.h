#pragma once
// Where the game's files come from: the attached zip packs, newest first, then the disk. Names may
// use '/' or '\' as the separator. Every buffer handed out has one hidden zero byte after its size,
// so text files can be read as C strings.

#include <zip.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class Pack_Files {
public:
    // Files larger than this are refused rather than read into memory.
    static constexpr uint32_t k_Max_File_Size = 512u * 1024u * 1024u;

    explicit Pack_Files(std::function<void(const std::string&)> log) : log_(std::move(log)) {}

    bool Attach(const char* file, const char* password);
    void Remove_All() { packs_.clear(); }
    // A malloc'd buffer of *size + 1 bytes, or null when no pack and no file has the name.
    void* Load(const char* name, uint32_t* size);
    static void Free(void* data);

    static std::string Normalise(const char* name);

private:
    struct Zip_Discard {
        void operator()(zip_t* zip) const { zip_discard(zip); }
    };
    struct Pack {
        std::string file;
        std::unique_ptr<zip_t, Zip_Discard> zip;
    };

    void* Load_From_Pack(const Pack& pack, const std::string& name, uint32_t* size, bool* found);
    void* Load_From_Disk(const std::string& name, uint32_t* size);

    std::function<void(const std::string&)> log_;
    std::vector<std::unique_ptr<Pack>> packs_;
};
