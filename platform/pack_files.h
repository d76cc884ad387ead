#pragma once
// Where the game's files come from: the attached zip packs, newest first, then the disk. Names may
// use '/' or '\' as the separator. Every buffer handed out has one hidden zero byte after its size,
// so text files can be read as C strings. Our own packs are sealed by Pack_Cipher; other zips may
// hold plain entries or entries encrypted by libzip.

#include <zip.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/pack_cipher.h"

class Pack_Files {
public:
    // Files larger than this are refused rather than read into memory. A pack entry's size is only
    // a claim until its bytes arrive, and its buffer is taken before they do. The data set's largest
    // file, a music track, is some 1.3 MB: this leaves room for fifty times that.
    static constexpr uint32_t k_Max_File_Size = 64u * 1024u * 1024u;

    explicit Pack_Files(std::function<void(const std::string&)> log) : log_(std::move(log)) {}

    // False when the file is missing or no zip. A wrong password is said once here and the pack stays
    // attached: its locked entries are passed over and the search goes on to the next pack and the disk.
    bool Attach(const char* file, const char* password);
    void Remove_All() {
        packs_.clear();
        refused_pack_ = false;
    }
    // A malloc'd buffer of *size + 1 bytes, or null when no pack and no file has the name.
    void* Load(const char* name, uint32_t* size);
    // Whether Load would find the name, without reading it: an entry of a pack that opens, or a
    // file on disk. An entry that turns out damaged still fails the Load.
    bool Contains(const char* name) const;
    static void Free(void* data);
    struct Free_Bytes {
        void operator()(void* data) const { Free(data); }
    };
    using Bytes = std::unique_ptr<void, Free_Bytes>;
    // Load's buffer, owned; a file not found is told in the log as "<what>: can't find '<name>'",
    // once a run. While a pack is attached, or one stood at its name and did not attach, and no
    // file asked for has been found in a pack or on disk, nothing of the game's is there: such
    // misses are counted for Take_Missing_Line instead, not told one by one.
    Bytes Load_Bytes(const char* name, const char* what, uint32_t* size);
    // A file not found by Contains, told or counted as Load_Bytes does.
    void Tell_Missing(const char* name, const char* what);
    // One line for the misses counted since the last call: how many, and the first few names;
    // empty when there are none.
    std::string Take_Missing_Line();

    static std::string Normalise(const char* name);

private:
    struct Zip_Discard {
        void operator()(zip_t* zip) const { zip_discard(zip); }
    };
    struct Pack {
        std::string file;
        std::unique_ptr<zip_t, Zip_Discard> zip;
        std::unique_ptr<Pack_Cipher> cipher;  // set for a sealed pack whose password checked out
        bool sealed = false;
        bool locked = false;  // the password does not open it
    };

    static bool Password_Opens(zip_t* zip, const char* password);
    // The entry's index, by either separator; -1 when the pack has no such name.
    static zip_int64_t Locate(const Pack& pack, const std::string& name);
    // Whether the pack's entry can be read at all: known size, within bounds, an encryption that
    // is supported and opens. The reason goes to the log when `log` is set.
    bool Readable(const Pack& pack, zip_int64_t index, const std::string& name, bool log,
                  zip_stat_t* stat) const;
    void* Load_From_Pack(const Pack& pack, const std::string& name, uint32_t* size, bool* found);
    void* Unseal_Entry(const Pack& pack, zip_file_t* file, const std::string& name, zip_uint64_t index,
                       uint64_t stored_size, uint32_t* size);
    void* Load_From_Disk(const std::string& name, uint32_t* size);

    std::function<void(const std::string&)> log_;
    std::vector<std::unique_ptr<Pack>> packs_;
    mutable bool found_any_ = false;           // some Load or Contains found its file
    bool refused_pack_ = false;                // a file stood at a pack's name but did not attach
    std::unordered_set<std::string> missing_;  // the names told or counted as missing this run
    std::vector<std::string> counted_;         // counted, not told yet
};
