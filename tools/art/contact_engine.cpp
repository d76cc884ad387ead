/*
 * Reads files under a root folder, decodes PNGs into cairo surfaces and draws textured quads on a
 * cairo canvas. The object must be built before anything calls Engine_Create, which hands out the
 * live one through g_current. Texture_Load stores a surface and its drawn size under one handle,
 * and Gfx_RenderQuad finds the surface again by that handle. Nothing is drawn until a canvas is
 * set.
 */
#include "tools/art/contact_engine.h"

#include <cmath>
#include <cstring>

#include "engine_toolkit/file_io.h"

namespace {

// Not owned. The engine built last takes this place, and an older one going away leaves it alone.
Contact_Engine* g_current = nullptr;

// Nothing the art tool writes comes near this; anything larger is not ours.
constexpr size_t k_Largest_File = 256u << 20;

struct Png_Reader {
    const unsigned char* data;
    size_t size;
    size_t offset;
};

// Cairo calls this again and again for the next bytes, and offset remembers how far it has got. It
// is all or nothing: with 10 bytes left, a request for 12 fails and copies none.
cairo_status_t Read_Png(void* closure, unsigned char* out, unsigned int length) {
    Png_Reader* reader = static_cast<Png_Reader*>(closure);
    if (reader->size - reader->offset < length) return CAIRO_STATUS_READ_ERROR;
    std::memcpy(out, reader->data + reader->offset, length);
    reader->offset += length;
    return CAIRO_STATUS_SUCCESS;
}

}  // namespace

Engine* Engine_Create(int version) {
    if (version != k_Engine_Version) return nullptr;
    return g_current;
}

Contact_Engine::Contact_Engine(std::string root) : root_(std::move(root)) {
    g_current = this;
    Keep_Log_Lines(&log_lines_);
}

Contact_Engine::~Contact_Engine() {
    for (auto& [handle, surface] : textures_) cairo_surface_destroy(surface);
    if (g_current == this) g_current = nullptr;
}

Contact_Engine* Contact_Engine::Current() {
    return g_current;
}

// The size is zeroed first, so each failure gives null together with 0. Backslashes in names
// become slashes, so that Textures\a.png is found under the root. The buffer goes back through
// Resource_Free.
void* Contact_Engine::Resource_Load(const char* name, uint32_t* size) {
    if (size != nullptr) *size = 0;
    if (name == nullptr) return nullptr;
    std::string path = name;
    for (char& c : path) {
        if (c == '\\') c = '/';
    }
    std::string bytes, error;
    if (!Read_File_Bounded(root_ + "/" + path, k_Largest_File, &bytes, &error)) return nullptr;
    return Hand_Out_Buffer(bytes, size);
}

// The size and mipmap arguments are ignored. Handles count up from 1 and are not used again after
// Texture_Free, so 0 can mean failure.
HTEXTURE Contact_Engine::Texture_Load(const char* name, uint32_t, bool) {
    uint32_t size = 0;
    void* data = Resource_Load(name, &size);
    if (data == nullptr) return 0;
    Png_Extent png;
    const bool measured = Read_Png_Size(data, size, &png);
    Png_Reader reader{static_cast<const unsigned char*>(data), size, 0};
    cairo_surface_t* surface = cairo_image_surface_create_from_png_stream(Read_Png, &reader);
    // Cairo has decoded the whole picture by now and the size has been read, so the file's bytes
    // are no longer needed.
    Resource_Free(data);
    if (!measured || cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        // On failure cairo returns an error surface, not null, so there is something to destroy in
        // either case.
        cairo_surface_destroy(surface);
        return 0;
    }
    textures_[++last_texture_] = surface;
    sizes_[last_texture_] = png;
    return last_texture_;
}

void Contact_Engine::Texture_Free(HTEXTURE tex) {
    const auto found = textures_.find(tex);
    if (found == textures_.end()) return;
    cairo_surface_destroy(found->second);
    textures_.erase(found);
    sizes_.erase(tex);
}

int Contact_Engine::Texture_GetWidth(HTEXTURE tex, bool) {
    const auto found = sizes_.find(tex);
    return found == sizes_.end() ? 0 : found->second.width;
}

int Contact_Engine::Texture_GetHeight(HTEXTURE tex, bool) {
    const auto found = sizes_.find(tex);
    return found == sizes_.end() ? 0 : found->second.height;
}

void Contact_Engine::Gfx_RenderQuad(const Quad* quad) {
    if (canvas_ == nullptr || quad == nullptr) return;
    const auto found = textures_.find(quad->tex);
    if (found == textures_.end()) return;
    cairo_surface_t* texture = found->second;
    // Stored pixels are right here, because u and v are fractions of the texture whatever its
    // density.
    const double tw = cairo_image_surface_get_width(texture);
    const double th = cairo_image_surface_get_height(texture);
    const Vertex& tl = quad->v[0];
    const Vertex& tr = quad->v[1];
    const Vertex& bl = quad->v[3];
    // The affine map from texture pixels to the screen through three corners; flips come out of the
    // texture coordinates by themselves.
    const double du = (tr.u - tl.u) * tw;
    const double dv = (bl.v - tl.v) * th;
    // A region without width or height would divide by zero below.
    if (std::abs(du) < 1e-9 || std::abs(dv) < 1e-9) return;
    cairo_matrix_t to_screen;
    cairo_matrix_init(&to_screen, (tr.x - tl.x) / du, (tr.y - tl.y) / du, (bl.x - tl.x) / dv,
                      (bl.y - tl.y) / dv, 0, 0);
    // The shift puts the region's corner on the quad's: with tw 256, u from 0.25 to 0.5 and x from
    // 100 to 164, the scale is 64 / 64 = 1 and x0 is 100 - 64 = 36, so texture pixel 64 lands on
    // 100.
    to_screen.x0 = tl.x - (to_screen.xx * tl.u * tw + to_screen.xy * tl.v * th);
    to_screen.y0 = tl.y - (to_screen.yx * tl.u * tw + to_screen.yy * tl.v * th);
    // Cairo wants a pattern's matrix from screen to texture, hence the inverse. A quad squashed to
    // a line has none and is skipped.
    cairo_matrix_t to_texture = to_screen;
    if (cairo_matrix_invert(&to_texture) != CAIRO_STATUS_SUCCESS) return;

    cairo_save(canvas_);
    // Clipping to the outline keeps the rest of the texture, such as neighbouring sprites, off the
    // canvas.
    cairo_new_path(canvas_);
    for (int i = 0; i < 4; ++i) cairo_line_to(canvas_, quad->v[i].x, quad->v[i].y);
    cairo_close_path(canvas_);
    cairo_clip(canvas_);
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(texture);
    cairo_pattern_set_matrix(pattern, &to_texture);
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_GOOD);
    cairo_set_source(canvas_, pattern);
    // Clear alpha-blend bit: light added to the screen, as the game draws it.
    cairo_set_operator(canvas_, (quad->blend & BLEND_ALPHABLEND) ? CAIRO_OPERATOR_OVER : CAIRO_OPERATOR_ADD);
    // The first corner's alpha serves the whole quad, and its colour is not applied: 0x80FFFFFF
    // paints at 128 / 255, about half.
    cairo_paint_with_alpha(canvas_, ((tl.col >> 24) & 0xFF) / 255.0);
    cairo_pattern_destroy(pattern);
    cairo_restore(canvas_);
}
