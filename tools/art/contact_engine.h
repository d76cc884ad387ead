#pragma once
// The engine the contact sheet runs the game's resource manager on: files from a folder on disk,
// PNG textures through cairo, quads drawn onto a cairo context, log lines kept. Everything else is
// inert (Inert_Engine). make_art links it in place of the SDL engine.

#include <cairo.h>

#include <map>
#include <string>
#include <vector>

#include "engine_toolkit/inert_engine.h"
#include "platform/png_size.h"

class Contact_Engine : public Inert_Engine {
public:
    explicit Contact_Engine(std::string root);
    ~Contact_Engine() override;
    Contact_Engine(const Contact_Engine&) = delete;
    Contact_Engine& operator=(const Contact_Engine&) = delete;

    // The live one, or null.
    static Contact_Engine* Current();

    // Where Gfx_RenderQuad draws; null draws nothing.
    void Set_Canvas(cairo_t* cr) { canvas_ = cr; }
    const std::vector<std::string>& Log_Lines() const { return log_lines_; }

    // What the contact sheet needs; the rest stays inert.
    void* Resource_Load(const char* name, uint32_t* size = nullptr) override;
    HTEXTURE Texture_Load(const char* name, uint32_t size = 0, bool mipmap = false) override;
    void Texture_Free(HTEXTURE tex) override;
    int Texture_GetWidth(HTEXTURE tex, bool image_size = false) override;
    int Texture_GetHeight(HTEXTURE tex, bool image_size = false) override;
    void Gfx_RenderQuad(const Quad* quad) override;

private:
    std::string root_;
    std::map<HTEXTURE, cairo_surface_t*> textures_;
    std::map<HTEXTURE, Png_Extent> sizes_;  // the drawn sizes, which regions are cut in
    HTEXTURE last_texture_ = 0;
    cairo_t* canvas_ = nullptr;
    std::vector<std::string> log_lines_;
};
