/*
 * Finds a file by name in the attached zip packs, the last attached first, and then at that path
 * on disk. Attach settles once whether a pack is sealed and whether its password fits, and the
 * lookups rely on those two flags instead of testing the password again. Load and Contains both go
 * through Locate and Readable, so they pass over the same entries. What they find is remembered in
 * found_any_, which with refused_pack_ decides whether Tell_Missing logs a miss at once or keeps
 * it for Take_Missing_Line.
 */
#include "platform/pack_files.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "engine_toolkit/file_io.h"

namespace {

// A buffer of size + 1 bytes whose last byte is zero.
uint8_t* Allocate(uint64_t size) {
    // The extra byte also keeps an empty file apart from a failure: size 0 still asks for one byte
    // and gives a buffer, not null. Callers bound the size by k_Max_File_Size first, so the
    // addition can't overflow.
    auto* data = static_cast<uint8_t*>(std::malloc(size + 1));
    if (data) data[size] = 0;
    return data;
}

}  // namespace

// Changes separators only, so "maps\a.png" becomes "maps/a.png"; letter case is kept, and null
// becomes the empty name.
std::string Pack_Files::Normalise(const char* name) {
    std::string result = name ? name : "";
    std::replace(result.begin(), result.end(), '\\', '/');
    return result;
}

// True means the zip opened, even when its password is wrong; that outcome is kept in the pack's
// locked flag.
bool Pack_Files::Attach(const char* file, const char* password) {
    if (!file) return false;
    int error = 0;
    zip_t* zip = zip_open(file, ZIP_RDONLY, &error);
    if (!zip) {
        zip_error_t reason;
        zip_error_init_with_code(&reason, error);
        log_(std::string("Pack '") + file + "' not attached: " + zip_error_strerror(&reason));
        zip_error_fini(&reason);
        // Without a pack the files are meant to be on disk; a pack that stands there and won't open
        // has them nowhere, and its misses are counted as a foreign pack's are.
        refused_pack_ = refused_pack_ || Kind_Of_Path(file) != Path_Kind::Missing;
        return false;
    }
    // Load_From_Pack opens entries without naming a password, so the ones libzip encrypted depend
    // on this default.
    if (password && *password) zip_set_default_password(zip, password);
    auto pack = std::make_unique<Pack>();
    pack->file = file;
    // From here the Pack owns the handle, and zip_discard closes it without writing anything back.
    pack->zip.reset(zip);
    int comment_size = 0;
    // The comment comes with a length and need not end in a zero byte, so the string is built from
    // both.
    const char* comment = zip_get_archive_comment(zip, &comment_size, ZIP_FL_ENC_RAW);
    const std::string comment_text = comment ? std::string(comment, static_cast<size_t>(comment_size)) : "";
    const Pack_Cipher::Open_Result opened = Pack_Cipher::Open(comment_text, password, &pack->cipher);
    // A wrong password still marks the pack as sealed. Readable then refuses all its entries,
    // which keeps Unseal_Entry from using a cipher that was not set.
    pack->sealed = opened != Pack_Cipher::Open_Result::Not_Sealed;
    // Checked once here, so a wrong password is one line rather than one per file.
    pack->locked =
        pack->sealed ? opened == Pack_Cipher::Open_Result::Wrong_Password : !Password_Opens(zip, password);
    if (pack->locked) log_(std::string("Pack '") + file + "': wrong password; its files come from elsewhere");
    packs_.push_back(std::move(pack));
    return true;
}

bool Pack_Files::Password_Opens(zip_t* zip, const char* password) {
    // The smallest entry libzip can decrypt, read to its end: the check value in its header is one
    // or two bytes, so only the whole entry's CRC or MAC says the password is right.
    const zip_int64_t count = zip_get_num_entries(zip, 0);
    zip_int64_t smallest = -1;
    zip_uint64_t smallest_size = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(zip, static_cast<zip_uint64_t>(i), 0, &stat) != 0) continue;
        const bool encrypted =
            (stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE;
        // An entry over the bound is never read, so it cannot take the start reading it.
        if (!encrypted || !zip_encryption_method_supported(stat.encryption_method, 0) ||
            !(stat.valid & ZIP_STAT_SIZE) || stat.size > k_Max_File_Size)
            continue;
        // Of equal sizes the first wins: encrypted entries of 900, 40 and 40 bytes leave the index
        // of the second.
        if (smallest < 0 || stat.size < smallest_size) {
            smallest = i;
            smallest_size = stat.size;
        }
    }
    // Entries skipped above for their size or encryption don't lock the pack either; Readable
    // refuses them one by one.
    if (smallest < 0) return true;  // nothing in it needs a password
    zip_file_t* file = zip_fopen_index_encrypted(zip, static_cast<zip_uint64_t>(smallest), 0, password);
    if (!file) return false;
    char buffer[4096];
    zip_int64_t got = 0;
    // The bytes are dropped; reading to the end is what makes libzip compare the checksum.
    while ((got = zip_fread(file, buffer, sizeof buffer)) > 0) {
    }
    // Zero from the last read is the end of the entry, a negative value an error. zip_fclose
    // stands first so the file is closed in either case.
    return zip_fclose(file) == 0 && got == 0;
}

