#include "core/world_hints.h"

#include "engine_toolkit/bitmap_font.h"

namespace {

// A hint is light and thin; over a neighbour's near-white cells bar it would hardly read, so each
// glyph gets a dark edge a pixel wide, drawn first. On the dark field the edge is all but unseen.
constexpr float k_Edge_Offsets[4][2] = {{-1.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, -1.0f}, {0.0f, 1.0f}};

// Black, as opaque as the hint itself.
uint32_t Edge_Color(uint32_t color) {
    return color & 0xFF000000u;
}

}  // namespace

void World_Hints::Add(Bitmap_Font* font, std::string_view text, float x, float y, float scale,
                      uint32_t color) {
    if (font != nullptr) {
        hints_.push_back(Hint{font, text, x, y, scale, color});
    }
}

void World_Hints::Render() {
    for (const Hint& hint : hints_) {
        hint.font->SetScale(hint.scale);
        hint.font->SetColor(Edge_Color(hint.color));
        for (const auto& offset : k_Edge_Offsets) {
            hint.font->Render(hint.x + offset[0], hint.y + offset[1], k_Text_Centre, hint.text);
        }
        hint.font->SetColor(hint.color);
        hint.font->Render(hint.x, hint.y, k_Text_Centre, hint.text);
        hint.font->SetScale(1.0f);
    }
    hints_.clear();
}
