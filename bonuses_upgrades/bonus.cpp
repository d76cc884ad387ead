/*
 * Runs a pickup from the moment it pops up until it is shot or fades away, and holds the table
 * that ties a kind tag to its icon, family and message. Create checks the tag against that table
 * before building the object. Update then drives it through pop, normal and leaving states, told
 * by the appearing and leaving flags. These states share scale, growing and shrinking, so each has
 * to hand them over as the next expects them. Both ways out meet in the dying flag and a short
 * delay, after which hit_points separates a collected bonus from an expired one.
 */
#include "bonuses_upgrades/bonus.h"

#include <algorithm>
#include <array>

#include "core/game.h"
#include "core/level.h"
#include "core/place_point.h"
#include "core/tags.h"
#include "engine_toolkit/animation.h"
#include "engine_toolkit/bitmap_font.h"
#include "engine_toolkit/sprite.h"
#include "weapons_effects/floating_text.h"
#include "weapons_effects/particle_effects.h"
#include "weapons_effects/rings.h"

namespace {

constexpr float k_Pop_Peak = 1.2f, k_Pop_Rate = 1.0f;
// A pulse takes 0.1 / 0.2 = 0.5 s up and as long down, so it is over well before the next one,
// which starts 3 s after it did.
constexpr float k_Pulse_Peak = 1.1f, k_Pulse_Rate = 0.2f;
// Fading is in alpha units per second, shrinking in scale per second. From scale 1.0 the shrink
// reaches 0.5 after 0.25 s, when alpha is still about 155, so it is the scale and not the fade
// that ends a leaving bonus.
constexpr float k_Fade_Rate = 400.0f, k_Shrink_Rate = 2.0f, k_Gone_Scale = 0.5f;
constexpr float k_Glow_Scale = 0.4f, k_Unlock_Glow_Scale = 0.6f;
constexpr uint32_t k_Unlock_Glow_Colour = 0x9BFF9B;
constexpr float k_Hint_Scale = 0.7f;
// 64 frames at 12 per second make one loop of the glow last about 5.3 s.
constexpr int k_Glow_Frames = 64;
constexpr float k_Glow_Fps = 12.0f, k_Glow_Frame_Size = 256.0f;

constexpr const char* k_Unlock_Icon = "bonus_upgrade_item_unlock_sprite";
constexpr const char* k_Unlock_Message = "New upgrAde unlocked!";

// The array size must equal the number of rows: a larger one would still compile and leave entries
// with a null tag, which FindKind would then compare with a string. Tags must be unique, since the
// search stops at the first match. The unlock rows share one icon and one message and differ only
// in their tag.
constexpr std::array<Bonus_Kind, 45> k_Kinds = {{
    {k_Tag_Bonus_ROF, "bonus_rof_sprite", Bonus_Family::Timed, "RAte of Fire"},
    {k_Tag_Bonus_DF, "bonus_df_sprite", Bonus_Family::Timed, "Double Fire"},
    {k_Tag_Bonus_Shield, "bonus_shield_sprite", Bonus_Family::Timed, "BAse Shield"},
    {k_Tag_Bonus_Reflect_Shield, "bonus_reflect_shield_sprite", Bonus_Family::Timed, "BAse Reflect Shield!"},
    {k_Tag_Bonus_Plasma, "bonus_plasma_sprite", Bonus_Family::Timed, "Plasma WeApon"},
    {k_Tag_Bonus_Missile, "bonus_missile_sprite", Bonus_Family::Timed, "Missile WeApon"},
    {k_Tag_Bonus_Beam, "bonus_beam_sprite", Bonus_Family::Timed, "BeAm LAser!"},
    {k_Tag_Bonus_Superweapon, "bonus_superweapon_sprite", Bonus_Family::Timed, "Super weApon!"},
    {k_Tag_Bonus_Gauss_Gun, "bonus_gauss_gun_sprite", Bonus_Family::Timed, "Hyperspeed CAnnon!"},
    {k_Tag_Bonus_Hack_Device, "bonus_hacking_device_sprite", Bonus_Family::Timed, "HAcking Device GAined!"},
    {k_Tag_Bonus_Asteroid, "bonus_asteroid_sprite", Bonus_Family::Unit, "ExtrA Asteroid"},
    {k_Tag_Bonus_Mine, "bonus_mine_sprite", Bonus_Family::Unit, "Mine GAined"},
    {k_Tag_Bonus_Extra_Turret, "bonus_extra_turret_sprite", Bonus_Family::Unit, "ExtrA Turret!"},
    {k_Tag_Bonus_Wall, "bonus_wall_sprite", Bonus_Family::Unit, "WAll GAined"},
    {k_Tag_Bonus_Destroyer, "bonus_destroyer_sprite", Bonus_Family::Unit, "Destroyer ship"},
    {k_Tag_Bonus_Cruiser, "bonus_cruiser_sprite", Bonus_Family::Unit, "Cruiser ship"},
    {k_Tag_Bonus_Battleship, "bonus_battleship_sprite", Bonus_Family::Unit, "BAttleship!"},
    {k_Tag_Bonus_Repair, "bonus_repair_sprite", Bonus_Family::Immediate, "Full RepAir"},
    {k_Tag_Bonus_Unit_Repair, "bonus_unit_repair_sprite", Bonus_Family::Immediate, "Random RepAir"},
    {k_Tag_Bonus_Battery, "bonus_battery_sprite", Bonus_Family::Immediate, "Energy Full"},
    {k_Tag_Bonus_Emp_Strike, "bonus_emp_strike_sprite", Bonus_Family::Immediate, "EMP Strike!"},
    {k_Tag_Bonus_Superbomb, "bonus_superbomb_sprite", Bonus_Family::Immediate, "Super bomb!"},
    {k_Tag_Bonus_Magnet_Mine, "bonus_magnet_mine_sprite", Bonus_Family::Immediate, "MAgnetic Mine"},
    {k_Tag_Bonus_Mine_Field, "bonus_mine_field_sprite", Bonus_Family::Immediate, "Mine Field"},
    {k_Tag_Bonus_10_Upgrade_Points, "bonus_10_upgrade_points_sprite", Bonus_Family::Immediate,
     "+10 upgrAde points"},
    {k_Tag_Bonus_50_Upgrade_Points, "bonus_50_upgrade_points_sprite", Bonus_Family::Immediate,
     "+50 upgrAde points"},
    {k_Tag_Bonus_100_Upgrade_Points, "bonus_100_upgrade_points_sprite", Bonus_Family::Immediate,
     "+100 upgrAde points"},
    {k_Tag_Bonus_Unknown, "bonus_unknown_sprite", Bonus_Family::Random, "RAndom Bonus!"},
    {k_Tag_Bonus_HP_Upgrade_Unlock, k_Unlock_Icon, Bonus_Family::Unlock, k_Unlock_Message},
    {k_Tag_Bonus_HP_Upgrade_2_Unlock, k_Unlock_Icon, Bonus_Family::Unlock, k_Unlock_Message},
    {k_Tag_Bonus_HP_Upgrade_3_Unlock, k_Unlock_Icon, Bonus_Family::Unlock, k_Unlock_Message},
    {k_Tag_Bonus_Base_Drones_Upgrade_Unlock, k_Unlock_Icon, Bonus_Family::Unlock, k_Unlock_Message},
    {k_Tag_Bonus_Base_Drones_2_Upgrade_Unlock, k_Unlock_Icon, Bonus_Family::Unlock, k_Unlock_Message},
    {k_Tag_Bonus_Turret_Agility_Upgrade_Unlock, k_Unlock_Icon, Bonus_Family::Unlock, k_Unlock_Message},
    {k_Tag_Bonus_Laser_Turret_Upgrade_Unlock, k_Unlock_Icon, Bonus_Family::Unlock, k_Unlock_Message},
    {k_Tag_Bonus_Beam_Turret_Upgrade_Unlock, k_Unlock_Icon, Bonus_Family::Unlock, k_Unlock_Message},
    {k_Tag_Bonus_Missile_Turret_Upgrade_Unlock, k_Unlock_Icon, Bonus_Family::Unlock, k_Unlock_Message},
    {k_Tag_Bonus_Plasma_Turret_Upgrade_Unlock, k_Unlock_Icon, Bonus_Family::Unlock, k_Unlock_Message},
    {k_Tag_Bonus_Gauss_Turret_Upgrade_Unlock, k_Unlock_Icon, Bonus_Family::Unlock, k_Unlock_Message},
    {k_Tag_Base_Magnet_Mines_Upgrade_Unlock, k_Unlock_Icon, Bonus_Family::Unlock, k_Unlock_Message},
    {k_Tag_Base_Magnet_Mines_2_Upgrade_Unlock, k_Unlock_Icon, Bonus_Family::Unlock, k_Unlock_Message},
    {k_Tag_Destroyer_Shipyard_Upgrade_Unlock, k_Unlock_Icon, Bonus_Family::Unlock, k_Unlock_Message},
    {k_Tag_Cruiser_Shipyard_Upgrade_Unlock, k_Unlock_Icon, Bonus_Family::Unlock, k_Unlock_Message},
    {k_Tag_Battleship_Shipyard_Upgrade_Unlock, k_Unlock_Icon, Bonus_Family::Unlock, k_Unlock_Message},
    {k_Tag_Base_Jammer_Beam_Upgrade_Unlock, k_Unlock_Icon, Bonus_Family::Unlock, k_Unlock_Message},
}};

// The point kinds share the Immediate family with repairs and bombs, so the family cannot pick
// them out and the tags are compared instead.
bool IsPointsKind(const std::string& kind) {
    return kind == k_Tag_Bonus_10_Upgrade_Points || kind == k_Tag_Bonus_50_Upgrade_Points ||
           kind == k_Tag_Bonus_100_Upgrade_Points;
}

// The pop and every pulse send a cyan ring out over the field.
void AddPulseRing(float x, float y, Game* game) {
    game->AddElement(std::make_unique<Pulse_Effect>(x, y, 0, 255, 255, k_Tag_Click_Effect, game));
}

void AddPickUpMessage(float x, float y, const char* message, Game* game) {
    game->AddElement(std::make_unique<Float_Message>(x, y, "font_normal", message, k_Tag_Score_Text, game));
}

// The flash lives in the level's world, while the ring and the message are elements of the game
// itself, so without a level there is nowhere to put it and it is left out.
void AddPickUpFlash(float x, float y, Game* game) {
    if (game->level != nullptr) {
        game->level->AddObject(std::make_unique<Bonus_Flash>(x, y, true, game));
    }
}

}  // namespace

