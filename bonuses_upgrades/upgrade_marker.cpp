/*
 * Draws the square of one fitted upgrade and turns a click on it into flags on the Player_Base
 * behind it. Each frame Update runs the fades first, then hover and press, and calls Act once a
 * press has run back to full scale. The item tag copied in the constructor picks the behaviour:
 * drones and mines work on a launcher, shipyards on an order flag reached through a table of
 * member pointers. The unit is looked up afresh at each use and a null result is tolerated, so a
 * marker can outlive its unit.
 */
#include "bonuses_upgrades/upgrade_marker.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/game.h"
#include "core/screen_hooks.h"
#include "core/tags.h"
#include "core/upgrade_item.h"
#include "core/world_object.h"
#include "engine_toolkit/bitmap_font.h"
#include "engine_toolkit/sprite.h"
#include "interface/unit_bar.h"
#include "player/player_base.h"

namespace {

// The three rates below are in alpha units per second, on a scale where 255 is opaque.
constexpr float k_Marker_Fade_In = 1000.0f;
constexpr float k_Square_Fade_Out = 2000.0f;
constexpr float k_Highlight_Rate = 2000.0f;
constexpr float k_Press_Return = 0.5f;
constexpr float k_Full = 255.0f;
constexpr float k_Dim_Alpha = 100.0f;

bool IsDroneTier(const std::string& tag) {
    return tag == k_Tag_Base_Drones_Upgrade || tag == k_Tag_Base_Drones_Upgrade_2;
}
bool IsMineTier(const std::string& tag) {
    return tag == k_Tag_Base_Magnet_Mines_Upgrade || tag == k_Tag_Base_Magnet_Mines_Upgrade_2;
}

// Member pointers let one row say which flag and which build time belong to a yard, so
// IsAvailable, ChargeFraction, Act and Render need no branch for each ship class.
struct Shipyard {
    const char* item;
    const char* unit;
    bool Player_Base::*order;
    float Stats_Table::*build_time;
};
constexpr Shipyard k_Shipyards[] = {
    {k_Tag_Destroyer_Shipyard_Upgrade, k_Tag_Friendly_Destroyer, &Player_Base::destroyer_order,
     &Stats_Table::destroyer_build_time},
    {k_Tag_Cruiser_Shipyard_Upgrade, k_Tag_Friendly_Cruiser, &Player_Base::cruiser_order,
     &Stats_Table::cruiser_build_time},
    {k_Tag_Battleship_Shipyard_Upgrade, k_Tag_Friendly_Battleship, &Player_Base::battleship_order,
     &Stats_Table::battleship_build_time},
};
// Doubles as the test for a shipyard tag: null means it is none. The result points into the static
// table, so it stays valid.
const Shipyard* FindShipyard(const std::string& tag) {
    for (const Shipyard& yard : k_Shipyards) {
        if (tag == yard.item) return &yard;
    }
    return nullptr;
}

// The two beam upgrades count as active and so get the glow sprite drawn, but IsAvailable answers
// false for them, so a click on them starts no press.
bool IsActiveTag(const std::string& tag) {
    return IsDroneTier(tag) || IsMineTier(tag) || FindShipyard(tag) != nullptr ||
           tag == k_Tag_Base_Jammer_Beam_Upgrade || tag == k_Tag_Base_Hacker_Beams_Upgrade;
}

// The clamp comes before the cast because turning a negative float into an unsigned integer is
// undefined. An alpha of 100 gives 0x64FFFFFF.
uint32_t White(float alpha) {
    return (static_cast<uint32_t>(std::clamp(alpha, 0.0f, k_Full)) << 24) | 0xFFFFFFu;
}

float SafeFraction(float value, float whole) {
    // A 0 from the data would give no number at all.
    if (!(whole > 0)) return 0.0f;
    // A charge of 3 out of 12 gives 0.25, and 15 out of 12 is held at 1.
    return std::clamp(value / whole, 0.0f, 1.0f);
}

}  // namespace

