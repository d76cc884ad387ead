/*
 * Runs a turret from its pop-in to its end by damage, by hacking or by leaving the screen. While
 * it is neither appearing nor dying, UpdateActive drifts it, counts hacking clicks, runs the
 * weapon and then aims. Those ways out share one signal, hit_points at 0 or less, which Update
 * turns into a single StartDying call; there the hacked flag picks a conversion over an explosion.
 * The turret then lingers for death_delay, may leave a bonus and returns false.
 */
#include "enemies/enemy_turret.h"

#include <algorithm>
#include <cmath>

#include "bonuses_upgrades/bonus.h"
#include "core/game.h"
#include "core/level.h"
#include "core/tags.h"
#include "engine_toolkit/bitmap_font.h"
#include "engine_toolkit/sprite.h"
#include "player/extra_turret.h"
#include "player/unit_support.h"
#include "weapons_effects/explosion.h"
#include "weapons_effects/floating_text.h"
#include "weapons_effects/npc_weapon.h"
#include "weapons_effects/particle_effects.h"

using namespace unit_support;

namespace {
constexpr float k_Box_Scale = 0.8f;
constexpr float k_Fade_Rate = 400.0f;
constexpr uint32_t k_Hack_Colour = 0xFF3737;
constexpr uint32_t k_Hack_Text_Colour = 0xFFFF4141;
constexpr float k_Bar_Height = 9.0f;

// Keeps the alpha byte and replaces the white: 0x80 with 0xFF3737 gives 0x80FF3737. The top byte
// of rgb must be 0, or it would mix into the alpha.
uint32_t Tinted(float alpha, uint32_t rgb) {
    return (WhiteWithAlpha(alpha) & 0xFF000000u) | rgb;
}

void PrintCentred(Bitmap_Font* font, float x, float y, float scale, uint32_t colour, const char* text) {
    if (font == nullptr) {
        return;
    }
    font->SetScale(scale);
    font->SetColor(colour);
    font->Render(x, y, k_Text_Centre, text);
    font->SetScale(1.0f);
}
}  // namespace

Enemy_Turret::Enemy_Turret(float x_in, float y_in, float angle_in, const std::string& drop_kind_in,
                           int drop_chance_in, Game* game, Engine* engine)
    : Enemy_Turret(Variant{game->stats.enemy_turret_hp, "enemy_turret_platform_sprite",
                           "<Enemy_Turret_Laser>", false, true},
                   x_in, y_in, angle_in, drop_kind_in, drop_chance_in, game, engine) {}

Enemy_Turret::Enemy_Turret(const Variant& variant, float x_in, float y_in, float angle_in,
                           const std::string& drop_kind_in, int drop_chance_in, Game* game, Engine*)
    : World_Object(Object_Kind::Enemy, k_Tag_Enemy_Turret, k_World_Layer_Middle_Front),
      drop_kind(drop_kind_in),
      drop_chance(drop_chance_in) {
    x = x_in;
    y = y_in;
    angle = angle_in;
    hit_points = max_hit_points = static_cast<float>(variant.hit_points);
    alpha = 255;
    appearing = true;
    death_delay = 0.1f;
    sprites[0] = LevelSprite(game, "enemy_turret_sprite");
    sprites[1] = LevelSprite(game, variant.platform_sprite);
    sprites[2] = game->interface_sprites.small_progress_bar_sprite;
    sprites[3] = game->interface_sprites.small_progress_line_sprite;
    level_hint = variant.shows_hint && game->level != nullptr && game->level->id == k_Hint_Level;
    weapon = std::make_unique<Npc_Weapon>(variant.weapon_key, this, game);
    // The plain kind drifts if it was given an angle other than exactly 0; otherwise it can aim as
    // soon as it has popped in. From 100 px/s with a drag of 50 the drift takes about 2 s and
    // covers about 100 px.
    drift_speed = (variant.always_drifts || angle_in != 0) ? k_Drift_Speed : 0.0f;
}

Enemy_Turret::~Enemy_Turret() = default;

Enemy_Turret2::Enemy_Turret2(float x_in, float y_in, float angle_in, const std::string& drop_kind_in,
                             int drop_chance_in, Game* game, Engine* engine)
    : Enemy_Turret(Variant{game->stats.enemy_turret2_hp, "enemy_turret_platform2_sprite",
                           "<Enemy_Turret2_Laser>", true, false},
                   x_in, y_in, angle_in, drop_kind_in, drop_chance_in, game, engine) {}

bool Enemy_Turret::IsDead() const {
    return hit_points <= 0 || appearing || dying;
}