void* Pack_Files::Load(const char* name, uint32_t* size) {
    if (!name || !*name) return nullptr;
    const std::string normal = Normalise(name);
    for (auto pack = packs_.rbegin(); pack != packs_.rend(); ++pack) {
        bool found = false;
        // An entry that is there but can't be read leaves found false, so an older pack or the
        // disk may still supply the file.
        void* data = Load_From_Pack(**pack, normal, size, &found);
        if (found) {
            found_any_ = found_any_ || data;
            return data;
        }
    }
    void* data = Load_From_Disk(normal, size);
    found_any_ = found_any_ || data;
    return data;
}

// Matches the malloc in Allocate and the one behind Pack_Cipher::Unseal.
void Pack_Files::Free(void* data) {
    std::free(data);
}

zip_int64_t Pack_Files::Locate(const Pack& pack, const std::string& name) {
    // Without flags libzip compares the whole path and its letter case.
    zip_int64_t index = zip_name_locate(pack.zip.get(), name.c_str(), 0);
    if (index < 0) {
        // A pack made on Windows may store its entries with '\'.
        std::string windows = name;
        std::replace(windows.begin(), windows.end(), '/', '\\');
        index = zip_name_locate(pack.zip.get(), windows.c_str(), 0);
    }
    return index;
}

// Fills stat for the caller, which may use the size only after a true result. In a locked pack
// that isn't sealed, the plain entries still pass.
bool Pack_Files::Readable(const Pack& pack, zip_int64_t index, const std::string& name, bool log,
                          zip_stat_t* stat) const {
    zip_stat_init(stat);
    if (zip_stat_index(pack.zip.get(), static_cast<zip_uint64_t>(index), 0, stat) != 0 ||
        !(stat->valid & ZIP_STAT_SIZE)) {
        if (log) log_("Pack '" + pack.file + "': bad entry '" + name + "'");
        return false;
    }
    // For a sealed pack this is the sealed size. A file stored there uncompressed carries 16 + 32
    // + 5 = 53 more bytes, so the largest that passes is 67,108,864 - 53 = 67,108,811 bytes.
    if (stat->size > k_Max_File_Size) {
        if (log)
            log_("Pack '" + pack.file + "': '" + name + "' claims " + std::to_string(stat->size) +
                 " bytes, more than the " + std::to_string(k_Max_File_Size) + " a file may have");
        return false;
    }
    const bool encrypted =
        (stat->valid & ZIP_STAT_ENCRYPTION_METHOD) && stat->encryption_method != ZIP_EM_NONE;
    if (encrypted && !zip_encryption_method_supported(stat->encryption_method, 0)) {
        // Asked first: libzip leaks memory on every attempt to open such an entry.
        if (log)
            log_("Pack '" + pack.file + "': '" + name + "' is unreadable: its encryption is not supported");
        return false;
    }
    // The wrong password was said at attach; sealed entries are never libzip-encrypted.
    if (pack.locked && (encrypted || pack.sealed)) return false;
    if (pack.sealed && encrypted) {
        if (log) log_("Pack '" + pack.file + "': bad entry '" + name + "'");
        return false;
    }
    return true;
}

bool Pack_Files::Contains(const char* name) const {
    if (!name || !*name) return false;
    const std::string normal = Normalise(name);
    for (auto pack = packs_.rbegin(); pack != packs_.rend(); ++pack) {
        const zip_int64_t index = Locate(**pack, normal);
        zip_stat_t stat;
        // Nothing is logged here, since a Load of the same entry gives the reason. The assignment
        // is intended: a found entry also counts for Tell_Missing.
        if (index >= 0 && Readable(**pack, index, normal, false, &stat)) return found_any_ = true;
    }
    struct stat info;
    // A directory of that name is not a file.
    const bool on_disk = stat(normal.c_str(), &info) == 0 && S_ISREG(info.st_mode);
    found_any_ = found_any_ || on_disk;
    return on_disk;
}

