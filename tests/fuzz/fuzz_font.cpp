// Feeds arbitrary bytes to the font reader as a font file, then measures and prints with the result.
// The first byte picks the alignment and box size, so every path of the box wrap gets its turn.

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine_toolkit/bitmap_font.h"
#include "tests/support/fake_engine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fake_Engine engine;
    // A couple of bitmap names a font file may well name, so glyphs get a real texture.
    engine.Add_Texture("fuzz/glyphs.png", 256, 256);
    engine.Add_Texture("fuzz/a", 64, 32);
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    engine.Add_File("fuzz/font.fnt", bytes);

    Bitmap_Font font("fuzz/font.fnt");
    const Text_Alignment align = size > 0 ? data[0] & 0x0F : 0;
    const float box = size > 1 ? static_cast<float>(data[1]) : 40.0f;
    // The file's own bytes make a text that uses whatever glyphs it defined, line breaks and all.
    const std::string text = bytes.substr(0, 2048);

    font.MeasureWidth(text, false);
    font.MeasureWidth(text, true);
    font.Render(10, 10, align, text);
    Bitmap_Font::PrintFormatted(&font, 0, 0, align, "%s %d", text.c_str(), 42);
    Bitmap_Font::PrintFormattedInBox(&font, 5, 5, box, box, align, "%s", text.c_str());
    font.SetScale(0);
    font.SetSpacing(-1);
    Bitmap_Font::PrintFormattedInBox(&font, 5, 5, 0, 0, align, "%s", text.c_str());
    return 0;
}
