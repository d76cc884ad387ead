/*
 * Picks the drawing path in two steps: the one-argument overload gathers the GL renderer string
 * and the environment value, and the three-argument one decides from its arguments alone. The
 * detected rasteriser sets both the default path and cpu_rasteriser; a valid override then
 * replaces only the path. The reason is built up alongside, so the log line tells which rule
 * decided.
 */
#include "platform/render_path.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

std::string Lower(std::string_view text) {
    std::string lower(text);
    // std::tolower is undefined for negative values other than EOF, hence the unsigned char
    // parameter.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

// Whether the rasteriser draws on the processor: SDL's own software renderer, or one of Mesa's.
// A GL renderer that cannot be named is taken for one, since that path is right on either kind.
bool Rasterises_On_The_Cpu(const char* renderer_name, const char* gl_renderer, std::string* why) {
    const std::string name = Lower(renderer_name ? renderer_name : "");
    if (name == "software") {
        *why = "SDL's software renderer";
        return true;
    }
    // A prefix match, so "opengles2" passes too. It must come before the empty-string test below,
    // or a non-OpenGL renderer with no GL string would count as software.
    if (name.rfind("opengl", 0) != 0) {
        *why = "not an OpenGL renderer";
        return false;
    }
    if (!gl_renderer || !*gl_renderer) {
        *why = "no GL renderer name";
        return true;
    }
    const std::string gl = Lower(gl_renderer);
    // `why` stays empty on both outcomes from here, so the caller adds no parentheses.
    for (const char* software : {"llvmpipe", "softpipe", "swrast"})
        if (gl.find(software) != std::string::npos) return true;
    return false;
}

// The text as the log shows it: printable, and at most `longest` characters.
std::string Shown(const char* value, size_t longest) {
    std::string shown;
    for (const char* c = value; *c && shown.size() < longest; ++c)
        shown += std::isprint(static_cast<unsigned char>(*c)) ? *c : '?';
    // The dots come on top of the limit: 45 characters with a limit of 40 give 43.
    if (std::strlen(value) > longest) shown += "...";
    return shown;
}

}  // namespace

Render_Path_Choice Choose_Render_Path(const char* renderer_name, const char* gl_renderer,
                                      const char* forced) {
    std::string why;
    const bool cpu = Rasterises_On_The_Cpu(renderer_name, gl_renderer, &why);
    Render_Path_Choice choice;
    choice.cpu_rasteriser = cpu;
    choice.path = cpu ? Render_Path::Software : Render_Path::Hardware;
    std::string reason = cpu ? "a software rasteriser" : "a hardware renderer";
    if (!why.empty()) reason += " (" + why + ")";
    if (forced && *forced) {
        // Case is ignored, so "Software" counts; any other text keeps the detected path and only
        // extends the reason.
        const std::string value = Lower(forced);
        if (value == "software" || value == "hardware") {
            choice.path = value == "software" ? Render_Path::Software : Render_Path::Hardware;
            reason = std::string("forced by ") + k_Render_Path_Variable + "=" + value;
        } else {
            reason += std::string("; ") + k_Render_Path_Variable + "='" + Shown(forced, 40) +
                      "' is neither 'software' nor 'hardware' and was ignored";
        }
    }
    choice.line = std::string("Renderer: ") + (renderer_name ? renderer_name : "?");
    if (gl_renderer && *gl_renderer) choice.line += ", " + Shown(gl_renderer, 100);
    choice.line += choice.path == Render_Path::Software
                       ? ": the software path (small quads drawn on the CPU, big ones shrunk), "
                       : ": the hardware path (quads sent as they come), ";
    choice.line += reason;
    // Tests the detected rasteriser, not the path: llvmpipe forced to hardware still gets this
    // note.
    if (cpu) choice.line += "; each present waited for";
    return choice;
}

Render_Path_Choice Choose_Render_Path(const char* renderer_name) {
    const char* gl_renderer = nullptr;
    if (renderer_name && std::strncmp(renderer_name, "opengl", 6) == 0) {
        using Get_String = const unsigned char* (*)(unsigned int);
        constexpr unsigned int k_Gl_Renderer = 0x1F01;  // GL_RENDERER
        // If the lookup fails the string stays null, which selects software unless a path is
        // forced.
        if (auto get = reinterpret_cast<Get_String>(SDL_GL_GetProcAddress("glGetString")))
            gl_renderer = reinterpret_cast<const char*>(get(k_Gl_Renderer));
    }
    return Choose_Render_Path(renderer_name, gl_renderer, std::getenv(k_Render_Path_Variable));
}
