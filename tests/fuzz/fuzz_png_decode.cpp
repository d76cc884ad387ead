// Feeds arbitrary bytes to the one PNG decoder every picture goes through, as a pack entry or a
// file hands them over (a buffer with a zero byte after its size): into memory as the worker
// decodes ahead, and into the small copies kept for drawing quads on the CPU. It must refuse what
// it cannot read, refuse alike on both paths, and give whole pictures; .ci/fuzz runs it with a
// short time and a small memory limit for each input, so a decode that runs long or asks for far
// more memory than its file could need fails too.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/png_chunks.h"
#include "platform/png_texture.h"

namespace {

constexpr int k_Max_Side = 512;

bool Whole(const Png_Pixels& pixels) {
    return pixels.width > 0 && pixels.height > 0 && pixels.width <= k_Max_Side &&
           pixels.height <= k_Max_Side &&
           pixels.rgba.size() == static_cast<size_t>(pixels.width) * pixels.height * 4;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto* bytes = static_cast<uint8_t*>(std::malloc(size + 1));
    if (!bytes) return 0;
    if (size) std::memcpy(bytes, data, size);
    bytes[size] = 0;

    std::string checked;
    const bool sound = Check_Png_Chunks(bytes, size, &checked);
    Png_Pixels pixels;
    std::string reason;
    const bool kept = Png_Pixels_Load(bytes, size, k_Max_Side, &pixels, &reason);
    if (kept ? !sound || !Whole(pixels) : reason.empty() || !pixels.rgba.empty()) __builtin_trap();

    Png_Picture picture;
    std::string picture_reason;
    const bool decoded =
        Png_Picture_Load(bytes, size, k_Max_Side, k_Max_Side, nullptr, &picture, &picture_reason);
    if (decoded != kept || (!decoded && (picture_reason.empty() || picture.rgba.Data()))) __builtin_trap();
    if (decoded && (picture.width != pixels.width || picture.height != pixels.height ||
                    std::memcmp(picture.rgba.Data(), pixels.rgba.data(), pixels.rgba.size()) != 0))
        __builtin_trap();
    std::free(bytes);
    return 0;
}
