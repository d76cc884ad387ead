/*
 * Runs one cell from its delayed fade-in to its removal, with the glow following the remaining
 * energy in between. The holder calls Update each frame and destroys the cell when it gets false,
 * which happens when the energy is gone or after StartDisappear; the cell never removes itself.
 */
#include "interface/energy_cell.h"

#include <algorithm>
#include <cstdint>

#include "core/game.h"
#include "engine_toolkit/sprite.h"

namespace {
constexpr float k_Fade_In_Rate = 1000.0f;  // alpha per second
constexpr float k_Full_Alpha = 255.0f;
constexpr int k_Alpha_Per_Energy = 5;
}  // namespace

Energy_Cell::Energy_Cell(float cell_x, float cell_y, float appear, float disappear, Game* game)
    : x(cell_x),
      y(cell_y),
      sprite(game->interface_sprites.energy_cell_sprite),
      appear_delay(appear),
      appear_countdown(appear),
      disappear_delay(disappear),
      disappear_countdown(disappear),
      energy(game->stats.full_cell_charge) {}

Energy_Cell::~Energy_Cell() = default;

bool Energy_Cell::Update(float dt) {
    if (!appearing && !disappearing) {
        // A charge above 51 would overflow the alpha byte, so the glow tops out at full.
        alpha = std::clamp(static_cast<float>(k_Alpha_Per_Energy) * static_cast<float>(energy), 0.0f,
                           k_Full_Alpha);
        // Reached only once the fade-in is over, so a cell drained while appearing stays until
        // then.
        if (energy < 1) {
            alpha = 0;
            energy = 0;
            return false;
        }
    }
    if (appearing) {
        appear_countdown = std::max(appear_countdown - dt, 0.0f);
        if (appear_countdown <= 0 && may_fade_in) {
            alpha += k_Fade_In_Rate * dt;
            if (alpha >= k_Full_Alpha) {
                alpha = k_Full_Alpha;
                appearing = false;
                may_fade_in = false;
            }
        }
    }
    return !disappearing;
}

void Energy_Cell::StartDisappear() {
    may_fade_in = false;
    may_fade_out = true;
    appearing = false;
    disappearing = true;
    disappear_countdown = disappear_delay;
}

unsigned int Energy_Cell::Color() const {
    const uint32_t top = static_cast<uint32_t>(std::clamp(static_cast<int>(alpha), 0, 255));
    const uint32_t shade = static_cast<uint32_t>(std::clamp(tint, 0, 255));
    // Multiplying by 257 copies the shade into the green and blue bytes: a tint of 100 gives
    // 25700, or 0x6464. The clamps keep each part within its own bytes, so the sums never carry.
    return (top << 24) + shade * 257u + 0xFF0000u;
}

void Energy_Cell::Render(Engine*, float scale) {
    if (sprite == nullptr) {
        return;
    }
    sprite->SetColor(Color());
    sprite->RenderTransformed(x, y, 0.0f, scale);
}