void Enemy_Turret::ClearTarget() {
    target = nullptr;
    has_target = false;
    weapon->target = nullptr;
}

void Enemy_Turret::DropTarget(const World_Object* gone, Engine*, Game*) {
    if (gone != nullptr && target.Is(gone)) {
        ClearTarget();
    }
}

void Enemy_Turret::ChooseTarget(Engine* engine, Game* game) {
    ClearTarget();
    const std::vector<World_Object*> found = Candidates(*game->level, [](const World_Object& object) {
        return IsOneOf(object.tag, k_Enemy_Turret_Target_Tags) && !object.IsDead();
    });
    if (World_Object* chosen = PickRandom(found, engine)) {
        target = chosen;
        has_target = true;
        weapon->target = chosen;
    }
}

void Enemy_Turret::Fire(float, Engine*, Game*) {
    weapon->muzzle_x = x - k_Muzzle_Ahead * std::sin(angle);
    weapon->muzzle_y = y + k_Muzzle_Ahead * std::cos(angle);
    if (weapon->ready) {
        weapon->trigger = true;
    }
}

void Enemy_Turret::UpdateHack(const Frame& frame) {
    Game* game = frame.game;
    // Measured before this frame's decay, so the bar shows what the last frame's clicks left. A
    // progress of 25 gives 25 / 50 * 117 = 58.5 px.
    hack_bar_width = hack_progress / k_Hack_Goal * k_Bar_Width;
    hack_progress -= k_Hack_Decay * frame.dt;
    if (hack_progress <= k_Hack_Floor) {
        hack_progress = k_Hack_Floor;
    }
    // Tested after the decay and before this frame's click, so a click that reaches 50 counts a
    // frame later, if the decay leaves 50 or more. At 0.02 s a frame the decay is 0.2, so 50.2 is
    // needed.
    if (hack_progress >= k_Hack_Goal) {
        hack_progress = k_Hack_Goal;
        hacked = true;
        // Any value of 0 or less would do: Update sees it right after UpdateActive and starts the
        // death in the same frame. hacked must be set by then.
        hit_points = -1000;
    }
    // Up to 25 a click adds 8. Above it the gain shrinks as progress grows: at 40 it is 50 / 40 =
    // 1.25 plus hack_click_progress. The division is reached only above 25, so it can't divide by
    // 0.
    click_gain = hack_progress <= k_Hack_Goal / 2
                     ? k_Low_Click_Gain
                     : k_Hack_Goal / hack_progress + game->stats.hack_click_progress;
    if (game->level->hacking_device && IsMouseOver(frame.engine)) {
        game->pointer_over_hackable_turret = true;
        if (frame.engine->Input_KeyDown(KEY_LBUTTON) && !game->left_click_used) {
            hack_progress += click_gain;
        }
    }
}

void Enemy_Turret::UpdateAim(float dt, Engine* engine, Game* game) {
    if (drift_speed != 0) {
        return;
    }
    World_Object* aimed = has_target ? target.Get() : nullptr;
    if (aimed != nullptr) {
        target_distance = static_cast<float>(Distance(x, y, aimed->x, aimed->y));
        target_angle = AngleTo(x, y, aimed->x, aimed->y) - k_Half_Pi;
        angle = TurnToward(dt, k_Turn_Time, angle, target_angle);
        Fire(dt, engine, game);
        if (target_distance > k_Reach) {
            ClearTarget();
        }
    } else {
        target_angle = 0;
        angle = TurnToward(dt, k_Turn_Time, angle, 0);
        ChooseTarget(engine, game);
    }
}

void Enemy_Turret::UpdateActive(const Frame& frame) {
    const float dt = frame.dt;
    if (drift_speed > 0) {
        x += std::cos(angle + k_Half_Pi) * drift_speed * dt;
        y += std::sin(angle + k_Half_Pi) * drift_speed * dt;
        drift_speed -= k_Drift_Drag * dt;
        if (drift_speed <= 0) {
            // Exactly 0 matters: UpdateAim returns early while the speed is anything else, so a
            // small negative rest would keep the turret from aiming for good.
            drift_speed = 0;
        }
    }
    if (sprites[0] != nullptr) {
        // The angle is given as 0, so the box, four fifths of the sprite's size, does not turn
        // with the barrel.
        sprites[0]->GetTransformedBounds(x, y, 0, k_Box_Scale, k_Box_Scale, &bounding_box);
    }
    UpdateHack(frame);
    // Runs before UpdateAim, so a trigger set by Fire is acted on no sooner than the next frame.
    weapon->Update(dt, frame.engine, frame.game);
    UpdateAim(dt, frame.engine, frame.game);
    if (has_target) {
        World_Object* held = target.Get();
        if (held == nullptr || held->IsDead()) {
            ClearTarget();
        }
    }
}

