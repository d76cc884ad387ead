/*
 * Runs a player turret that turns toward the mouse and fires while the left button is held. Update
 * counts down a disabling, handles clicks, advances the weapons and then calls AimAndFire. Fire
 * places the muzzles and raises the triggers, which the weapons get to see in their next update.
 * The setters replace both weapons through SwitchWeapons and keep at most one special weapon flag
 * set; RenderGuns picks the pictures from the same flags and double_fire.
 */
#include "player/player_turret.h"

#include <algorithm>
#include <cmath>

#include "core/game.h"
#include "core/level.h"
#include "core/tags.h"
#include "engine_toolkit/sprite.h"
#include "player/cells_bar.h"
#include "weapons_effects/particle_effects.h"
#include "weapons_effects/turret_weapon.h"

namespace {

constexpr float k_Pi = 3.14159265f;
constexpr float k_Death_Delay = 5.0f;
constexpr float k_Mouse_Box_Scale = 0.8f;
constexpr float k_Agile_Turn_Time = 0.1f;
constexpr float k_Normal_Reload = 0.1f;
constexpr float k_Smoke_Life = 5.0f;
constexpr float k_Missile_Side = 13.0f;
constexpr float k_Barrel_Side = 5.0f;
constexpr float k_Arm_Length = 100.0f;
constexpr float k_Arm_Angle = 1.57f;
constexpr float k_Hint_Scale = 0.7f;
constexpr uint32_t k_White = 0xFFFFFFFFu;
constexpr uint32_t k_Disabled_Grey = 0xFF969696u;
constexpr int k_Heal_Hint_Level = 1;

void Draw(Sprite* sprite, float x, float y, float angle, uint32_t color) {
    if (sprite != nullptr) {
        sprite->SetColor(color);
        sprite->RenderTransformed(x, y, angle, 1.0f);
    }
}

}  // namespace

Player_Turret::Player_Turret(float at_x, float at_y, Game* game, Engine* engine)
    : World_Object(Object_Kind::Player_Unit, k_Tag_Player_Turret, k_World_Layer_Middle_Back), arms(engine) {
    x = at_x;
    y = at_y;
    hit_points = 10;
    max_hit_points = 10;
    upgrade_slots = 1;
    alpha = 0;
    death_delay = k_Death_Delay;
    sprites[0] = LevelSprite(game, "player_turret_sprite");
    double_sprite_ = LevelSprite(game, "player_turret_double_sprite");
    beam_sprite_ = LevelSprite(game, "player_turret_beam_sprite");
    missile_sprite_ = LevelSprite(game, "player_turret_missile_sprite");
    gauss_sprite_ = LevelSprite(game, "player_turret_gauss_sprite");
    plasma_sprite_ = LevelSprite(game, "player_turret_plasma_sprite");
    double_plasma_sprite_ = LevelSprite(game, "player_turret_double_plasma_sprite");
    platform_sprite_ = LevelSprite(game, "player_turret_platform_sprite");
    platform2_sprite_ = LevelSprite(game, "player_turret_platform2_sprite");
    arm_sprite_ = LevelSprite(game, "beam_red_sprite");
    glow_sprite_ = LevelSprite(game, "player_turret_platform_mouseover_sprite");
    heal_hint = game->level && game->level->id == k_Heal_Hint_Level;
    // Both weapons exist from the start although the second is updated just with double_fire, so
    // the code below can use either without a null test.
    weapon_1 = std::make_unique<Turret_Weapon>("<Player_Laser>", this, game);
    weapon_2 = std::make_unique<Turret_Weapon>("<Player_Laser>", this, game);
    // SwitchWeapons puts this speed back when it ends a superweapon, so it has to be noted while
    // the weapon is still a plain laser.
    laser_shot_speed = weapon_1->speed;
    cells_bar = static_cast<Cells_Bar*>(
        game->AddElement(std::make_unique<Cells_Bar>(0.0f, 0.0f, k_Tag_Game, engine, game, this)));
}

Player_Turret::~Player_Turret() = default;

void Player_Turret::RemoveUpgrade(const std::string& item_tag, Engine*, Game*) {
    RemoveInstalledUpgrade(&upgrades, item_tag);
}

