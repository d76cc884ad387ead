// The choice between the software rasteriser's path and the hardware one, from the renderer's
// names and the variable that forces one, and the log line that says it.

#include "platform/render_path.h"

#include <gtest/gtest.h>

#include <string>

// Each row hands Choose_Render_Path an SDL renderer name, a GL name and a forced value, then
// checks the path, the software flag and the log line that come back. A null and an empty string
// count alike, both for the GL name and for the forced value. The forced value is matched in
// either case but not trimmed: "SOFTWARE" forces a path, " hardware" is ignored.
TEST(Render_Path, TheRendererDecidesUnlessTheVariableForcesAPath) {
    const struct {
        const char* renderer;
        const char* gl;
        const char* forced;
        Render_Path path;
        bool waits;        // at each present: the rasteriser is a software one, whatever is forced
        const char* said;  // in the line, besides the path
    } cases[] = {
        {"opengl", "llvmpipe (LLVM 15.0.7, 256 bits)", nullptr, Render_Path::Software, true,
         "a software rasteriser"},
        {"opengl", "softpipe", nullptr, Render_Path::Software, true, "softpipe"},
        {"opengles2", "Mesa SWRAST", nullptr, Render_Path::Software, true, "a software rasteriser"},
        {"software", nullptr, nullptr, Render_Path::Software, true, "SDL's software renderer"},
        {"opengl", nullptr, nullptr, Render_Path::Software, true, "no GL renderer name"},
        {"opengl", "", "", Render_Path::Software, true, "no GL renderer name"},
        {"opengl", "Mesa Intel(R) UHD Graphics 620 (KBL GT2)", nullptr, Render_Path::Hardware, false,
         "a hardware renderer"},
        {"opengles2", "NVIDIA GeForce GTX 1060/PCIe/SSE2", "", Render_Path::Hardware, false, "GTX 1060"},
        {"direct3d11", nullptr, nullptr, Render_Path::Hardware, false, "not an OpenGL renderer"},
        {"opengl", "llvmpipe (LLVM 15.0.7, 256 bits)", "hardware", Render_Path::Hardware, true,
         "forced by STARVAULT_RENDER_PATH=hardware"},
        {"opengl", "AMD Radeon RX 580", "SOFTWARE", Render_Path::Software, false,
         "forced by STARVAULT_RENDER_PATH=software"},
        {"software", nullptr, "hardware", Render_Path::Hardware, true, "forced"},
        {"opengl", "AMD Radeon RX 580", "cpu", Render_Path::Hardware, false,
         "STARVAULT_RENDER_PATH='cpu' is neither 'software' nor 'hardware' and was ignored"},
        {"opengl", "llvmpipe", " hardware", Render_Path::Software, true, "' hardware' is neither"},
        {"opengl", "llvmpipe", "\x1b[2Jhardware", Render_Path::Software, true, "'?[2Jhardware' is neither"},
    };
    for (const auto& c : cases) {
        // The GL name and the forced value may be null, and a std::string must not be built from a
        // null pointer.
        SCOPED_TRACE(std::string(c.renderer) + " / " + (c.gl ? c.gl : "no GL name") + " / " +
                     (c.forced ? c.forced : "not forced"));
        const Render_Path_Choice choice = Choose_Render_Path(c.renderer, c.gl, c.forced);
        EXPECT_EQ(choice.path, c.path);
        // The flag follows the real renderer, not the path: llvmpipe forced to hardware still
        // gives true, and a Radeon forced to software gives false.
        EXPECT_EQ(choice.cpu_rasteriser, c.waits);
        EXPECT_EQ(choice.line.find("each present waited for") != std::string::npos, c.waits) << choice.line;
        // Searching backwards from position 0 can match only at the very start, so this is a
        // prefix check.
        EXPECT_EQ(choice.line.rfind(std::string("Renderer: ") + c.renderer, 0), 0u) << choice.line;
        if (c.gl && *c.gl) {
            EXPECT_NE(choice.line.find(c.gl), std::string::npos) << choice.line;
        }
        EXPECT_NE(choice.line.find(c.path == Render_Path::Software ? "software path" : "hardware path"),
                  std::string::npos)
            << choice.line;
        // The row with an escape character expects '?' in its place, so a value from the
        // environment can't send control codes to a terminal showing the log.
        EXPECT_NE(choice.line.find(c.said), std::string::npos) << choice.line;
    }
}

TEST(Render_Path, ALongValueIsCutShortInTheLine) {
    const std::string value(500, 'x');
    const Render_Path_Choice choice = Choose_Render_Path("opengl", "llvmpipe", value.c_str());
    EXPECT_EQ(choice.path, Render_Path::Software);
    // This alone would also match more than 40 kept characters; the size limit below is what rules
    // out the whole 500.
    EXPECT_NE(choice.line.find(std::string(40, 'x') + "...'"), std::string::npos) << choice.line;
    EXPECT_LT(choice.line.size(), 300u);
}
