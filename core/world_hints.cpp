#include "core/world_hints.h"

#include "engine_toolkit/bitmap_font.h"

void World_Hints::Add(Bitmap_Font* font, std::string_view text, float x, float y, float scale,
                      uint32_t color) {
    if (font != nullptr) {
        hints_.push_back(Hint{font, text, x, y, scale, color});
    }
}

void World_Hints::Render() {
    for (const Hint& hint : hints_) {
        hint.font->SetScale(hint.scale);
        hint.font->SetColor(hint.color);
        hint.font->Render(hint.x, hint.y, k_Text_Centre, hint.text);
        hint.font->SetScale(1.0f);
    }
    hints_.clear();
}