bool Player_Turret::Update(const Frame& frame) {
    Game* game = frame.game;
    Engine* engine = frame.engine;
    const bool running = game->level && !game->level->won && !game->level->failed && !game->paused;
    // A dying turret is no longer drawn, so it neither aims nor fires.
    if (!dying) {
        SetMouseBox(this, k_Mouse_Box_Scale);
        if (running) {
            if (disabled) {
                // The countdown stands still while the game is paused or the level is over, so a
                // disabling is not waited out there.
                disabled_countdown -= frame.dt;
                if (disabled_countdown <= 0) {
                    disabled = false;
                    disabled_countdown = 0;
                }
            } else {
                if (IsMouseOver(engine)) {
                    ControlPanelClick(this, upgrades.size(), k_Tag_Turret_Control_Panel, frame);
                    RepairClick(this, frame);
                }
                weapon_1->Update(frame.dt, engine, game);
            }
        }
        // This tests disabled again: in the frame in which the countdown ends, the turret already
        // aims and may fire.
        if (running && !disabled) {
            const float reload = rate_of_fire ? game->stats.player_turret_reload : k_Normal_Reload;
            // The reload time is written in each frame, so a new bonus or a newly made weapon
            // picks it up here. The first weapon has already been updated in this frame and works
            // with it from the next one; the second gets it before its update.
            weapon_1->reload_time = reload;
            if (double_fire) {
                weapon_2->reload_time = reload;
                weapon_2->Update(frame.dt, engine, game);
            }
            AimAndFire(frame);
        }
    }
    if (hit_points <= 0 && !dying) {
        hit_points = 0;
        dying = true;
        // The preset's own particle size and life.
        ExplodeSmallUnit(this, 0.0f, 0.0f, frame);
        // Returning here leaves StillDying out of the frame of death, so the delay starts to run
        // in the next one.
        return true;
    }
    return !dying || StillDying(this, frame.dt);
}

void Player_Turret::AimAndFire(const Frame& frame) {
    Game* game = frame.game;
    Engine* engine = frame.engine;
    // With the pointer on any of these the turret keeps its angle, holds its fire and leaves the
    // hold-off as it is.
    if (game->pointer_over_element || game->pointer_over_own_unit || game->pointer_over_hackable_turret) {
        return;
    }
    float mouse_x = 0, mouse_y = 0;
    engine->Input_GetMousePos(&mouse_x, &mouse_y);
    // The gun's zero angle lies a quarter turn behind the direction given by AngleTo; Fire relies
    // on the same offset when it places the muzzles.
    target_angle = AngleTo(x, y, mouse_x, mouse_y) - k_Pi / 2.0f;
    const float turn_time = agility ? k_Agile_Turn_Time : game->stats.player_turret_turn_time;
    angle = TurnToward(frame.dt, turn_time, angle, target_angle);
    // Every turret lowers the hold-off, so with more turrets it runs out sooner.
    if (game->fire_hold_off > 0) {
        game->fire_hold_off = std::max(game->fire_hold_off - frame.dt, 0.0f);
    }
    // The button's state is read in each frame, so holding it down keeps calling Fire, and the
    // weapon's ready flag sets the pace.
    if (game->fire_hold_off <= 0 && !game->placement_mode && engine->Input_GetKeyState(KEY_LBUTTON)) {
        Fire(frame.dt, engine, game);
    }
}

void Player_Turret::Fire(float, Engine*, Game*) {
    const float cos_a = std::cos(angle);
    const float sin_a = std::sin(angle);
    auto place = [&](Turret_Weapon* weapon, float side) {
        // Side runs along (cos, sin) and ahead along (-sin, cos). At angle 0 a side of 5 puts the
        // muzzle 5 to the +x side and k_Muzzle_Ahead along +y; at -1.57 ahead points along +x.
        weapon->muzzle_x = x + side * cos_a - k_Muzzle_Ahead * sin_a;
        weapon->muzzle_y = y + side * sin_a + k_Muzzle_Ahead * cos_a;
        // The muzzle follows the gun even when the weapon is not ready; just the trigger has to
        // wait.
        if (weapon->ready) {
            weapon->trigger = true;
        }
    };
    if (!double_fire) {
        place(weapon_1.get(), 0.0f);
        return;
    }
    // The offset counts from the middle to each side, so missiles start 26 pixels apart and other
    // shots 10.
    const float side = missile_launcher ? k_Missile_Side : k_Barrel_Side;
    place(weapon_1.get(), -side);
    place(weapon_2.get(), side);
}

// Replaces both weapons with new ones of the key, which also drops their timers and speeds. The
// rule then decides whether the bonuses are carried over to them or ended.
void Player_Turret::SwitchWeapons(const char* key, Speed_Rule rule, Game* game) {
    weapon_1 = std::make_unique<Turret_Weapon>(key, this, game);
    weapon_2 = std::make_unique<Turret_Weapon>(key, this, game);
    if (rule == Speed_Rule::End_Superweapon) {
        double_fire = false;
        rate_of_fire = false;
        // Without a superweapon the new weapons keep the speed they were made with.
        if (superweapon) {
            superweapon = false;
            weapon_1->speed = laser_shot_speed;
            weapon_2->speed = laser_shot_speed;
        }
        return;
    }
    if (double_fire) {
        // Both barrels fire together.
        weapon_2->shots_fired = weapon_1->shots_fired;
        weapon_2->burst_timer = weapon_1->burst_timer;
        weapon_2->reload_timer = weapon_1->reload_timer;
    }
    // The doubling falls on newly made weapons, so repeated switching does not pile it up: a
    // weapon made with speed 400 gets 800 each time.
    if (superweapon) {
        weapon_1->speed *= 2.0f;
        weapon_2->speed *= 2.0f;
    }
}

