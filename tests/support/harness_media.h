#pragma once
// Small media files made on the spot for tests that drive the real engine.

#include <cstdint>
#include <string>
#include <vector>

class Harness_Media {
public:
    // A mono 16-bit PCM WAV of a 440 Hz tone, quiet unless a peak (of 32767) is given.
    static std::string Make_Wav(float seconds, int rate = 22050, double peak = 2000.0);
    // An Ogg Vorbis file of a tone at half scale, 440 Hz unless a pitch is given; empty when the
    // encoder fails.
    static std::string Make_Ogg(float seconds, int rate = 44100, int channels = 2, double pitch = 440.0);
    // A PNG of one colour (0xAARRGGBB).
    static bool Write_Png(const std::string& path, int width, int height, uint32_t argb);
    // The bytes of a PNG that claims any size: a sound 8-bit RGBA header chunk, then the end, no
    // pixels.
    static std::string Png_Header(uint32_t width, uint32_t height);
    static bool Write_File(const std::string& path, const std::string& bytes);
    // Pixels of a PNG within the box [x1, x2) x [y1, y2), cut to the picture, with a channel above
    // `threshold`; -1 when the file does not load.
    static int Lit_Pixels(const std::string& path, int x1, int y1, int x2, int y2, int threshold);
    // The whitest pixel of a PNG within the same kind of box, the one whose weakest channel is the
    // strongest, as 0xRRGGBB: a lit coloured line never outshines a white text. -1 when the file does
    // not load or the box holds no pixel.
    static int64_t Whitest_Pixel(const std::string& path, int x1, int y1, int x2, int y2);
    // Every pixel of a PNG as 0xAARRGGBB, row by row, with its width; empty when it does not load.
    static std::vector<uint32_t> Pixels(const std::string& path, int* width);
};
