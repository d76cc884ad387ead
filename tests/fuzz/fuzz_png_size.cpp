// Feeds arbitrary bytes to the PNG size reader the engine runs on every texture file it loads.

#include <cstddef>
#include <cstdint>

#include "platform/png_size.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Png_Extent extent;
    if (Read_Png_Size(data, size, &extent) && (extent.width <= 0 || extent.height <= 0)) __builtin_trap();
    return 0;
}
