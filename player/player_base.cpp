/*
 * Runs the player's base from fade-in to fall. While it stands and the game is not paused, Update
 * drops a fallen generator from its link and, with the level running, works the turret, the ship
 * orders, the two launchers and the mouse. Orders and releases begin when a flag is raised from
 * outside; the code here counts the time down and clears the flag. Damage merely lowers the hit
 * points, and the test near the end of Update turns zero into Die, which loses the level. Until
 * then Render draws the base with its turret, panel arms and hints.
 */
#include "player/player_base.h"

#include <algorithm>
#include <string>

#include "core/game.h"
#include "core/level.h"
#include "core/spawn_table.h"
#include "core/tags.h"
#include "engine_toolkit/sprite.h"
#include "interface/unit_bar.h"
#include "player/cells_bar.h"
#include "player/generator.h"
#include "weapons_effects/explosion.h"

namespace {

constexpr float k_Death_Delay = 5.0f;
constexpr float k_Mouse_Box_Scale = 0.8f;
constexpr float k_Spin_Rate = 0.05f;  // radians per second
constexpr float k_Drone_Spread = 20.0f;
constexpr float k_Mine_Spread = 100.0f;
constexpr int k_Control_Hint_Level = 8;
constexpr int k_Heal_Hint_Level = 1;
constexpr float k_Hint_Scale = 0.7f;
constexpr uint32_t k_White = 0xFFFFFFFFu;
constexpr int k_Arm_Red = 55, k_Arm_Green = 255, k_Arm_Blue = 255;

struct Arm {
    float angle, length;
};
// Angles are in radians: 1.57 is a quarter turn, 3.14 a half turn, and a negative angle mirrors
// the positive one.
constexpr Arm k_Upgrade_Panel_Arms[] = {{2.35f, 200}, {-2.35f, 200}, {1.57f, 400}, {-1.57f, 400},
                                        {0.0f, 180},  {3.14f, 180},  {0.78f, 200}, {-0.78f, 200}};
// One more arm for each installed upgrade, up to three.
constexpr Arm k_Control_Panel_Arms[] = {{-2.25f, 200}, {-1.57f, 200}, {-0.89f, 200}};

}  // namespace

Player_Base::Player_Base(float at_x, float at_y, int slots, Game* game, Engine* engine)
    : World_Object(Object_Kind::Player_Unit, k_Tag_Player_Base, k_World_Layer_Middle_Back), arms(engine) {
    x = at_x;
    y = at_y;
    hit_points = 10;
    max_hit_points = 10;
    upgrade_slots = slots;
    alpha = 0;
    appearing = true;
    death_delay = k_Death_Delay;
    // These countdowns run while a launcher is releasing, so the first mine delay counts from the
    // first release and not from the start of the level.
    drone_launcher.release_countdown = game->stats.base_drone_interval;
    mine_launcher.release_countdown = game->stats.base_first_mine_delay;
    // Without a level the sprites stay null and both hints stay off.
    if (game->level) {
        const Level_Sprites& look = game->level->level_sprites;
        sprites[0] = look.GetSprite("player_base_sprite");
        glow_sprite_ = look.GetSprite("player_base_mouseover_sprite");
        arm_sprites_[0] = arm_sprites_[1] = look.GetSprite("beam_red_sprite");
        control_panel_hint = game->level->id == k_Control_Hint_Level;
        heal_hint = game->level->id == k_Heal_Hint_Level;
    }
    // The game takes ownership of the bar and the base keeps a plain pointer to it; the cast holds
    // because the element handed over is a Cells_Bar.
    Window* bar = game->AddElement(std::make_unique<Cells_Bar>(0.0f, 0.0f, k_Tag_Game, engine, game, this));
    cells_bar = static_cast<Cells_Bar*>(bar);
}

Player_Base::~Player_Base() = default;

void Player_Base::RemoveUpgrade(const std::string& item_tag, Engine*, Game*) {
    RemoveInstalledUpgrade(&upgrades, item_tag);
}

bool Player_Base::Update(const Frame& frame) {
    Game* game = frame.game;
    Engine* engine = frame.engine;
    UpdateFadeIn(this, frame.dt);
    if (!dying) {
        SetMouseBox(this, k_Mouse_Box_Scale);
        if (!game->paused) {
            // Only a fallen generator is forgotten: one still fading in after its build is the one
            // the base takes down with it.
            if (const Generator* linked = generator.Get();
                linked != nullptr && (linked->hit_points <= 0 || linked->dying)) {
                generator.Clear();
            }
            if (game->level_running) {
                UpdateTurret(frame);
                UpdateShipyard(frame);
                UpdateLauncher(&drone_launcher, k_Tag_Base_Drone, k_Drone_Spread, frame);
                UpdateLauncher(&mine_launcher, k_Tag_Base_Mine, k_Mine_Spread, frame);
                if (IsMouseOver(engine)) {
                    if (ControlPanelClick(this, upgrades.size(), k_Tag_Base_Control_Panel, frame)) {
                        control_panel_hint = false;
                    }
                    RepairClick(this, frame);
                    // Player_Turret::AimAndFire returns early while this flag is set, so a click
                    // on the base does not also turn the turrets or make them fire.
                    game->pointer_over_own_unit = true;
                }
            }
        }
    }
    // This stands outside the pause and level tests, so a base without hit points falls even while
    // those hold the rest of the update back.
    if (hit_points <= 0 && !dying) {
        Die(frame);
    }
    // In the frame of the fall Die has just set dying, so StillDying gets that frame's time as
    // well.
    return !dying || StillDying(this, frame.dt);
}