// The result points into a constant table that lasts as long as the program, so a bonus can keep
// it without owning it.
const Bonus_Kind* Bonus::FindKind(const std::string& kind) {
    for (const Bonus_Kind& entry : k_Kinds) {
        if (kind == entry.tag) {
            return &entry;
        }
    }
    return nullptr;
}

std::unique_ptr<Bonus> Bonus::Create(float x, float y, const std::string& kind, Game* game, Engine* engine) {
    // Tested before building because the constructor itself accepts an unknown kind. Callers have
    // to be ready for null.
    if (FindKind(kind) == nullptr) {
        // The text comes from a data file: logged through "%s", cut to a line's worth.
        engine->System_Log("Bonus: unknown kind '%s'; no bonus is placed.", kind.substr(0, 60).c_str());
        return nullptr;
    }
    return std::make_unique<Bonus>(x, y, kind, game, engine);
}

// The lookup uses the parameter and not the member kind: kind_entry is declared first, so it is
// initialised while the member string does not exist yet.
Bonus::Bonus(float bonus_x, float bonus_y, const std::string& bonus_kind, Game* game, Engine* engine)
    : World_Object(Object_Kind::Bonus, k_Tag_Bonus, k_World_Layer_Middle_Front),
      kind_entry(FindKind(bonus_kind)),
      kind(bonus_kind) {
    (void)engine;
    x = bonus_x;
    y = bonus_y;
    hit_points = max_hit_points = game->stats.bonus_hp;
    alpha = 255;
    death_delay = k_Death_Delay;
    // Holds Update back from UpdateNormal until the pop is over, so neither the lifetime nor the
    // pulse countdown runs during it.
    appearing = true;
    lifetime = game->stats.bonus_lifetime;
    const Level* level = game->level.get();
    // Without a level the id is 0, which matches none of the levels 1, 2 and 3 that show a hint.
    const int level_id = level != nullptr ? level->id : 0;
    level_1_hint = level_id == 1;
    points_hint = IsPointsKind(kind) && level_id == 2;
    // Has to come after the defaults above, because it replaces the lifetime from the stats with a
    // fixed 30 s. The changed tag is also what Render reads to choose the colour and size of the
    // glow.
    if (kind_entry != nullptr && kind_entry->family == Bonus_Family::Unlock) {
        lifetime = k_Unlock_Lifetime;
        tag = k_Tag_Unlock_Bonus;
        unlock_hint = level_id == 3;
    }
    if (level != nullptr) {
        sprites[0] = kind_entry != nullptr ? level->level_sprites.GetSprite(kind_entry->icon) : nullptr;
        const HTEXTURE shine = level->level_sprites.GetTexture("bonus_shine_ani_texture");
        glow = std::make_unique<Animation>(Sprite_Texture::Picture(shine), k_Glow_Frames, k_Glow_Fps, 0.0f,
                                           0.0f, k_Glow_Frame_Size, k_Glow_Frame_Size);
        glow->SetBlendMode(0);
        // With the hot spot at 128, the middle of a 256 frame, the glow stays centred on the icon
        // at either glow scale.
        glow->SetHotSpot(k_Glow_Frame_Size / 2, k_Glow_Frame_Size / 2);
        glow->SetMode(k_Animation_Loop);
        glow->Play();
    }
}

