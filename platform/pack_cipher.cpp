/*
 * Seals files into a zip pack under a password and opens them again. Create draws a new salt, Open
 * takes the salt from the archive comment, and both derive the same keys from it and the password.
 * Seal_File puts a header of method and size before the payload, compressed where that helps, and
 * Seal_Plain encrypts both and adds a tag. Unseal goes the other way, checking the tag before it
 * decrypts anything.
 */
#include "platform/pack_cipher.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/params.h>
#include <openssl/rand.h>
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

constexpr const char* k_Comment_Prefix = "starvault-pack 1 ";
// Once per pack, so it can afford many more rounds than a per-entry derivation could.
constexpr int k_Iterations = 20000;
// The method byte that opens each entry's header. Unseal refuses values above k_Zlib, so a new
// method needs that test changed too.
constexpr uint8_t k_Stored = 0;
constexpr uint8_t k_Zlib = 1;

std::string Hex(const uint8_t* bytes, size_t size) {
    static const char k_Digits[] = "0123456789abcdef";
    std::string text;
    for (size_t i = 0; i < size; ++i) {
        text += k_Digits[bytes[i] >> 4];
        text += k_Digits[bytes[i] & 15];
    }
    return text;
}

// Takes the lower-case digits Hex writes and no others, in exactly twice `size` characters. "a3"
// first stores 10, then 10 * 16 + 3 = 163. On a bad digit the bytes before it have already been
// written.
bool Unhex(const std::string& text, uint8_t* bytes, size_t size) {
    if (text.size() != size * 2) return false;
    for (size_t i = 0; i < size * 2; ++i) {
        const char c = text[i];
        const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        if (digit < 0) return false;
        bytes[i / 2] = static_cast<uint8_t>(i % 2 ? (bytes[i / 2] << 4) | digit : digit);
    }
    return true;
}

// These deleters let the functions below return early from any failed step without leaking an
// OpenSSL object.
struct Cipher_Free {
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
struct Mac_Free {
    void operator()(EVP_MAC* mac) const { EVP_MAC_free(mac); }
    void operator()(EVP_MAC_CTX* ctx) const { EVP_MAC_CTX_free(ctx); }
};

}  // namespace

// The random salt gives two packs with the same password different keys. Null when the random
// source or the derivation fails, as it does for a null password.
std::unique_ptr<Pack_Cipher> Pack_Cipher::Create(const char* password) {
    std::unique_ptr<Pack_Cipher> cipher(new Pack_Cipher());
    Key check;
    if (RAND_bytes(cipher->salt_.data(), static_cast<int>(cipher->salt_.size())) != 1 ||
        !cipher->Derive(password, &check))
        return nullptr;
    cipher->check_ = check;
    return cipher;
}

// Sets *cipher only together with Ready. A comment without the prefix means a plain archive; one
// with the prefix but malformed fields is reported as a wrong password.
Pack_Cipher::Open_Result Pack_Cipher::Open(const std::string& comment, const char* password,
                                           std::unique_ptr<Pack_Cipher>* cipher) {
    cipher->reset();
    const size_t prefix = std::strlen(k_Comment_Prefix);
    // A comment shorter than the prefix compares unequal, so the substr below can't start past its
    // end.
    if (comment.compare(0, prefix, k_Comment_Prefix) != 0) return Open_Result::Not_Sealed;
    std::unique_ptr<Pack_Cipher> opened(new Pack_Cipher());
    const std::string fields = comment.substr(prefix);
    const size_t space = fields.find(' ');
    if (space == std::string::npos || !Unhex(fields.substr(0, space), opened->salt_.data(), k_Salt_Size) ||
        !Unhex(fields.substr(space + 1), opened->check_.data(), k_Key_Size))
        return Open_Result::Wrong_Password;  // ours, but no check can pass
    Key check;
    // A missing or empty password is turned down before the slow derivation. CRYPTO_memcmp takes
    // the same time wherever the first difference lies.
    if (!password || !*password || !opened->Derive(password, &check) ||
        CRYPTO_memcmp(check.data(), opened->check_.data(), check.size()) != 0)
        return Open_Result::Wrong_Password;
    *cipher = std::move(opened);
    return Open_Result::Ready;
}