void Player_Base::UpdateTurret(const Frame& frame) {
    if (!base_turret) {
        return;
    }
    // The turret gets one update per flag that is set: with one weapon installed at a time that is
    // one a frame, and with none it stands idle.
    for (bool installed : {laser_gun, gauss_gun, missile_launcher, plasma_cannon, beam_laser, jammer_beam}) {
        if (installed) {
            base_turret->Update(frame);
        }
    }
}

void Player_Base::UpdateShipyard(const Frame& frame) {
    const Stats_Table& stats = frame.game->stats;
    struct Order {
        bool* flag;
        float build_time;
        const char* unit_tag;
    };
    // The entries point at the members themselves, so clearing a flag through this table ends the
    // real order.
    const Order orders[] = {{&destroyer_order, stats.destroyer_build_time, k_Tag_Friendly_Destroyer},
                            {&cruiser_order, stats.cruiser_build_time, k_Tag_Friendly_Cruiser},
                            {&battleship_order, stats.battleship_build_time, k_Tag_Friendly_Battleship}};
    for (const Order& order : orders) {
        if (!*order.flag) {
            continue;
        }
        // Each pending order takes dt off the shared countdown: with two pending and a dt of 0.1
        // it drops by 0.2 in a frame. The order being looked at when it reaches zero is delivered,
        // and its build time becomes the next wait.
        shipyard_countdown -= frame.dt;
        if (shipyard_countdown <= 0) {
            shipyard_countdown = order.build_time;
            *order.flag = false;
            DeliverShipButton(order.unit_tag, frame.engine, frame.game);
        }
    }
}

namespace {

// Recharging: a divisor of 0 or less (bad data) refills at once rather than dividing by it.
void Recharge(Base_Launcher* launcher, float dt) {
    // An uninstalled launcher has capacity 0 and charge 0, so it leaves here without turning
    // ready. A full one leaves too: ready is raised once, at the moment of filling.
    if (launcher->charge >= launcher->capacity) {
        return;
    }
    // With a divisor of 2, a frame of 0.1 s adds 0.05, so a capacity of 10 takes 20 s to fill.
    launcher->charge = launcher->divisor > 0 ? launcher->charge + dt / launcher->divisor : launcher->capacity;
    // A charge that lands exactly on the capacity is full as well.
    if (launcher->charge >= launcher->capacity) {
        launcher->charge = launcher->capacity;
        launcher->ready = true;
    }
}

// Charge drains at one unit a second, so it is also the release time left in seconds. Clearing
// releasing sends the next UpdateLauncher back to recharging.
void SpendCharge(Base_Launcher* launcher, float dt) {
    launcher->charge -= dt;
    if (launcher->charge <= 0) {
        launcher->charge = 0;
        launcher->releasing = false;
    }
}

// With the base gone every ship of these tags lets go of whatever it aims at, not only of the base;
// what it does next is its own rule. Nothing else in the world is told.
void ClearShipTargets(Level* level, Engine* engine, Game* game) {
    for (const auto& object : level->world) {
        if (IsOneOf(object->tag, k_Base_Fall_Ship_Tags)) {
            object->ClearTargets(engine, game);
        }
    }
}

}  // namespace

void Player_Base::UpdateLauncher(Base_Launcher* launcher, const char* kind, float spread,
                                 const Frame& frame) {
    if (!launcher->releasing) {
        Recharge(launcher, frame.dt);
        return;
    }
    // What is left of this countdown is kept for the next release. With a charge of 5, a countdown
    // of 2 and an interval of 2, launches come after 2 s and 4 s, and the remaining 1 s waits
    // through the recharge.
    launcher->release_countdown -= frame.dt;
    if (launcher->release_countdown <= 0) {
        // The mines' first release waits longer; every later one, like every drone, this long.
        launcher->release_countdown = frame.game->stats.base_drone_interval;
        Launch(kind, spread, frame);
    }
    SpendCharge(launcher, frame.dt);
}