bool UpdateSquareFades(Window* square, float dt, float fade_in_rate) {
    Window& w = *square;
    if (w.appearing) {
        w.appear_countdown = std::fmax(w.appear_countdown - dt, 0.0f);
        if (w.appear_countdown <= 0 && w.may_fade_in) {
            w.alpha += fade_in_rate * dt;
            // The square counts as appearing until its alpha is full, and Upgrade_Marker::Update
            // takes no input before that.
            if (w.alpha >= k_Full) {
                w.alpha = k_Full;
                w.appearing = false;
                w.may_fade_in = false;
            }
        }
    }
    if (w.closing) {
        w.close_countdown = std::fmax(w.close_countdown - dt, 0.0f);
        if (w.close_countdown <= 0 && w.may_fade_out) {
            w.alpha = std::fmax(w.alpha - k_Square_Fade_Out * dt, 0.0f);
            w.highlight = std::fmax(w.highlight - k_Square_Fade_Out * dt, 0.0f);
            if (w.alpha <= 0 && w.highlight <= 0) {
                w.closing = false;
                w.may_fade_out = false;
                return false;
            }
        }
    }
    if (w.hovered) {
        // From dark, the glow is full after 255 / 2000, about 0.13 s, of hovering.
        w.highlight = std::fmin(w.highlight + k_Highlight_Rate * dt, k_Full);
    } else {
        w.alpha = std::fmin(w.alpha + k_Highlight_Rate * dt, k_Full);
        w.highlight = std::fmax(w.highlight - k_Highlight_Rate * dt, 0.0f);
    }
    return true;
}

// May be called while the square is still appearing: both fade-in flags are dropped, so the two
// phases don't run together.
void CloseSquare(Window* square) {
    square->may_fade_in = false;
    square->may_fade_out = true;
    square->hovered = false;
    square->not_hovered = false;
    square->appearing = false;
    square->closing = true;
    square->highlight = k_Full;
    square->close_countdown = square->close_delay;
}

// The tiers of hit points, drones and mines share one picture per chain, so the icon doesn't tell
// which tier is fitted. The sprites belong to the game's interface set and must not be freed by
// the caller.
Sprite* Upgrade_Marker::IconOf(const std::string& tag, const Game& game) {
    const Interface_Sprites& s = game.interface_sprites;
    if (IsOneOf(tag, k_Hit_Point_Upgrade_Tags)) return s.hp_upgrade_sprite;
    if (tag == k_Tag_Laser_Turret_Upgrade) return s.base_laser_turret_upgrade_sprite;
    if (tag == k_Tag_Missile_Turret_Upgrade) return s.base_missile_turret_upgrade_sprite;
    if (tag == k_Tag_Beam_Turret_Upgrade) return s.base_beam_turret_upgrade_sprite;
    if (tag == k_Tag_Gauss_Turret_Upgrade) return s.base_gauss_turret_upgrade_sprite;
    if (tag == k_Tag_Plasma_Turret_Upgrade) return s.base_plasma_gun_turret_upgrade_sprite;
    if (IsDroneTier(tag)) return s.base_drones_upgrade_sprite;
    if (IsMineTier(tag)) return s.base_magnet_mines_module_upgrade_sprite;
    if (tag == k_Tag_Turret_Agility_Upgrade) return s.turret_agility_upgrade_sprite;
    if (tag == k_Tag_Destroyer_Shipyard_Upgrade) return s.destroyer_shipyard_upgrade_sprite;
    if (tag == k_Tag_Cruiser_Shipyard_Upgrade) return s.cruiser_shipyard_upgrade_sprite;
    if (tag == k_Tag_Battleship_Shipyard_Upgrade) return s.battleship_shipyard_upgrade_sprite;
    if (tag == k_Tag_Base_Jammer_Beam_Upgrade) return s.base_jammer_beam_upgrade_sprite;
    if (tag == k_Tag_Base_Hacker_Beams_Upgrade) return s.base_stasis_beams_upgrade_sprite;
    if (tag == k_Tag_Generator_Power_Upgrade) return s.generator_power_upgrade_sprite;
    return nullptr;
}