// The plain laser has no flag of its own; it is what remains when the four others are off.
void Player_Turret::SetLaser(Game* game) {
    missile_launcher = plasma_cannon = gauss_gun = beam_laser = false;
    SwitchWeapons("<Player_Laser>", Speed_Rule::Keep_Bonuses, game);
}

void Player_Turret::SetPlasmaCannon(Game* game) {
    missile_launcher = gauss_gun = beam_laser = false;
    plasma_cannon = true;
    SwitchWeapons("<Plasma_Cannon>", Speed_Rule::Keep_Bonuses, game);
}

void Player_Turret::SetMissileLauncher(Game* game) {
    plasma_cannon = gauss_gun = beam_laser = false;
    missile_launcher = true;
    SwitchWeapons("<Missile_Launcher>", Speed_Rule::Keep_Bonuses, game);
}

// Unlike the laser, plasma and missile setters, this one and SetGaussGun end double fire, the
// faster reload and the superweapon.
void Player_Turret::SetBeamLaser(Game* game) {
    missile_launcher = plasma_cannon = gauss_gun = false;
    beam_laser = true;
    SwitchWeapons("<Beam_Laser>", Speed_Rule::End_Superweapon, game);
}

void Player_Turret::SetGaussGun(Game* game) {
    missile_launcher = plasma_cannon = beam_laser = false;
    gauss_gun = true;
    SwitchWeapons("<Gauss_Gun>", Speed_Rule::End_Superweapon, game);
}

void Player_Turret::Disable(Engine*, Game* game) {
    // A turret that is already disabled gets no second smoke trail.
    if (!disabled && game->level) {
        game->level->AddObject(std::make_unique<Smoke_Trail>(this, k_Smoke_Life));
    }
    disabled = true;
    // The time is set anew and not added: with a stat of 4 and 1 s left, another hit makes it 4
    // and not 5.
    disabled_countdown = game->stats.player_turret_emp_time;
}

void Player_Turret::Render(const Frame& frame) {
    if (dying) {
        return;
    }
    Game* game = frame.game;
    RenderArms(frame);
    const uint32_t color = disabled ? k_Disabled_Grey : k_White;
    // The superweapon's platform replaces the plain one and goes without the upgrade glow.
    if (superweapon) {
        Draw(platform2_sprite_, x, y, 0.0f, color);
    } else {
        if (UpgradesOnOffer(game)) {
            DrawGlow(glow_sprite_, *this);
        }
        Draw(platform_sprite_, x, y, 0.0f, color);
    }
    RenderGuns(color);
    UpgradePanelProtocol(this, sprites[0], k_Turret_Panel_Row, frame);
    if (game->level_running && !game->upgrade_phase && heal_hint && hit_points < max_hit_points) {
        DrawUnitHint(game, "left click to heAl\n", x, y - 100.0f, k_Hint_Scale, k_White);
    }
}

void Player_Turret::RenderGuns(uint32_t color) {
    // The plain gun stays under the beam laser.
    if (!double_fire && !missile_launcher && !plasma_cannon && !gauss_gun) {
        Draw(sprites[0], x, y, angle, color);
    }
    // Pictures are laid over each other in this order: with double fire and plasma the double gun
    // comes first and the double plasma on top, and missiles also lie over the double gun.
    if (double_fire) {
        Draw(double_sprite_, x, y, angle, color);
    }
    // Switching to the gauss gun ends double fire; if that bonus is set again later, the double
    // gun is drawn in place of this one.
    if (gauss_gun && !double_fire) {
        Draw(gauss_sprite_, x, y, angle, color);
    }
    if (plasma_cannon && !double_fire) {
        Draw(plasma_sprite_, x, y, angle, color);
    }
    if (plasma_cannon && double_fire) {
        Draw(double_plasma_sprite_, x, y, angle, color);
    }
    if (missile_launcher) {
        Draw(missile_sprite_, x, y, angle, color);
    }
    if (beam_laser) {
        Draw(beam_sprite_, x, y, angle, color);
    }
}

void Player_Turret::RenderArms(const Frame& frame) {
    const Game* game = frame.game;
    if (!game->HasElement(k_Tag_Turret_Upgrade_Panel) && !game->HasElement(k_Tag_Turret_Control_Panel)) {
        return;
    }
    // The first test asks for a panel of any turret, so this pulse runs on even when the open
    // panel belongs to another one; PanelBelongsTo then decides who draws arms.
    arms.Advance(frame.dt, frame.engine);
    if (PanelBelongsTo(this, k_Tag_Turret_Upgrade_Panel, game)) {
        DrawArm(arm_sprite_, x, y, -k_Arm_Angle, k_Arm_Length, arms, 55, 255, 255);
        DrawArm(arm_sprite_, x, y, k_Arm_Angle, k_Arm_Length, arms, 55, 255, 255);
    }
    // The control panel gets a single arm, on the side of the negative angle, where the upgrade
    // panel has one on both sides.
    if (PanelBelongsTo(this, k_Tag_Turret_Control_Panel, game)) {
        DrawArm(arm_sprite_, x, y, -k_Arm_Angle, k_Arm_Length, arms, 55, 255, 255);
    }
}
