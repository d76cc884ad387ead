// Feeds arbitrary bytes to the PNG decoder that keeps the pixels of small sheets for drawing their
// quads on the CPU: it must refuse what it cannot read, and what it gives must be whole.

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/png_texture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    constexpr int k_Max_Side = 512;
    Png_Pixels pixels;
    std::string reason;
    if (Png_Pixels_Load(data, size, k_Max_Side, &pixels, &reason)) {
        if (pixels.width <= 0 || pixels.height <= 0 || pixels.width > k_Max_Side ||
            pixels.height > k_Max_Side ||
            pixels.rgba.size() != static_cast<size_t>(pixels.width) * pixels.height * 4)
            __builtin_trap();
    } else if (reason.empty() || !pixels.rgba.empty()) {
        __builtin_trap();
    }
    return 0;
}