Bonus::~Bonus() = default;

// Returns false when the bonus is finished. The state steps are separate tests rather than a
// chain, so a bonus whose lifetime ends in UpdateNormal starts to shrink in the same frame, while
// one that finishes its pop enters the normal state in the next.
bool Bonus::Update(const Frame& frame) {
    const float dt = frame.dt;
    if (!appearing && !leaving) {
        UpdateNormal(frame);
    }
    if (leaving) {
        UpdateLeaving(dt);
    }
    if (appearing) {
        UpdatePop(frame);
    }
    // Tested in whatever state the bonus is, so one shot while popping up or fading out is still
    // collected. The clamp to exactly 0 matters, because the timeout test below treats a nonzero
    // value as not shot.
    if (hit_points <= 0) {
        hit_points = 0;
        dying = true;
    }
    const Level* level = frame.game->level.get();
    const bool level_over = level != nullptr && (level->won || level->failed);
    // Once the level is decided a shot bonus stays where it is: nothing is collected any more.
    if (level_over || !dying) {
        return true;
    }
    // Shot and expired bonuses both wait here. With frames of 0.016 s, the delay of 0.1 s is used
    // up in the seventh frame.
    death_delay -= dt;
    if (death_delay > 0) {
        return true;
    }
    dying = false;
    if (hit_points != 0) {
        return false;  // ran out of time
    }
    PickUp(frame);
    return false;
}