std::string Pack_Cipher::Comment() const {
    return k_Comment_Prefix + Hex(salt_.data(), salt_.size()) + " " + Hex(check_.data(), check_.size());
}

// One PBKDF2 run yields three keys in a row: for the cipher, for the tag and for the password
// check. The check is written openly in the comment, so it has a part of its own rather than
// either working key. Changing the order, the round count or the hash would leave existing packs
// unable to open.
bool Pack_Cipher::Derive(const char* password, Key* check) {
    if (!password) return false;
    uint8_t keys[3 * k_Key_Size];
    if (PKCS5_PBKDF2_HMAC(password, static_cast<int>(std::strlen(password)), salt_.data(),
                          static_cast<int>(salt_.size()), k_Iterations, EVP_sha256(), sizeof keys, keys) != 1)
        return false;
    std::memcpy(cipher_key_.data(), keys, k_Key_Size);
    std::memcpy(mac_key_.data(), keys + k_Key_Size, k_Key_Size);
    std::memcpy(check->data(), keys + 2 * k_Key_Size, k_Key_Size);
    // A plain memset of an array about to go out of scope may be optimised away; this call is not.
    OPENSSL_cleanse(keys, sizeof keys);
    return true;
}

// HMAC-SHA256 over the name's length, the name, the nonce and the encrypted text, in that order.
// Sealing and unsealing both call it, so the input can't drift apart between them.
bool Pack_Cipher::Tag(const std::string& name, const uint8_t* nonce_and_text, size_t size,
                      uint8_t* tag) const {
    // The name is in the tag, so entries can't be swapped for one another.
    std::unique_ptr<EVP_MAC, Mac_Free> mac(EVP_MAC_fetch(nullptr, "HMAC", nullptr));
    std::unique_ptr<EVP_MAC_CTX, Mac_Free> ctx(mac ? EVP_MAC_CTX_new(mac.get()) : nullptr);
    if (!ctx) return false;
    char digest[] = "SHA256";
    const OSSL_PARAM params[] = {OSSL_PARAM_construct_utf8_string("digest", digest, 0),
                                 OSSL_PARAM_construct_end()};
    // The length marks where the name ends. Without it, name "ab" before text "c" would feed the
    // same bytes as name "a" before text "bc".
    const uint8_t length[4] = {static_cast<uint8_t>(name.size()), static_cast<uint8_t>(name.size() >> 8),
                               static_cast<uint8_t>(name.size() >> 16),
                               static_cast<uint8_t>(name.size() >> 24)};
    size_t written = 0;
    return EVP_MAC_init(ctx.get(), mac_key_.data(), mac_key_.size(), params) == 1 &&
           EVP_MAC_update(ctx.get(), length, sizeof length) == 1 &&
           EVP_MAC_update(ctx.get(), reinterpret_cast<const uint8_t*>(name.data()), name.size()) == 1 &&
           EVP_MAC_update(ctx.get(), nonce_and_text, size) == 1 &&
           EVP_MAC_final(ctx.get(), tag, &written, k_Tag_Size) == 1 && written == k_Tag_Size;
}

// The nonce is the whole 16-byte starting counter of AES-CTR. Two texts under one key and nonce
// would share a key stream, which is why Seal_Plain draws a new nonce for each entry.
bool Pack_Cipher::Crypt(const uint8_t* nonce, uint8_t* text, size_t size) const {
    std::unique_ptr<EVP_CIPHER_CTX, Cipher_Free> ctx(EVP_CIPHER_CTX_new());
    if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_ctr(), nullptr, cipher_key_.data(), nonce) != 1)
        return false;
    // CTR is a stream: the same call encrypts and decrypts, in place, in chunks an int can count.
    constexpr size_t k_Chunk = 1u << 30;
    // 2.5 GB goes through as two chunks of 1 GB and one of half that; an empty text skips the loop
    // and succeeds.
    for (size_t done = 0; done < size;) {
        const size_t part = std::min(k_Chunk, size - done);
        int out = 0;
        if (EVP_EncryptUpdate(ctx.get(), text + done, &out, text + done, static_cast<int>(part)) != 1 ||
            static_cast<size_t>(out) != part)
            return false;
        done += part;
    }
    return true;
}

