/*
 * Draws a black quad over the whole screen and runs its alpha up to full and back to zero. The
 * constructor picks the starting alpha, Update moves it and answers false when the way back is
 * done, and Render paints the current value. The two may_fade flags hold the phase between
 * updates.
 */
#include "interface/fader.h"

#include <utility>

#include "core/game.h"
#include "interface/text_label.h"

namespace {
constexpr float k_Full_Alpha = 255.0f;
}  // namespace

// Fills position, texture and blend; z and colour are left for the caller to set before drawing,
// as Fader::Render does.
Quad Screen_Quad(const Game& game) {
    const float w = static_cast<float>(game.screen_width);
    const float h = static_cast<float>(game.screen_height);
    const float corners[4][2] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
    Quad quad;
    for (int i = 0; i < 4; ++i) {
        quad.v[i].x = corners[i][0];
        quad.v[i].y = corners[i][1];
    }
    quad.tex = 0;
    quad.blend = BLEND_ALPHABLEND;
    return quad;
}

Fader::Fader(float fade_in, float fade_out, std::string tag_in, Game* game)
    : Window(std::move(tag_in), 0.0f, 0.0f, k_Element_Layer_Interface),
      quad(Screen_Quad(*game)),
      fade_in_rate(fade_in),
      fade_out_rate(fade_out) {
    alpha = fade_in_rate != 0 ? 0.0f : k_Full_Alpha;
    appearing = false;
    may_fade_in = false;
    may_fade_out = false;
}

void Fader::Render(const Frame& frame) {
    for (Vertex& vertex : quad.v) {
        vertex.z = 0.5f;
        vertex.col = Text_Colour(alpha, 0, 0, 0);
    }
    frame.engine->Gfx_RenderQuad(&quad);
}

bool Fader::Update(const Frame& frame) {
    if (alpha == k_Full_Alpha) {
        may_fade_out = true;
    }
    if (alpha == 0) {
        may_fade_in = true;
    }
    if (may_fade_in) {
        alpha += frame.dt * fade_in_rate;
        if (alpha >= k_Full_Alpha) {
            alpha = k_Full_Alpha;
            may_fade_in = false;
            // The way back starts in this same update: with rates 500 and 100 and a dt of 0.1,
            // alpha 250 becomes 300, is cut to 255 and ends at 245.
            may_fade_out = true;
        }
    }
    if (may_fade_out) {
        alpha -= frame.dt * fade_out_rate;
        if (alpha > 0) {
            return true;
        }
        alpha = 0;
        may_fade_out = false;
        return false;
    }
    return true;
}
