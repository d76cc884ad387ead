/*
 * Shows the running timed bonuses as a column of icons with countdowns, and switches their effects
 * on the player's turrets and bases on and off. AddBonus renews the indicator of a kind or appends
 * a new one. An indicator applies its effect when its fade-in completes, counts down, then closes,
 * which reverts the effect at once and leaves only the fade-out to play. The effects share flags
 * and guns on the same turrets, so a starting kind first ends the kinds it conflicts with. The bar
 * owns the indicators and erases one when its Update returns false.
 */
#include "bonuses_upgrades/bonus_bar.h"

#include <cmath>
#include <cstdint>
#include <functional>

#include "core/game.h"
#include "core/level.h"
#include "core/tags.h"
#include "engine_toolkit/bitmap_font.h"
#include "engine_toolkit/sprite.h"
#include "player/player_base.h"
#include "player/player_turret.h"
#include "player/shields.h"
#include "weapons_effects/rings.h"
#include "weapons_effects/turret_weapon.h"

namespace {

// Alpha units per second: fading in from 0 to 255 takes about 0.51 s, fading out about 0.26 s.
constexpr float k_Indicator_Fade_In = 500.0f;
constexpr float k_Indicator_Fade_Out = 1000.0f;
constexpr float k_Full = 255.0f;

// The duration is a pointer to a member, so the row names a field of the stats and the value is
// read from the game's own table when an indicator is built.
struct Timed_Kind {
    const char* tag;
    const char* icon;
    float Stats_Table::*duration;  // null: no time limit
};

const Timed_Kind k_Timed_Kinds[] = {
    {k_Tag_Bonus_ROF, "bonus_rof_sprite", &Stats_Table::rof_bonus_time},
    {k_Tag_Bonus_DF, "bonus_df_sprite", &Stats_Table::double_fire_bonus_time},
    {k_Tag_Bonus_Shield, "bonus_shield_sprite", &Stats_Table::shield_bonus_time},
    {k_Tag_Bonus_Reflect_Shield, "bonus_reflect_shield_sprite", &Stats_Table::shield_bonus_time},
    {k_Tag_Bonus_Plasma, "bonus_plasma_sprite", &Stats_Table::weapon_bonus_time},
    {k_Tag_Bonus_Missile, "bonus_missile_sprite", &Stats_Table::weapon_bonus_time},
    {k_Tag_Bonus_Beam, "bonus_beam_sprite", &Stats_Table::weapon_bonus_time},
    {k_Tag_Bonus_Superweapon, "bonus_superweapon_sprite", &Stats_Table::weapon_bonus_time},
    {k_Tag_Bonus_Gauss_Gun, "bonus_gauss_gun_sprite", &Stats_Table::gauss_bonus_time},
    {k_Tag_Bonus_Hack_Device, "bonus_hacking_device_sprite", nullptr},
};

const Timed_Kind* FindTimedKind(const std::string& kind) {
    for (const Timed_Kind& entry : k_Timed_Kinds) {
        if (kind == entry.tag) return &entry;
    }
    return nullptr;
}

// What a starting kind ends before it takes effect, in this order.
std::vector<const char*> ExpiredBy(const std::string& kind) {
    // The superweapon turns on both flags that these two kinds control. Ending them first lets
    // their revert clear the flags before the superweapon sets them again.
    if (kind == k_Tag_Bonus_Superweapon) return {k_Tag_Bonus_ROF, k_Tag_Bonus_DF};
    // Plasma and missile replace one another and the other special guns, but leave rate of fire,
    // double fire and the superweapon running; beam and gauss end those as well.
    if (kind == k_Tag_Bonus_Plasma) return {k_Tag_Bonus_Missile, k_Tag_Bonus_Gauss_Gun, k_Tag_Bonus_Beam};
    if (kind == k_Tag_Bonus_Missile) return {k_Tag_Bonus_Plasma, k_Tag_Bonus_Gauss_Gun, k_Tag_Bonus_Beam};
    if (kind == k_Tag_Bonus_Beam) {
        return {k_Tag_Bonus_Plasma, k_Tag_Bonus_Missile, k_Tag_Bonus_Gauss_Gun,
                k_Tag_Bonus_ROF,    k_Tag_Bonus_DF,      k_Tag_Bonus_Superweapon};
    }
    if (kind == k_Tag_Bonus_Gauss_Gun) {
        return {k_Tag_Bonus_Plasma, k_Tag_Bonus_Missile, k_Tag_Bonus_Beam,
                k_Tag_Bonus_ROF,    k_Tag_Bonus_DF,      k_Tag_Bonus_Superweapon};
    }
    // The two shield kinds share the one shield flag of the base, so only one of them may run.
    if (kind == k_Tag_Bonus_Shield) return {k_Tag_Bonus_Reflect_Shield};
    if (kind == k_Tag_Bonus_Reflect_Shield) return {k_Tag_Bonus_Shield};
    return {};
}

// Names the kinds that replace the guns themselves, which RevertEffect undoes by fitting the laser
// instead of clearing a flag.
bool IsWeaponKind(const std::string& kind) {
    return kind == k_Tag_Bonus_Plasma || kind == k_Tag_Bonus_Missile || kind == k_Tag_Bonus_Beam ||
           kind == k_Tag_Bonus_Gauss_Gun;
}

// The tag each class the timed bonuses reach goes by.
template <class T>
constexpr const char* k_Class_Tag = nullptr;
// A class needs its own tag here before ForEachLive can be used with it; the general value is null
// and cannot be compared with an object's tag.
template <>
constexpr const char* k_Class_Tag<Player_Turret> = k_Tag_Player_Turret;
template <>
constexpr const char* k_Class_Tag<Player_Base> = k_Tag_Player_Base;

// Live objects of the class under its tag, in list order.
template <class T>
void ForEachLive(Game* game, const std::function<void(T&)>& act) {
    // The callback must not add or remove world objects, since the loop is walking that very list.
    if (game->level == nullptr) return;
    for (const std::unique_ptr<World_Object>& object : game->level->world) {
        if (object->tag != k_Class_Tag<T> || object->IsDead()) continue;
        if (T* unit = dynamic_cast<T*>(object.get())) act(*unit);
    }
}

// Both guns fire together: the second takes the first one's place in the firing cycle.
void SyncSecondGun(Player_Turret& turret) {
    // A turret may lack either gun, and then there is nothing to match up.
    if (turret.weapon_1 == nullptr || turret.weapon_2 == nullptr) return;
    turret.weapon_2->shots_fired = turret.weapon_1->shots_fired;
    turret.weapon_2->burst_timer = turret.weapon_1->burst_timer;
    turret.weapon_2->reload_timer = turret.weapon_1->reload_timer;
}

void SetGunSpeeds(Player_Turret& turret, float speed_1, float speed_2) {
    if (turret.weapon_1 != nullptr) turret.weapon_1->speed = speed_1;
    if (turret.weapon_2 != nullptr) turret.weapon_2->speed = speed_2;
}

// The clamp comes before the cast, so an alpha outside 0 to 255 cannot spill over or wrap. For
// example, 127.5 becomes 0x7FFFFFFF.
uint32_t WhiteWithAlpha(float alpha) {
    return (static_cast<uint32_t>(std::fmax(0.0f, std::fmin(alpha, k_Full))) << 24) | 0xFFFFFFu;
}

}  // namespace