Upgrade_Marker::Upgrade_Marker(float x_in, float y_in, const Upgrade_Item* item, World_Object* unit_in,
                               float appear_delay_in, float close_delay_in, const std::string& tag_in,
                               Game* game, Engine*)
    : Placed_Marker(tag_in, appear_delay_in, close_delay_in, k_Element_Layer_Interface) {
    x = x_in;
    y = y_in;
    // A null item is allowed and leaves the tag empty and the lock off. The lock is a copy too, so
    // unlocking the item later in the catalogue doesn't reach this marker.
    if (item != nullptr) {
        item_tag = item->tag;
        item_locked = item->locked;
    }
    unit = unit_in;
    // Worked out once from the tag, so it has to follow the copy above.
    active = IsActiveTag(item_tag);
    sprite = game->interface_sprites.upgrade_item_box_sprite;
    second_sprite = game->interface_sprites.upgrade_item_box_mouseover_sprite;
    icon = IconOf(item_tag, *game);
    if (icon == nullptr) icon = game->interface_sprites.slot_progress_bar_sprite;
    UpdateMouseRect();
}

void Upgrade_Marker::UpdateMouseRect() {
    // Measured at full scale, so the clickable area doesn't shrink with the press.
    if (sprite != nullptr) sprite->GetTransformedBounds(x, y, 0.0f, 1.0f, 1.0f, &mouse_rect);
}

bool Upgrade_Marker::IsAvailable() const {
    const Player_Base* base = dynamic_cast<const Player_Base*>(unit.Get());
    // The cast gives null both for a unit that is gone and for one that is not a Player_Base.
    if (base == nullptr) return false;
    if (IsDroneTier(item_tag)) return base->drone_launcher.ready;
    if (IsMineTier(item_tag)) return base->mine_launcher.ready;
    // A yard holds a single order: while its flag is set, no second one can be given.
    if (const Shipyard* yard = FindShipyard(item_tag)) return !(base->*(yard->order));
    return false;
}

float Upgrade_Marker::ChargeFraction(const Game& game) const {
    const Player_Base* base = dynamic_cast<const Player_Base*>(unit.Get());
    if (base == nullptr) return 0.0f;
    if (IsDroneTier(item_tag))
        return SafeFraction(base->drone_launcher.charge, base->drone_launcher.capacity);
    if (IsMineTier(item_tag)) return SafeFraction(base->mine_launcher.charge, base->mine_launcher.capacity);
    if (const Shipyard* yard = FindShipyard(item_tag)) {
        // The base has one countdown for all its yards. Each marker divides it by its own build
        // time, so a countdown of 5 reads as 0.5 for a build time of 10 and 0.25 for one of 20.
        return SafeFraction(base->shipyard_countdown, game.stats.*(yard->build_time));
    }
    return 0.0f;
}

bool Upgrade_Marker::Update(const Frame& frame) {
    const float dt = frame.dt;
    if (!UpdateSquareFades(this, dt, k_Marker_Fade_In)) return false;
    // This also holds back a press still pending: once the marker is closing, Act is no longer
    // reached.
    if (appearing || closing) return true;
    if (press_scale < 1.0f) press_scale = std::fmin(press_scale + k_Press_Return * dt, 1.0f);
    Game* game = frame.game;
    // Input is skipped in the frame where a press has come back to full scale. Otherwise a new
    // press there would set the scale to 0.9 again and put off Act.
    if (!pressed || press_scale != 1.0f) {
        UpdateMouseRect();
        if (!frozen) {
            if (IsMouseOver(frame.engine) && !item_locked && active) {
                if (!IsAvailable()) return true;
                hovered = true;
                if (frame.engine->Input_KeyDown(KEY_LBUTTON)) {
                    press_scale = 0.9f;
                    pressed = true;
                }
                if (frame.pointer_over_ui != nullptr) *frame.pointer_over_ui = true;
                if (!hover_sound_played && game->audio.On(frame.engine)) hover_sound_played = true;
            } else {
                hovered = false;
                if (game->audio.On(frame.engine)) hover_sound_played = false;
            }
        }
    }
    // The exact comparison works because fmin stops the scale at precisely 1.0.
    if (pressed && press_scale == 1.0f) {
        Act(frame.engine, game);
        pressed = false;
    }
    return true;
}

