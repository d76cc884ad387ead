#pragma once
// The texts world objects show over themselves ("left click to upgrade", "shoot to pickup bonus").
// They are queued while the level draws and drawn in the same Game::RenderWorld once the units'
// cells bars are down, so a neighbour's bar never covers them; the interface still comes over them.

#include <cstdint>
#include <string_view>
#include <vector>

class Bitmap_Font;

class World_Hints {
public:
    // The text must outlive the frame: the hints are string literals.
    void Add(Bitmap_Font* font, std::string_view text, float x, float y, float scale, uint32_t color);
    // Each hint in the order queued, centred at its point, in its scale and colour over a dark edge
    // a pixel wide, the font's scale set back to 1 after; then the queue is empty.
    void Render();
    // Forgets what was queued outside the Game's drawing.
    void Clear() { hints_.clear(); }
    size_t Count() const { return hints_.size(); }

private:
    struct Hint {
        Bitmap_Font* font;
        std::string_view text;
        float x, y, scale;
        uint32_t color;
    };
    std::vector<Hint> hints_;
};