// Gives 0 both for a kind outside the table and for one without a time limit, so a caller cannot
// tell them apart by the result.
float Bonus_Indicator::DurationOf(const std::string& kind, const Game& game) {
    const Timed_Kind* entry = FindTimedKind(kind);
    return entry != nullptr && entry->duration != nullptr ? game.stats.*(entry->duration) : 0.0f;
}

Bonus_Indicator::Bonus_Indicator(float x_in, float y_in, const std::string& kind_in, float appear_delay_in,
                                 float close_delay_in, const std::string& tag_in, Game* game, Engine* engine)
    : Window(tag_in, appear_delay_in, close_delay_in, k_Element_Layer_Interface),
      x(x_in),
      y(y_in),
      kind(kind_in.substr(0, 50)) {
    const Timed_Kind* entry = FindTimedKind(kind);
    if (entry != nullptr && game->level != nullptr) {
        icon = game->level->level_sprites.GetSprite(entry->icon);
    }
    // The duration is kept beside the running time so that AddBonus can refill the countdown
    // without another lookup.
    time_left = duration = DurationOf(kind, *game);
    font = game->fonts.font_normal;
    game->AddElement(
        std::make_unique<Click_Effect>(x - 100, y, 255, 255, 255, false, k_Tag_Click_Effect, game, engine));
}

