#pragma once
// Packs for the reader's tests: zips whose entries are encrypted by libzip, or sealed the way
// make_pack seals ours.

#include <zip.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "platform/pack_cipher.h"

// Stands for our own scheme beside libzip's methods.
constexpr zip_uint16_t k_Sealed = 0xFFFE;

inline const char* Scheme_Name(zip_uint16_t method) {
    return method == ZIP_EM_AES_256 ? "Aes256" : method == ZIP_EM_TRAD_PKWARE ? "Pkware" : "Sealed";
}

// A zip whose entries are all encrypted with `password` by `method`.
inline bool Make_Pack(const std::string& path, const std::map<std::string, std::string>& entries,
                      const char* password, zip_uint16_t method) {
    std::unique_ptr<Pack_Cipher> cipher;
    if (method == k_Sealed && !(cipher = Pack_Cipher::Create(password))) return false;
    int error = 0;
    zip_t* zip = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!zip) return false;
    for (const auto& [name, bytes] : entries) {
        if (cipher) {
            if (!cipher->Add_Entry(zip, name, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size())) {
                zip_discard(zip);
                return false;
            }
            continue;
        }
        zip_source_t* source = zip_source_buffer(zip, bytes.data(), bytes.size(), 0);
        const zip_int64_t index = source ? zip_file_add(zip, name.c_str(), source, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0 ||
            zip_file_set_encryption(zip, static_cast<zip_uint64_t>(index), method, password) != 0) {
            zip_source_free(source);
            zip_discard(zip);
            return false;
        }
    }
    if (cipher && !cipher->Set_Comment(zip)) {
        zip_discard(zip);
        return false;
    }
    return zip_close(zip) == 0;
}