void Upgrade_Marker::Act(Engine* engine, Game* game) {
    Player_Base* base = dynamic_cast<Player_Base*>(unit.Get());
    // The unit can disappear in the 0.2 s between press and action, so it is checked again here.
    if (base == nullptr) return;
    if (IsDroneTier(item_tag)) {
        base->drone_launcher.releasing = true;
        // Clearing ready at once makes IsAvailable false, so a second click can't ask for another
        // release.
        base->drone_launcher.ready = false;
    } else if (IsMineTier(item_tag)) {
        base->mine_launcher.releasing = true;
        base->mine_launcher.ready = false;
    } else if (const Shipyard* yard = FindShipyard(item_tag)) {
        const Unit_Bar* bar = game->unit_bar.Get();
        // Exactly seven: a longer bar from the level's own list still takes orders.
        if (bar != nullptr && bar->Count() == Unit_Bar::k_Button_Limit) {
            const Screen_Hooks& hooks = Screen_Table();
            // The hint is added only while no other is on screen, so repeated clicks don't stack
            // messages. The order flag stays unset, and the yard can be tried again once the bar
            // has room.
            if (game->settings.english_flag && !game->HasElement(k_Tag_Hint_Message) && hooks.popup_message) {
                game->AddElement(hooks.popup_message(static_cast<float>(game->screen_width / 2), 200,
                                                     "no more unit slots!", "font_normal", 4.0f, 255, 255,
                                                     255, 0, 0, k_Tag_Hint_Message, game, engine));
            }
        } else {
            base->*(yard->order) = true;
        }
    }
}

void Upgrade_Marker::Render(const Frame& frame) {
    Game* game = frame.game;
    if (sprite != nullptr) {
        sprite->SetColor(White(alpha));
        sprite->RenderTransformed(x, y, 0.0f, 1.0f);
    }
    if (active && second_sprite != nullptr) {
        second_sprite->SetColor(White(highlight));
        // Only the glow shrinks with the press; box and icon keep their size.
        second_sprite->RenderTransformed(x, y, 0.0f, press_scale, press_scale);
    }
    const Player_Base* base = dynamic_cast<const Player_Base*>(unit.Get());
    const Shipyard* yard = FindShipyard(item_tag);
    // Requiring the base here is what allows the launchers and order flags to be read below
    // without another null check.
    const bool charged =
        base != nullptr && (IsDroneTier(item_tag) || IsMineTier(item_tag) || yard != nullptr);
    bool dimmed = false;
    if (charged) {
        const float f = ChargeFraction(*game);
        if (Sprite* bar = game->interface_sprites.slot_progress_bar_sprite) {
            bar->SetColor(0xFFFFFFFFu);
            // The sprite is shared, so colour and region are set before each draw. The height is
            // negative and grows with the charge: 0 when empty, -15 at a quarter, -60 when full.
            bar->SetTextureRegion(0, 60, 69, -60.0f * f);
            bar->RenderTransformed(x, y + 30, 0.0f, 1.0f);
        }
        if (yard != nullptr) {
            dimmed = base->*(yard->order);
        } else {
            // With charged set and no yard, the tag can only be a drone or a mine tier, so two
            // cases are enough.
            dimmed = !(IsDroneTier(item_tag) ? base->drone_launcher.ready : base->mine_launcher.ready);
        }
        if (dimmed && game->fonts.font_small2 != nullptr) {
            game->fonts.font_small2->SetColor(0xFFFFFFFFu);
            Bitmap_Font::PrintFormatted(game->fonts.font_small2, x, y - 14, k_Text_Centre, "%.f%%",
                                        f * 100.0f);
        }
    }
    if (icon != nullptr) {
        // A dimmed icon has a fixed alpha of 100 and doesn't follow the fade of its square.
        icon->SetColor(White(dimmed ? k_Dim_Alpha : alpha));
        icon->RenderTransformed(x, y, 0.0f, 1.0f);
    }
}

void Upgrade_Marker::Close(Game*) {
    CloseSquare(this);
}