void Bonus_Indicator::Render(const Frame&) {
    const uint32_t color = WhiteWithAlpha(alpha);
    if (icon != nullptr) {
        icon->SetColor(color);
        icon->RenderTransformed(x, y, 0.0f, 1.0f);
    }
    if (font == nullptr) return;
    font->SetColor(color);
    if (kind == k_Tag_Bonus_Hack_Device) {
        Bitmap_Font::PrintFormatted(font, x - 55, y - 17, k_Text_Centre, "inf");
    } else {
        // Prints whole seconds, rounded rather than cut: 4.6 shows as 5 and 0.4 as 0.
        Bitmap_Font::PrintFormatted(font, x - 55, y - 17, k_Text_Centre, "%.f", time_left);
    }
}

// Returns false once the fade-out is complete, which makes the bar erase the indicator. The fades
// come before the pause test, so they go on while the game is paused and only the countdown stands
// still.
bool Bonus_Indicator::Update(const Frame& frame) {
    Game* game = frame.game;
    const float dt = frame.dt;
    if (CountDownDelay(Delay_Phase::Appear, dt) && may_fade_in) {
        alpha += k_Indicator_Fade_In * dt;
        if (alpha >= k_Full) {
            // The effect starts here and not when the bonus is collected, so it lags by the
            // fade-in of about half a second. Clearing may_fade_in keeps it from being applied
            // again in the next frame.
            ApplyEffect(frame.engine, game);
            may_fade_in = false;
            alpha = k_Full;
            appearing = false;
        }
    }
    if (CountDownDelay(Delay_Phase::Close, dt) && may_fade_out) {
        alpha = std::fmax(alpha - k_Indicator_Fade_Out * dt, 0.0f);
        if (alpha <= 0) {
            may_fade_out = false;
            closing = false;
            game->audio.Play(frame.engine, game->sounds.bonus_time_out, &channel);
            return false;
        }
    }
    if (appearing || closing || hidden || hide_request || show_request || game->paused) return true;
    // With the countdown frozen, a weapon still running at the end of the level keeps time left,
    // so closing the bar does not take it away.
    if (game->level != nullptr && (game->level->won || game->level->failed)) return true;
    if (kind != k_Tag_Bonus_Hack_Device) {
        time_left -= dt;
        if (time_left <= 0) {
            // Must be exactly 0 before Close: RevertEffect reads it to tell a weapon that ran out
            // from one cut short.
            time_left = 0;
            Close(game);
        }
    }
    return true;
}

