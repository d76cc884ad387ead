#pragma once
// Which way the quads are drawn. Mesa's software rasteriser spends far more on each quad than the
// engine does, so there the engine draws runs of small quads itself, shrinks big ones to what
// their textures hold and waits for each present (see Quad_Batcher). On a graphics card that work
// is the CPU's alone, and the quads go to the GPU as they come.

#include <string>

enum class Render_Path { Software, Hardware };

struct Render_Path_Choice {
    Render_Path path = Render_Path::Software;
    // The rasteriser draws on the processor, whichever path is forced: a present is then waited
    // for, as Mesa's queues frame after frame on a headless surface otherwise.
    bool cpu_rasteriser = true;
    std::string line;  // for the log: the renderer, the path and why
};

// The environment variable that forces a path on any renderer: "software" or "hardware".
inline constexpr const char* k_Render_Path_Variable = "STARVAULT_RENDER_PATH";

// The path for SDL's renderer `renderer_name` whose OpenGL renderer string is `gl_renderer` (null
// when it has none or it could not be read), unless `forced` (the variable's value, or null)
// names one.
Render_Path_Choice Choose_Render_Path(const char* renderer_name, const char* gl_renderer, const char* forced);

// The same for the renderer just made, whose SDL name is `renderer_name`: its GL renderer string
// read from the current context, the variable from the environment.
Render_Path_Choice Choose_Render_Path(const char* renderer_name);