void Bonus::UpdateNormal(const Frame& frame) {
    const float dt = frame.dt;
    // The box follows the pulsing scale, but only in the normal state; a leaving bonus keeps the
    // box of its last normal frame.
    if (sprites[0] != nullptr) {
        sprites[0]->GetTransformedBounds(x, y, angle, scale, scale, &bounding_box);
    }
    if (glow != nullptr) {
        glow->Update(dt);
    }
    pulse_countdown -= dt;
    if (pulse_countdown <= 0) {
        pulse_countdown = k_Pulse_Period;
        growing = true;
        Pulse(frame.game);
    }
    // Growing is tested before shrinking, so the frame that passes the peak already takes its
    // first step down. The clamp at 1.0 below stops small overshoots from adding up over many
    // pulses.
    if (growing) {
        scale += k_Pulse_Rate * dt;
        if (scale > k_Pulse_Peak) {
            growing = false;
            shrinking = true;
        }
    }
    if (shrinking) {
        scale -= k_Pulse_Rate * dt;
        if (scale < 1.0f) {
            scale = 1.0f;
            shrinking = false;
        }
    }
    lifetime -= dt;
    if (lifetime <= 0) {
        // Shrinking must be set along with leaving: UpdateLeaving marks the bonus as dying only
        // inside its shrinking branch, so without the flag it would turn transparent and never
        // end.
        leaving = true;
        shrinking = true;
        // A bonus with no hit points left is merely waiting out its death delay and will be
        // collected, so it must not sound lost.
        if (hit_points > 0) {
            frame.game->audio.Play(frame.engine, frame.game->sounds.bonus_lost);
        }
    }
}

