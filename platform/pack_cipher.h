#pragma once
// The encryption of our own packs. One key is derived from the password per pack (PBKDF2 with
// HMAC-SHA256 over a random salt); every entry is sealed with AES-256-CTR under a nonce of its own
// and authenticated with HMAC-SHA256 over its name and sealed bytes (encrypt, then MAC). The salt
// and a password check live in the archive comment, so a wrong password shows once, at attach.
// libzip's own AES derives a key for every entry it opens, which cost more than half the start.
//
//   archive comment: "starvault-pack 1 <salt, 32 hex digits> <password check, 64 hex digits>"
//   entry (stored):  nonce (16) | AES-256-CTR(plain) | tag (32)
//   plain:           method (0 stored, 1 zlib) | size of the file, u32 little-endian | payload

#include <zip.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Pack_Cipher {
public:
    static constexpr size_t k_Key_Size = 32;
    static constexpr size_t k_Salt_Size = 16;
    static constexpr size_t k_Nonce_Size = 16;
    static constexpr size_t k_Tag_Size = 32;
    static constexpr size_t k_Plain_Header_Size = 5;
    static constexpr size_t k_Overhead = k_Nonce_Size + k_Tag_Size + k_Plain_Header_Size;

    enum class Open_Result { Not_Sealed, Wrong_Password, Ready };

    // For writing a pack: a new random salt. Null when the system has no random bytes.
    static std::unique_ptr<Pack_Cipher> Create(const char* password);
    // For reading: from the pack's archive comment. Not_Sealed when the comment names no cipher of
    // ours (a plain zip); Wrong_Password when the password (or its absence) fails the check.
    static Open_Result Open(const std::string& comment, const char* password,
                            std::unique_ptr<Pack_Cipher>* cipher);

    std::string Comment() const;

    // Sealed bytes of `plain` (method byte, size, payload as laid out above) for the entry `name`.
    std::vector<uint8_t> Seal_Plain(const std::string& name, const std::vector<uint8_t>& plain) const;
    // A whole file sealed for the entry `name`, compressed when that makes it smaller. PNG and Ogg
    // files are compressed already: they are stored as they are, so reading them inflates nothing.
    bool Seal_File(const std::string& name, const uint8_t* data, size_t size,
                   std::vector<uint8_t>* sealed) const;
    // The file in `sealed` (decrypted in place): a malloc'd buffer of *size + 1 bytes whose last
    // byte is zero, or null with the reason in *error. Files over `max_size` are refused.
    uint8_t* Unseal(const std::string& name, std::vector<uint8_t>* sealed, uint32_t max_size, uint32_t* size,
                    std::string* error) const;

    // Adds `data` to `zip` as the sealed, stored entry `name`, and sets the pack's comment.
    bool Add_Entry(zip_t* zip, const std::string& name, const uint8_t* data, size_t size) const;
    bool Set_Comment(zip_t* zip) const;

    // True for the bytes of a PNG or an Ogg file, by their signatures.
    static bool Is_Compressed_Already(const uint8_t* data, size_t size);

private:
    using Key = std::array<uint8_t, k_Key_Size>;
    Pack_Cipher() = default;
    // Both keys and the password check from the password and salt; false when the library fails.
    bool Derive(const char* password, Key* check);
    bool Tag(const std::string& name, const uint8_t* nonce_and_text, size_t size, uint8_t* tag) const;
    bool Crypt(const uint8_t* nonce, uint8_t* text, size_t size) const;

    std::array<uint8_t, k_Salt_Size> salt_{};
    Key cipher_key_{};
    Key mac_key_{};
    Key check_{};
};