void Bonus_Indicator::ApplyEffect(Engine* engine, Game* game) {
    if (game->level == nullptr) return;
    Bonus_Bar* bar = game->bonus_bar.Get();
    if (bar != nullptr) {
        // Has to run before the new effect. Close reverts an ended kind at once, and doing that
        // afterwards would clear flags the new kind has just set or put the laser back over its
        // gun.
        for (const char* ended : ExpiredBy(kind)) bar->ExpireKind(ended, game, engine);
    }
    if (kind == k_Tag_Bonus_ROF) {
        ForEachLive<Player_Turret>(game, [](Player_Turret& t) { t.rate_of_fire = true; });
    } else if (kind == k_Tag_Bonus_DF) {
        ForEachLive<Player_Turret>(game, [](Player_Turret& t) {
            t.double_fire = true;
            // Without this the second gun would keep its own counters and fire out of step with
            // the first.
            SyncSecondGun(t);
        });
    } else if (kind == k_Tag_Bonus_Superweapon) {
        ForEachLive<Player_Turret>(game, [](Player_Turret& t) {
            t.double_fire = t.rate_of_fire = t.superweapon = true;
            SyncSecondGun(t);
            // Doubles whatever speed the guns have now, so 400 becomes 800. The 0 for a missing
            // gun only avoids reading through null; SetGunSpeeds skips that gun.
            SetGunSpeeds(t, t.weapon_1 ? t.weapon_1->speed * 2 : 0, t.weapon_2 ? t.weapon_2->speed * 2 : 0);
        });
    } else if (kind == k_Tag_Bonus_Plasma) {
        ForEachLive<Player_Turret>(game, [game](Player_Turret& t) { t.SetPlasmaCannon(game); });
    } else if (kind == k_Tag_Bonus_Missile) {
        ForEachLive<Player_Turret>(game, [game](Player_Turret& t) { t.SetMissileLauncher(game); });
    } else if (kind == k_Tag_Bonus_Beam) {
        ForEachLive<Player_Turret>(game, [game](Player_Turret& t) { t.SetBeamLaser(game); });
    } else if (kind == k_Tag_Bonus_Gauss_Gun) {
        ForEachLive<Player_Turret>(game, [game](Player_Turret& t) { t.SetGaussGun(game); });
    } else if (kind == k_Tag_Bonus_Shield || kind == k_Tag_Bonus_Reflect_Shield) {
        const bool reflect = kind == k_Tag_Bonus_Reflect_Shield;
        // The bases are collected first because adding a shield changes the world list, which must
        // not happen while ForEachLive walks it.
        std::vector<Player_Base*> bases;
        ForEachLive<Player_Base>(game, [&bases](Player_Base& b) { bases.push_back(&b); });
        for (Player_Base* base : bases) {
            if (reflect) {
                game->level->AddObject(std::make_unique<Reflect_Shield>(base->x, base->y, game, engine));
            } else {
                game->level->AddObject(std::make_unique<Shield>(base->x, base->y, game, engine));
            }
            base->shield = true;
        }
    } else if (kind == k_Tag_Bonus_Hack_Device) {
        // RevertEffect has no branch for this kind, so closing the indicator does not take the
        // device away from the level.
        game->level->hacking_device = true;
    }
}

// Reverting happens here and not at the end of the fade-out, so the effect is gone while the icon
// is still fading.
void Bonus_Indicator::Close(Game* game) {
    Window::Close(game);
    RevertEffect(game);
}

void Bonus_Indicator::RevertEffect(Game* game) {
    // Every close reverts: the level is never both won and failed.
    if (game->level == nullptr || (game->level->won && game->level->failed)) return;
    if (kind == k_Tag_Bonus_ROF) {
        ForEachLive<Player_Turret>(game, [](Player_Turret& t) { t.rate_of_fire = false; });
    } else if (kind == k_Tag_Bonus_DF) {
        ForEachLive<Player_Turret>(game, [](Player_Turret& t) { t.double_fire = false; });
    } else if (kind == k_Tag_Bonus_Superweapon) {
        ForEachLive<Player_Turret>(game, [](Player_Turret& t) {
            t.double_fire = t.rate_of_fire = t.superweapon = false;
            // Sets the turret's laser shot speed instead of halving the current one, so the result
            // does not depend on what the guns had before.
            SetGunSpeeds(t, t.laser_shot_speed, t.laser_shot_speed);
        });
    } else if (IsWeaponKind(kind)) {
        // Cut short by another weapon or the level's end, the turrets keep what they hold.
        if (time_left == 0) ForEachLive<Player_Turret>(game, [game](Player_Turret& t) { t.SetLaser(game); });
    } else if (kind == k_Tag_Bonus_Shield || kind == k_Tag_Bonus_Reflect_Shield) {
        // Only the flag is cleared here; the shield objects in the world are not touched.
        ForEachLive<Player_Base>(game, [](Player_Base& b) { b.shield = false; });
    }
}