void* Pack_Files::Load_From_Pack(const Pack& pack, const std::string& name, uint32_t* size, bool* found) {
    zip_t* zip = pack.zip.get();
    const zip_int64_t index = Locate(pack, name);
    if (index < 0) return nullptr;
    // The entry exists; a fault reading it is logged and the search goes on.
    zip_stat_t stat;
    if (!Readable(pack, index, name, true, &stat)) return nullptr;
    zip_file_t* file = zip_fopen_index(zip, static_cast<zip_uint64_t>(index), 0);
    if (!file) {
        log_("Pack '" + pack.file + "': can't open '" + name + "': " + zip_strerror(zip));
        return nullptr;
    }
    if (pack.sealed) {
        // Unseal_Entry leaves the handle open, as it may still need its error text; it is closed
        // here on success and failure alike.
        void* data = Unseal_Entry(pack, file, name, static_cast<zip_uint64_t>(index), stat.size, size);
        zip_fclose(file);
        *found = data != nullptr;
        return data;
    }
    uint8_t* data = Allocate(stat.size);
    zip_uint64_t done = 0;
    // zip_fread may return less than was asked for, so reading goes on until the size is reached.
    // An empty entry skips the loop and counts as complete.
    while (data && done < stat.size) {
        const zip_int64_t got = zip_fread(file, data + done, stat.size - done);
        if (got <= 0) break;
        done += static_cast<zip_uint64_t>(got);
    }
    const bool complete = data && done == stat.size;
    // Must come before zip_fclose, because the error text belongs to the open file.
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

void* Pack_Files::Unseal_Entry(const Pack& pack, zip_file_t* file, const std::string& name,
                               zip_uint64_t index, uint64_t stored_size, uint32_t* size) {
    // Grown as the bytes arrive: the size in the directory (at most k_Max_File_Size, checked above)
    // is only a claim until they do.
    std::vector<uint8_t> sealed;
    uint8_t chunk[64 * 1024];
    while (sealed.size() < stored_size) {
        // With 150,000 stored bytes the requests, if each is filled, are 65,536, 65,536 and
        // 18,928.
        const zip_int64_t got =
            zip_fread(file, chunk, std::min<uint64_t>(sizeof chunk, stored_size - sealed.size()));
        if (got <= 0) break;
        sealed.insert(sealed.end(), chunk, chunk + got);
    }
    if (sealed.size() != stored_size) {
        log_("Pack '" + pack.file + "': can't read '" + name + "': " + zip_file_strerror(file));
        return nullptr;
    }
    // The tag covers the name as stored, which may use '\'.
    const char* stored_name = zip_get_name(pack.zip.get(), index, ZIP_FL_ENC_RAW);
    std::string reason;
    uint32_t got = 0;
    // The bound is passed on because a compressed payload can inflate well past the stored size
    // checked earlier. The size handed to the caller is that of the plain file.
    void* data = pack.cipher->Unseal(stored_name ? stored_name : "", &sealed, k_Max_File_Size, &got, &reason);
    if (!data) {
        log_("Pack '" + pack.file + "': '" + name + "' " + reason);
        return nullptr;
    }
    if (size) *size = got;
    return data;
}

void* Pack_Files::Load_From_Disk(const std::string& name, uint32_t* size) {
    struct stat info;
    // No log line here: a missing file is reported by whoever asked for it.
    if (stat(name.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return nullptr;
    // The sign is tested before the cast, which would turn a negative size into a huge one.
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
    // A file that shrank after stat fails here rather than being handed out with an unfilled tail.
    // An empty one passes with 0 equal to 0.
    if (!data || got != expected) {
        log_("File '" + name + "' could not be read");
        std::free(data);
        return nullptr;
    }
    if (size) *size = static_cast<uint32_t>(expected);
    return data;
}

Pack_Files::Bytes Pack_Files::Load_Bytes(const char* name, const char* what, uint32_t* size) {
    *size = 0;
    // Load writes the size only on success, so after a miss it stays zero. Unlike in Load, size
    // must not be null here.
    Bytes bytes(Load(name, size));
    if (!bytes) Tell_Missing(name, what);
    return bytes;
}

void Pack_Files::Tell_Missing(const char* name, const char* what) {
    const std::string file = name ? name : "";
    // The name is compared as given, so "a/b" and "a\b" are two misses. Take_Missing_Line doesn't
    // clear this set, so a counted name is not counted again.
    if (!missing_.insert(file).second) return;
    if (!found_any_ && (!packs_.empty() || refused_pack_))
        counted_.push_back(file);
    else
        log_(std::string(what) + ": can't find '" + file + "'");
}

// Six misses a to f give "6 of the game's files are missing: 'a', 'b', 'c', 'd' and 2 more", in
// the order they were missed.
std::string Pack_Files::Take_Missing_Line() {
    constexpr size_t k_Names_Told = 4;
    if (counted_.empty()) return "";
    std::string line = std::to_string(counted_.size()) + " of the game's files are missing: ";
    for (size_t i = 0; i < counted_.size() && i < k_Names_Told; ++i)
        line += (i ? ", '" : "'") + counted_[i] + "'";
    if (counted_.size() > k_Names_Told)
        line += " and " + std::to_string(counted_.size() - k_Names_Told) + " more";
    counted_.clear();
    return line;
}
