// Feeds arbitrary bytes to the PNG size readers the engine runs on every texture file it loads.

#include <cstddef>
#include <cstdint>

#include "platform/png_size.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Png_Extent extent;
    uint32_t width = 0, height = 0;
    const bool header = Read_Png_Header_Size(data, size, &width, &height);
    if (Read_Png_Size(data, size, &extent)) {
        if (extent.width <= 0 || extent.height <= 0) __builtin_trap();
        // The measured picture is the one whose size decides whether it is decoded at all.
        if (!header || static_cast<uint32_t>(extent.pixel_width) != width ||
            static_cast<uint32_t>(extent.pixel_height) != height)
            __builtin_trap();
    }
    return 0;
}