void Bonus::UpdateLeaving(float dt) {
    // Kept at 0 or above because Render casts alpha to an unsigned integer, and the result of that
    // cast is undefined for values of -1 and below.
    alpha = std::max(0.0f, alpha - k_Fade_Rate * dt);
    if (shrinking) {
        scale -= k_Shrink_Rate * dt;
        if (scale < k_Gone_Scale) {
            dying = true;
        }
    }
}

void Bonus::UpdatePop(const Frame& frame) {
    const float dt = frame.dt;
    if (growing) {
        scale += k_Pop_Rate * dt;
        if (scale > k_Pop_Peak) {
            growing = false;
            shrinking = true;
            // The ring goes out once, at the peak, as growing has just been cleared.
            Pulse(frame.game);
        }
    }
    if (shrinking) {
        scale -= k_Pop_Rate * dt;
        if (scale < 1.0f) {
            scale = 1.0f;
            shrinking = false;
            // Leaves growing and shrinking both false, which is the resting state UpdateNormal
            // starts from.
            appearing = false;
        }
    }
}

void Bonus::Render(const Frame& frame) {
    // Alpha goes into the top byte, above the colour: 255 gives 0xFF000000, and 155 gives
    // 0x9B000000.
    const uint32_t alpha_byte = static_cast<uint32_t>(alpha) << 24;
    if (Sprite* icon = sprites[0]) {
        icon->SetColor(alpha_byte | 0xFFFFFF);
        icon->RenderTransformed(x, y, 0.0f, scale, scale);
    }
    if (glow != nullptr) {
        const bool unlock = tag == k_Tag_Unlock_Bonus;
        glow->SetColor(alpha_byte | (unlock ? k_Unlock_Glow_Colour : 0xFFFFFF));
        const float glow_scale = unlock ? k_Unlock_Glow_Scale : k_Glow_Scale;
        glow->RenderTransformed(x, y, 0.0f, glow_scale, glow_scale);
    }
    Game* game = frame.game;
    Bitmap_Font* font = game->fonts.font_normal;
    if (!game->level_running || font == nullptr) {
        return;
    }
    // The hints teach the game, so they show in every language; queued, so that the units' cells
    // bars never cover them.
    auto hint = [&](bool shown, float above, const char* text) {
        if (shown) {
            game->world_hints.Add(font, text, x, y - above, k_Hint_Scale, 0xFFFFFFFF);
        }
    };
    // At most one of these shows, since each flag needs a different level id.
    hint(level_1_hint, 60.0f, "shoot to pickup bonus\n");
    hint(unlock_hint, 70.0f, "unlock new upgrAde!\n");
    hint(points_hint, 65.0f, "collect upgrAde points!\n");
}

void Bonus::Pulse(Game* game) {
    AddPulseRing(x, y, game);
}

// Reached only through the death delay with hit_points at 0, so an expired bonus gives no message,
// flash or effect. The message appears only with the English setting on, unlike the hints.
void Bonus::PickUp(const Frame& frame) {
    Game* game = frame.game;
    if (game->settings.english_flag && kind_entry != nullptr) {
        AddPickUpMessage(x, y, kind_entry->message, game);
    }
    ReleasePlacePoint(this);
    AddPickUpFlash(x, y, game);
    TakeEffect(frame);
}
