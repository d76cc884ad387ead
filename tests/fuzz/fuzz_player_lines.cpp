// Feeds arbitrary bytes, as a file of the run folder, to the bounded line reader of the player's
// text files, with small bounds. What it keeps stays within them, holds no over-long line, numbers
// the lines it skipped in order, and is the file itself whenever nothing was left out.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "engine_toolkit/player_file.h"

namespace {

constexpr size_t k_Line = 16;
constexpr size_t k_Kept = 64;
constexpr size_t k_Scanned = 256;

// The file's lines, each ended by a line feed, the way the reader gives them back whole.
std::string As_Lines(const std::string& bytes) {
    return bytes.empty() || bytes.back() == '\n' ? bytes : bytes + '\n';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::string path = "fuzz_player_lines." + std::to_string(::getpid());
    std::ofstream(path, std::ios::binary) << bytes;
    std::string text, error;
    Lines_Left_Out left_out;
    const Player_File_Read read =
        Read_Player_Lines(path, k_Line, k_Kept, k_Scanned, &text, &left_out, &error);
    std::remove(path.c_str());
    if (read != Player_File_Read::Read || text.size() > k_Kept + k_Line + 1) __builtin_trap();
    size_t line_start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\n') continue;
        if (i - line_start > k_Line) __builtin_trap();
        line_start = i + 1;
    }
    if (!text.empty() && text.back() != '\n') __builtin_trap();
    for (size_t i = 0; i < left_out.long_lines.size(); ++i) {
        if (left_out.long_lines[i] == 0 || (i > 0 && left_out.long_lines[i] <= left_out.long_lines[i - 1]))
            __builtin_trap();
    }
    if (!left_out.cut && left_out.long_lines.empty() && text != As_Lines(bytes)) __builtin_trap();
    return 0;
}
