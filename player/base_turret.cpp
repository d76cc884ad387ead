/*
 * Runs a gun mounted on the base: it picks a target, turns to it and triggers one or two weapons.
 * Each Update lets the weapons act on the triggers of the frame before, then aims and sets new
 * ones, and last checks whether the target is still worth holding. target and has_target have to
 * agree, so ChooseTarget sets both and DropCurrentTarget clears both. The kind string given at
 * construction settles the sprite, the number of barrels and the muzzle offsets.
 */
#include "player/base_turret.h"

#include <cmath>

#include "core/tags.h"
#include "engine_toolkit/sprite.h"
#include "player/unit_support.h"
#include "weapons_effects/npc_weapon.h"
#include "weapons_effects/turret_weapon.h"

using namespace unit_support;

namespace {
constexpr int k_Reach = 800;
constexpr float k_Turn_Time = 0.1f;
constexpr int k_Aim_Window = 20;

struct Turret_Look {
    const char* kind;
    const char* sprite;
    int barrels;
    float ahead, side;
};
// Kinds are matched by their exact text. One missing from this table keeps the defaults of a
// single barrel and a muzzle 30 ahead, has no sprite, and is logged by the constructor.
constexpr Turret_Look k_Looks[] = {
    {"<Base_Laser_Gun>", "player_turret_double_sprite", 2, 35, -5},
    {"<Base_Plasma_Cannon>", "player_turret_double_plasma_sprite", 2, 35, -5},
    {"<Base_Missile_Launcher>", "player_turret_missile_sprite", 2, 35, -13},
    {"<Base_Gauss_Gun>", "player_turret_gauss_sprite", 1, 30, 0},
    {"<Base_Beam_Laser>", "player_turret_beam_sprite", 1, 30, 0},
    {"<Jammer_Beam>", "player_turret_jammer_sprite", 1, 30, 0},
};

}  // namespace

Base_Turret::Base_Turret(const std::string& kind, World_Object* base, Game* game, Engine* engine)
    : World_Object(Object_Kind::Player_Unit, k_Tag_Base_Turret, k_World_Layer_Middle_Front), kind_key(kind) {
    if (base != nullptr) {
        x = base->x;
        y = base->y;
        owner = base;
    }
    hit_points = max_hit_points = 10;
    alpha = 255;
    death_delay = 0.1f;
    // Both weapons are built for every kind, but the second is placed, updated and triggered only
    // with two barrels.
    weapon1 = std::make_unique<Turret_Weapon>(kind, this, game);
    weapon2 = std::make_unique<Turret_Weapon>(kind, this, game);
    for (const Turret_Look& look : k_Looks) {
        if (kind == look.kind) {
            sprites[0] = LevelSprite(game, look.sprite);
            barrels = look.barrels;
            muzzle_ahead = look.ahead;
            muzzle_side = look.side;
        }
    }
    if (sprites[0] == nullptr && engine != nullptr) {
        engine->System_Log("Base turret: no look for the kind %s.", kind.c_str());
    }
}

Base_Turret::~Base_Turret() = default;

// Turns the offsets by the turret's angle; at angle 0 the gun points along rising y. With the
// turret at (400, 300) and offsets 35 ahead and -5 aside, weapon 1 fires from (395, 335) and
// weapon 2, with the side negated, from (405, 335).
void Base_Turret::PlaceMuzzles() {
    const float c = std::cos(angle), s = std::sin(angle);
    weapon1->muzzle_x = x + muzzle_side * c - muzzle_ahead * s;
    weapon1->muzzle_y = y + muzzle_side * s + muzzle_ahead * c;
    if (HasTwoBarrels()) {
        weapon2->muzzle_x = x - muzzle_side * c - muzzle_ahead * s;
        weapon2->muzzle_y = y - muzzle_side * s + muzzle_ahead * c;
    }
}

bool Base_Turret::Update(const Frame& frame) {
    if (appearing || leaving || dying) {
        return true;
    }
    Engine* engine = frame.engine;
    Game* game = frame.game;
    weapon1->Update(frame.dt, engine, game);
    PlaceMuzzles();
    if (HasTwoBarrels()) {
        weapon2->Update(frame.dt, engine, game);
    }
    World_Object* aimed = has_target ? target.Get() : nullptr;
    // The target vanished while the flag was still set. Since aimed is null, the idle branch below
    // looks for another in this same frame.
    if (has_target && aimed == nullptr) {
        DropCurrentTarget();
    }
    if (aimed != nullptr) {
        target_distance = static_cast<float>(Distance(x, y, aimed->x, aimed->y));
        target_angle = AngleTo(x, y, aimed->x, aimed->y) - k_Half_Pi;
        angle = TurnToward(frame.dt, k_Turn_Time, angle, target_angle);
        if (IsAimedAt(target_angle, angle, k_Aim_Window)) {
            Fire(frame.dt, engine, game);
        }
        // Reach is measured from the turret here, but from the screen centre when a target is
        // chosen.
        if (target_distance > k_Reach) {
            DropCurrentTarget();
        }
    } else {
        // An idle turret swings back to rest and looks every frame.
        target_angle = 0;
        angle = TurnToward(frame.dt, k_Turn_Time, angle, 0);
        ChooseTarget(engine, game);
    }
    if (has_target) {
        World_Object* held = target.Get();
        // Checked after firing and choosing, so a dead target is not carried into the next frame.
        // A jammer also lets go of a ship once it is disabled; the other kinds keep shooting at
        // it, though ChooseTarget would not pick a disabled one.
        if (held == nullptr || held->IsDead() || (IsJammer() && held->disabled)) {
            DropCurrentTarget();
        }
    }
    return true;
}

void Base_Turret::Fire(float, Engine*, Game*) {
    // Triggers set here fire in the weapons' updates of the next frame.
    if (HasTwoBarrels() && weapon2->ready) {
        weapon2->trigger = true;
    }
    // The trigger is set only on a ready weapon, so no shot is stored up while it is not.
    if (weapon1->ready) {
        weapon1->trigger = true;
    }
}

// Called only when no target is held; finding none changes nothing, and the next frame tries
// again.
void Base_Turret::ChooseTarget(Engine* engine, Game* game) {
    const int centre_x = game->screen_width / 2;
    const int centre_y = game->screen_height / 2;
    const bool jammer = IsJammer();
    const std::vector<World_Object*> found = Candidates(*game->level, [&](const World_Object& object) {
        const bool wanted =
            IsOneOf(object.tag, k_Base_Turret_Candidate_Tags) || (!jammer && object.tag == k_Tag_Boss);
        return wanted && !object.IsDead() && !object.disabled &&
               Distance(static_cast<float>(centre_x), static_cast<float>(centre_y), object.x, object.y) <
                   k_Reach;
    });
    if (World_Object* chosen = PickRandom(found, engine)) {
        target = chosen;
        has_target = true;
    }
}

void Base_Turret::DropCurrentTarget() {
    target = nullptr;
    has_target = false;
}

// Lets go only if the departing object is the one held; the next Update then looks for another.
void Base_Turret::DropTarget(const World_Object* gone, Engine*, Game*) {
    if (gone != nullptr && target.Is(gone)) {
        DropCurrentTarget();
    }
}

void Base_Turret::Render(const Frame&) {
    Draw(sprites[0], WhiteWithAlpha(alpha), x, y, angle, 1.0f);
}