Bonus_Bar::Bonus_Bar(float x_in, float y_in, float appear_delay_in, float close_delay_in,
                     const std::string& tag_in, Game*)
    : Window(tag_in, appear_delay_in, close_delay_in, k_Element_Layer_Interface), x(x_in), y(y_in) {}

Bonus_Bar::~Bonus_Bar() = default;

void Bonus_Bar::AddBonus(const std::string& kind, Game* game, Engine* engine) {
    // The first bonus of an empty column still walks it: a shield kind finds itself and renews the
    // bubbles a former one left.
    if (indicators.empty()) {
        indicators.push_back(std::make_unique<Bonus_Indicator>(x, y, kind, 0, 0, "", game, engine));
    }
    for (const std::unique_ptr<Bonus_Indicator>& indicator : indicators) {
        if (indicator->kind == kind) {
            const char* bubble_tag = kind == k_Tag_Bonus_Shield           ? k_Tag_Shield
                                     : kind == k_Tag_Bonus_Reflect_Shield ? k_Tag_Reflect_Shield
                                                                          : nullptr;
            if (bubble_tag != nullptr && game->level != nullptr) {
                for (const std::unique_ptr<World_Object>& object : game->level->world) {
                    if (object->tag != bubble_tag) continue;
                    if (auto* bubble = dynamic_cast<Shield_Bubble*>(object.get())) {
                        // A bubble has a life of its own beside the indicator's countdown, so both
                        // are refilled together to keep them in step.
                        bubble->life = game->stats.shield_bonus_time;
                    }
                }
            }
            indicator->time_left = indicator->duration;
            return;
        }
        // The superweapon already includes both effects. A separate indicator would clear their
        // flags when it ran out, even with the superweapon still going.
        if (indicator->kind == k_Tag_Bonus_Superweapon &&
            (kind == k_Tag_Bonus_ROF || kind == k_Tag_Bonus_DF)) {
            return;
        }
    }
    indicators.push_back(std::make_unique<Bonus_Indicator>(x, y, kind, 0, 0, "", game, engine));
}

// Closes without erasing: this is called from an indicator's Update while the bar walks the
// column, and erasing here would shift the elements under that walk.
void Bonus_Bar::ExpireKind(const std::string& kind, Game* game, Engine*) {
    for (const std::unique_ptr<Bonus_Indicator>& indicator : indicators) {
        if (indicator->kind == kind) indicator->Close(game);
    }
}

void Bonus_Bar::Close(Game* game) {
    appearing = false;
    closing = true;
    highlight = 0;
    close_countdown = close_delay;
    // The effects end right away, even though the bar itself still waits out its close delay.
    for (const std::unique_ptr<Bonus_Indicator>& indicator : indicators) indicator->Close(game);
}

void Bonus_Bar::Render(const Frame& frame) {
    if (appearing || closing || hidden || hide_request || show_request) return;
    float slot_y = y;
    for (const std::unique_ptr<Bonus_Indicator>& indicator : indicators) {
        // Positions are handed out anew in each draw. A fading indicator keeps its slot until it
        // is erased, and then those below move up by one.
        indicator->x = x;
        indicator->y = slot_y;
        indicator->Render(frame);
        slot_y += k_Slot_Height;
    }
}

bool Bonus_Bar::Update(const Frame& frame) {
    const float dt = frame.dt;
    if (CountDownDelay(Delay_Phase::Appear, dt)) appearing = false;
    if (CountDownDelay(Delay_Phase::Close, dt)) {
        // The level is over: the indicators go at once, without their fade or sound.
        indicators.clear();
        closing = false;
        return false;
    }
    // While the bar is closing or hidden the indicators are not updated, so their countdowns stand
    // still.
    if (appearing || closing || hidden || hide_request || show_request) return true;
    // Index walk: an indicator that starts may close others, never add or remove any.
    for (size_t i = 0; i < indicators.size();) {
        if (indicators[i]->Update(frame)) {
            ++i;
        } else {
            // The index stays put after erasing, because the next indicator has moved into this
            // place and would otherwise miss its update.
            indicators.erase(indicators.begin() + static_cast<long>(i));
        }
    }
    return true;
}