void Player_Base::Launch(const char* kind, float spread, const Frame& frame) {
    Game* game = frame.game;
    Engine* engine = frame.engine;
    Spawn_Request request;
    request.name = kind;
    request.key = kind;
    // The spot lies in a square around the base: at x 400 a spread of 20 gives 380 to 420.
    request.y = engine->Random_Float(y - spread, y + spread);
    request.x = engine->Random_Float(x - spread, x + spread);
    // A request that yields no object adds nothing to the world, but the sound below still plays.
    if (std::unique_ptr<World_Object> launched = Spawn_Kinds().Spawn(request, game, engine)) {
        game->level->AddObject(std::move(launched));
    }
    game->audio.Play(engine, game->sounds.mine_carrier_mine_place, &channel);
}

void Player_Base::Die(const Frame& frame) {
    Game* game = frame.game;
    Engine* engine = frame.engine;
    Level* level = game->level.get();
    hit_points = 0;
    if (Generator* linked = generator.Get()) {
        // Emptying the hit points is all the base does to the generator; Generator::Die is private
        // and is left to the generator's own code.
        linked->hit_points = 0;
    }
    // With the hit points at zero, Update would call Die again in the next frame without this
    // flag.
    dying = true;
    level->AddObject(std::make_unique<Explosion>(x, y, true, 7.0f, 5.0f, game, engine));
    game->audio.PlayOneOf(engine, game->sounds.large_explosion, &channel);
    level->LoseLevel(engine, game);
    ClearShipTargets(level, engine, game);
}

void Player_Base::Render(const Frame& frame) {
    if (dying) {
        return;
    }
    Game* game = frame.game;
    if (!game->paused) {
        // At 0.05 radians a second a full turn takes about 126 s.
        angle += k_Spin_Rate * frame.dt;
    }
    RenderArms(frame);
    if (UpgradesOnOffer(game)) {
        DrawGlow(glow_sprite_, *this);
    }
    if (sprites[0] != nullptr) {
        sprites[0]->SetColor(k_White);
        sprites[0]->RenderTransformed(x, y, angle, 1.0f);
    }
    if (base_turret) {
        for (bool installed :
             {laser_gun, gauss_gun, missile_launcher, plasma_cannon, beam_laser, jammer_beam}) {
            if (installed) {
                base_turret->Render(frame);
            }
        }
    }
    UpgradePanelProtocol(this, sprites[0], k_Base_Panel_Row, frame);
    RenderHints(frame);
}

void Player_Base::RenderArms(const Frame& frame) {
    Game* game = frame.game;
    const bool upgrade_panel = game->HasElement(k_Tag_Base_Upgrade_Panel);
    const bool control_panel = game->HasElement(k_Tag_Base_Control_Panel);
    if (!upgrade_panel && !control_panel) {
        return;
    }
    // The pulse advances once a frame even with both panels open, so the arms keep the same pace.
    arms.Advance(frame.dt, frame.engine);
    if (upgrade_panel) {
        for (const Arm& arm : k_Upgrade_Panel_Arms) {
            DrawArm(arm_sprites_[0], x, y, arm.angle, arm.length, arms, k_Arm_Red, k_Arm_Green, k_Arm_Blue);
        }
    }
    // The size test keeps i inside the table: two upgrades draw the first two arms, while four
    // draw none.
    if (control_panel && upgrades.size() <= std::size(k_Control_Panel_Arms)) {
        for (size_t i = 0; i < upgrades.size(); ++i) {
            const Arm& arm = k_Control_Panel_Arms[i];
            DrawArm(arm_sprites_[1], x, y, arm.angle, arm.length, arms, k_Arm_Red, k_Arm_Green, k_Arm_Blue);
        }
    }
}

void Player_Base::RenderHints(const Frame& frame) {
    Game* game = frame.game;
    if (!game->level_running || game->upgrade_phase) {
        return;
    }
    if (control_panel_hint && !upgrades.empty()) {
        DrawUnitHint(game, "right click to view\nupgrAde controls", x, y - 140.0f, k_Hint_Scale, k_White);
    }
    // Nothing here clears heal_hint, so this hint returns whenever hit points are missing. It can
    // show together with the one above, 20 pixels lower.
    if (heal_hint && hit_points < max_hit_points) {
        DrawUnitHint(game, "left click to heAl\n", x, y - 120.0f, k_Hint_Scale, k_White);
    }
}

// UpdateShipyard clears the order before calling this, so a ship that finds no bar is not tried
// again.
void Player_Base::DeliverShipButton(const char* unit_tag, Engine* engine, Game* game) {
    Unit_Bar* bar = game->unit_bar.Get();
    if (bar == nullptr) {
        return;
    }
    bar->AppendButton(std::make_unique<Unit_Button>(bar->x, bar->y, unit_tag, 0.0f, 0.0f, "", game, engine));
}