// Lays out nonce, encrypted text and tag in one buffer. The tag comes last because it covers the
// encrypted bytes. An empty result can only mean failure, since even an empty `plain` leaves a
// nonce and a tag.
std::vector<uint8_t> Pack_Cipher::Seal_Plain(const std::string& name,
                                             const std::vector<uint8_t>& plain) const {
    std::vector<uint8_t> sealed(k_Nonce_Size + plain.size() + k_Tag_Size);
    std::copy(plain.begin(), plain.end(), sealed.begin() + k_Nonce_Size);
    const size_t body = k_Nonce_Size + plain.size();
    if (RAND_bytes(sealed.data(), static_cast<int>(k_Nonce_Size)) != 1 ||
        !Crypt(sealed.data(), sealed.data() + k_Nonce_Size, plain.size()) ||
        !Tag(name, sealed.data(), body, sealed.data() + body))
        return {};
    return sealed;
}

bool Pack_Cipher::Is_Compressed_Already(const uint8_t* data, size_t size) {
    static const uint8_t k_Png[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    static const uint8_t k_Ogg[] = {'O', 'g', 'g', 'S'};
    const auto starts_with = [&](const uint8_t* signature, size_t length) {
        // The length test comes first, so a file shorter than the signature is never read past its
        // end.
        return size >= length && std::memcmp(data, signature, length) == 0;
    };
    return starts_with(k_Png, sizeof k_Png) || starts_with(k_Ogg, sizeof k_Ogg);
}

bool Pack_Cipher::Seal_File(const std::string& name, const uint8_t* data, size_t size,
                            std::vector<uint8_t>* sealed) const {
    // The header holds the size in four bytes.
    if (size > UINT32_MAX) return false;
    // Deflate on top of a PNG's or an Ogg's own compression saves under 5 % of their bytes and
    // costs an inflate of every picture and track the game reads.
    const bool try_zlib = !Is_Compressed_Already(data, size);
    // compressBound is zlib's worst case, so the output always fits; compress2 then lowers
    // `packed` to the length it really used.
    uLongf packed = try_zlib ? compressBound(static_cast<uLong>(size)) : 0;
    std::vector<uint8_t> plain(k_Plain_Header_Size + packed);
    const bool zlib = try_zlib &&
                      compress2(plain.data() + k_Plain_Header_Size, &packed, data, static_cast<uLong>(size),
                                Z_DEFAULT_COMPRESSION) == Z_OK &&
                      packed < size;
    // Deflate has to win by at least a byte. An empty file still deflates to a few bytes, so it is
    // stored as a header alone.
    if (zlib) {
        plain.resize(k_Plain_Header_Size + packed);
    } else {
        plain.resize(k_Plain_Header_Size + size);
        if (size) std::memcpy(plain.data() + k_Plain_Header_Size, data, size);
    }
    plain[0] = zlib ? k_Zlib : k_Stored;
    // Lowest byte first, whatever the machine: 1000 is written as E8 03 00 00.
    for (int i = 0; i < 4; ++i) plain[1 + i] = static_cast<uint8_t>(size >> (8 * i));
    *sealed = Seal_Plain(name, plain);
    return !sealed->empty();
}

// Returns a malloc'd buffer that the caller must free, or null with *error set; *size is written
// only on success. Decryption happens inside *sealed, so once the tag has passed that vector no
// longer holds the sealed bytes and can't be unsealed again.
uint8_t* Pack_Cipher::Unseal(const std::string& name, std::vector<uint8_t>* sealed, uint32_t max_size,
                             uint32_t* size, std::string* error) const {
    // The subtractions below take off tag, nonce and header without another test, so k_Overhead
    // has to cover all three or the sizes would wrap.
    if (sealed->size() < k_Overhead) {
        *error = "too short";
        return nullptr;
    }
    const size_t body = sealed->size() - k_Tag_Size;
    uint8_t tag[k_Tag_Size];
    // Checked before decrypting, so a damaged entry or one stored under another name never gets as
    // far as the header.
    if (!Tag(name, sealed->data(), body, tag) || CRYPTO_memcmp(tag, sealed->data() + body, k_Tag_Size) != 0) {
        *error = "fails its check (damaged or not from this pack)";
        return nullptr;
    }
    uint8_t* plain = sealed->data() + k_Nonce_Size;
    const size_t plain_size = body - k_Nonce_Size;
    if (!Crypt(sealed->data(), plain, plain_size)) {
        *error = "can't be decrypted";
        return nullptr;
    }
    const uint8_t method = plain[0];
    uint32_t file_size = 0;
    for (int i = 0; i < 4; ++i) file_size |= static_cast<uint32_t>(plain[1 + i]) << (8 * i);
    const uint8_t* payload = plain + k_Plain_Header_Size;
    const size_t payload_size = plain_size - k_Plain_Header_Size;
    // The size is taken in one buffer before the payload is inflated into it.
    if (file_size > max_size) {
        *error = "claims " + std::to_string(file_size) + " bytes, more than the " + std::to_string(max_size) +
                 " a file may have";
        return nullptr;
    }
    // A stored payload must match the size exactly, as it is copied by that size; a deflated one
    // can be judged only after inflating.
    if (method > k_Zlib || (method == k_Stored && payload_size != file_size)) {
        *error = "has a bad header";
        return nullptr;
    }
    // The extra byte holds a zero after the contents, so text can be read as a C string, and an
    // empty file still asks for one byte. Widening first keeps the addition from wrapping at the
    // largest 32-bit size.
    auto* data = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(file_size) + 1));
    if (!data) {
        *error = "is too large for memory";
        return nullptr;
    }
    data[file_size] = 0;
    bool whole = true;
    if (method == k_Stored) {
        if (file_size) std::memcpy(data, payload, file_size);
    } else {
        // Inflated into exactly the size the header names, and the stream must end with the input.
        uLongf out = file_size;
        uLong in = static_cast<uLong>(payload_size);
        // uncompress2 sets `in` to the bytes it consumed, so anything left behind the end of the
        // stream fails here, as does a stream shorter than file_size.
        whole = uncompress2(data, &out, payload, &in) == Z_OK && out == file_size && in == payload_size;
    }
    if (!whole) {
        std::free(data);
        *error = "does not inflate to its size";
        return nullptr;
    }
    *size = file_size;
    return data;
}

