/*
 * Coloured rings and click arrows that grow and fade as interface elements. Ground_Ring does the
 * timing from the rates its subclass hands it, and each subclass picks its sprites and draws them
 * with the current scale and colour. Pulse and place effects end as soon as they pass their end
 * scale; the click effect closes instead and lasts until both its alphas are gone.
 */
#include "weapons_effects/rings.h"

#include <cmath>

#include "core/game.h"
#include "core/level.h"
#include "engine_toolkit/sprite.h"

namespace {

// Alpha units per second, on top of the normal loss; even a full 255 is gone in about 0.13 s.
constexpr float k_Closed_Fade_Rate = 2000.0f;
constexpr float k_Closed_Glow_Fade_Rate = 100.0f;
constexpr float k_Click_Glow_Scale = 0.8f;

}  // namespace

Ground_Ring::Ground_Ring(float x, float y, int r, int g, int b, const std::string& element_tag,
                         const Rates& rates)
    : Window(element_tag, 0.0f, 0.0f, rates.layer), red(r), green(g), blue(b), rates_(rates) {
    // A single point, so the pointer is never over the ring.
    mouse_rect = Rect(x, y, x, y);
    alpha = 255.0f;
    // A ring without glow starts at 0, so the closing test below then depends on alpha alone.
    highlight = rates.glow ? 255.0f : 0.0f;
    appearing = false;
    may_fade_in = false;
}

bool Ground_Ring::Update(const Frame& frame) {
    const float dt = frame.dt;
    scale += rates_.growth * dt;
    // Clamped because Colour would turn an alpha of -1 into 255 and draw the ring opaque.
    alpha = std::fmax(alpha - rates_.alpha_loss * dt, 0.0f);
    if (rates_.glow) {
        highlight = std::fmax(highlight - rates_.alpha_loss * dt, 0.0f);
    }
    if (scale > rates_.end_scale) {
        if (!rates_.closes_itself) {
            return false;
        }
        // Passing the end scale does not remove such a ring; Update keeps returning true while the
        // closing fade runs.
        Close(frame.game);
    }
    if (closing) {
        close_countdown = 0;
        alpha = std::fmax(alpha - k_Closed_Fade_Rate * dt, 0.0f);
        if (rates_.glow) {
            highlight = std::fmax(highlight - k_Closed_Glow_Fade_Rate * dt, 0.0f);
        }
        // Both layers must be gone, since the glow fades more slowly during closing and can
        // outlast the arrow.
        if (alpha <= 0 && highlight <= 0) {
            closing = false;
            may_fade_out = false;
            return false;
        }
    }
    return true;
}

// Red, green and blue must each lie in 0 to 255, because the parts are added: a green of 256 would
// spill into red. Alpha 255 with 255, 128, 0 gives 0xFFFF8000.
uint32_t Ground_Ring::Colour(float with_alpha) const {
    return (static_cast<uint32_t>(static_cast<int>(with_alpha)) << 24) + (static_cast<uint32_t>(red) << 16) +
           (static_cast<uint32_t>(green) << 8) + static_cast<uint32_t>(blue);
}

Pulse_Effect::Pulse_Effect(float x, float y, int r, int g, int b, const std::string& element_tag, Game* game)
    : Ground_Ring(x, y, r, g, b, element_tag,
                  Rates{k_Element_Layer_Ground_Rings, 2.0f, 200.0f, 15.0f, false, false}) {
    sprite = game->interface_sprites.pulse_effect_sprite;
}

void Pulse_Effect::Render(const Frame& frame) {
    // Only the drawing stops once the level is won, failed or gone; Update still runs the ring to
    // its end.
    const Level* level = frame.game->level.get();
    if (sprite == nullptr || level == nullptr || level->won || level->failed) {
        return;
    }
    sprite->SetColor(Colour(alpha));
    sprite->RenderTransformed(X(), Y(), 0.0f, scale);
}

Place_Effect::Place_Effect(float x, float y, int r, int g, int b, const std::string& element_tag, Game* game)
    : Ground_Ring(x, y, r, g, b, element_tag,
                  Rates{k_Element_Layer_Ground_Rings, 5.0f, 700.0f, 15.0f, false, false}) {
    sprite = game->interface_sprites.unit_place_effect_sprite;
}

void Place_Effect::Render(const Frame&) {
    if (sprite == nullptr) {
        return;
    }
    sprite->SetColor(Colour(alpha));
    sprite->RenderTransformed(X(), Y(), 0.0f, scale);
}

Click_Effect::Click_Effect(float x, float y, int r, int g, int b, bool upper_arrow,
                           const std::string& element_tag, Game* game, Engine* /*engine*/)
    : Ground_Ring(x, y, r, g, b, element_tag,
                  Rates{k_Element_Layer_Interface, 1.0f, 100.0f, 6.0f, true, true}) {
    sprite = upper_arrow ? game->interface_sprites.u_arrow_sprite : game->interface_sprites.arrow_sprite;
    // Both pointers name the same sprite, so the null test in Render covers both.
    second_sprite = sprite;
}

void Click_Effect::Render(const Frame&) {
    if (sprite == nullptr) {
        return;
    }
    // The fixed glow first, then the growing arrow over it.
    second_sprite->SetColor(Colour(highlight));
    second_sprite->RenderTransformed(X(), Y(), 0.0f, k_Click_Glow_Scale);
    // The colour has to be set again, since the glow was drawn with this same sprite and left its
    // own alpha on it.
    sprite->SetColor(Colour(alpha));
    sprite->RenderTransformed(X(), Y(), 0.0f, scale);
}