// Runs once, as Update tests dying beforehand. dying is set first, so IsDead is already true by
// the time DropTargetsOn runs, and a fresh pick made then passes this turret over.
void Enemy_Turret::StartDying(Engine* engine, Game* game) {
    hit_points = 0;
    dying = true;
    if (hacked) {
        game->level->AddObject(std::make_unique<Bonus_Flash>(x, y, true, game));
        game->level->AddObject(std::make_unique<Bonus_Flash>(x, y, true, game));
        game->AddElement(
            std::make_unique<Float_Message>(x, y, "font_normal", "HAcked!", k_Tag_Score_Text, game));
        auto converted = std::make_unique<Extra_Turret>(x, y, game, engine);
        converted->lifetime_left = game->stats.hacked_turret_lifetime;
        game->level->AddObject(std::move(converted));
        game->audio.Play(engine, game->sounds.hacked, &channel);
    } else {
        AddExplosion(x, y, true, 0, 0, game, engine);
        PlaySmallExplosion(this, engine, game);
    }
    ClearTarget();
    game->level->DropTargetsOn(this, engine, game);
}

bool Enemy_Turret::Update(const Frame& frame) {
    Engine* engine = frame.engine;
    Game* game = frame.game;
    if (!appearing && !dying) {
        UpdateActive(frame);
    }
    if (x < 0 || x > static_cast<float>(game->screen_width) || y < 0 ||
        y > static_cast<float>(game->screen_height)) {
        // Past an edge it explodes like a shot-down turret, whatever its phase.
        if (!dying) {
            hit_points = 0;
        }
    }
    if (appearing) {
        alpha = std::min(255.0f, alpha + k_Fade_Rate * frame.dt);
        if (pop.Appear(frame.dt, x, y, game)) {
            appearing = false;
        }
    }
    if (hit_points <= 0 && !dying) {
        StartDying(engine, game);
        return true;
    }
    if (dying) {
        death_delay -= frame.dt;
        if (death_delay <= 0) {
            // The roll from 1 to 100 makes drop_chance a percentage: 25 succeeds on 1 to 25, 100
            // on every roll, and 0 skips the roll. Hacked turrets get here too.
            if (drop_chance > 0 && engine->Random_Int(1, 100) <= drop_chance) {
                game->level->AddObject(std::make_unique<Bonus>(x, y, drop_kind, game, engine));
            }
            return false;
        }
    }
    return true;
}

void Enemy_Turret::RenderHack(const Frame& frame) {
    Game* game = frame.game;
    Bitmap_Font* font = game->fonts.font_normal;
    // An exact comparison works because UpdateHack assigns the floor itself when progress falls to
    // it. The hint thus vanishes with the first click and comes back once the gain has decayed.
    if (level_hint && hack_progress == k_Hack_Floor) {
        PrintCentred(font, x, y - 80, 0.7f, 0xFFFFFFFF, "rapidly click to hack\n");
    }
    if (!IsMouseOver(frame.engine)) {
        return;
    }
    const uint32_t colour = Tinted(alpha, k_Hack_Colour);
    Draw(sprites[2], colour, x - 58, y + 60, 0, 1.0f);
    if (sprites[3] != nullptr) {
        sprites[3]->SetTextureRegion(0, 0, hack_bar_width, k_Bar_Height);
        Draw(sprites[3], colour, x - 58, y + 60, 0, 1.0f);
    }
    if (k_Hack_Goal / 2 < hack_progress && hack_progress < k_Hack_Goal / 1.2f) {
        PrintCentred(font, x, y + 70, 0.6f, k_Hack_Text_Colour, "goes well...");
    } else if (hack_progress > k_Hack_Goal / 1.2f) {
        PrintCentred(font, x, y + 70, 0.6f, k_Hack_Text_Colour, "Almost hacked...");
    }
}

void Enemy_Turret::Render(const Frame& frame) {
    const uint32_t colour = WhiteWithAlpha(alpha);
    // The platform goes first and keeps an angle of 0; the barrel lies over it and turns.
    Draw(sprites[1], colour, x, y, 0, pop.scale);
    Draw(sprites[0], colour, x, y, angle, pop.scale);
    if (frame.game->level != nullptr && frame.game->level->hacking_device) {
        RenderHack(frame);
    }
}