// Seals one file and queues it in the archive. libzip reads the data only when the archive is
// closed, so it needs a heap copy that outlives `sealed`.
bool Pack_Cipher::Add_Entry(zip_t* zip, const std::string& name, const uint8_t* data, size_t size) const {
    std::vector<uint8_t> sealed;
    if (!Seal_File(name, data, size, &sealed)) return false;
    // libzip frees the copy once the pack is written.
    void* copy = std::malloc(sealed.size());
    if (!copy) return false;
    std::memcpy(copy, sealed.data(), sealed.size());
    zip_source_t* source = zip_source_buffer(zip, copy, sealed.size(), 1);
    if (!source) {
        // Without a source nobody has taken the copy over, so it is freed by hand. After this
        // point the source owns it.
        std::free(copy);
        return false;
    }
    const zip_int64_t index = zip_file_add(zip, name.c_str(), source, ZIP_FL_ENC_UTF_8);
    // A name already in the archive fails here too, as no overwrite flag is given. The archive
    // takes the source only on success, so on failure it is released here, and the copy with it.
    if (index < 0) {
        zip_source_free(source);
        return false;
    }
    // Sealed bytes don't compress; the file was compressed before sealing where it helped.
    return zip_set_file_compression(zip, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0) == 0;
}

// The comment is the only place the salt is kept, so a pack written without it could not be opened
// again.
bool Pack_Cipher::Set_Comment(zip_t* zip) const {
    const std::string comment = Comment();
    return zip_set_archive_comment(zip, comment.c_str(), static_cast<zip_uint16_t>(comment.size())) == 0;
}
