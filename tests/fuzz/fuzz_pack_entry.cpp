// Feeds arbitrary plain texts to the pack's entry reader: each is sealed under a fixed key, so it
// passes the tag and reaches the header, the size checks and the inflate behind it.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/pack_cipher.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The key derivation is slow by design; one for the whole run.
    static const std::unique_ptr<Pack_Cipher> cipher = Pack_Cipher::Create("fuzz");
    if (!cipher) return 0;
    std::vector<uint8_t> sealed = cipher->Seal_Plain("fuzz", std::vector<uint8_t>(data, data + size));
    uint32_t file_size = 0;
    std::string error;
    uint8_t* file = cipher->Unseal("fuzz", &sealed, 1u << 20, &file_size, &error);
    if (file && file[file_size] != 0) std::abort();
    std::free(file);
    return 0;
}
