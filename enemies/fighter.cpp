/*
 * Flies a single attack run. The constructor loads the ship's record, then EnterFromScreenEdge
 * puts it on an edge, picks a target and fixes a course for where that target is at that moment.
 * Act fires while run is set, and clears run once the ship gets close or the target dies.
 * ChooseTarget sets run, and this class calls it just at entry, so it starts no second run by
 * itself.
 */
#include "enemies/fighter.h"

#include "core/game.h"
#include "core/level.h"
#include "core/tags.h"

namespace {
constexpr float k_Half_Pi = 1.5707963f;

Ship_Look FighterLook() {
    Ship_Look look;
    look.jam_resistance = Fighter::k_Jam_Resistance;
    look.death_family = Explosion_Family::Small;
    look.death_size = 3.0f;
    look.death_life = 3.0f;
    look.box_before_move = true;
    look.trails_fired_standing = 2;
    look.trails_stopped = 2;
    return look;
}
}  // namespace

Fighter::Fighter(int ship_variant, const std::string& key, Game* game, Engine* engine)
    : Enemy_Ship(k_Tag_Fighter, ship_variant, FighterLook(), game) {
    LoadRecord({"Fighter", "Fighter2"}, key, game, engine, "p1a.px",
               {{0.2f, 0.01f, 0.7f}, {0.2f, 0.01f, 0.7f}, {0.15f, 0.02f, 1.0f}}, "fighter_sprite",
               "fighter2_sprite");
    // Has to follow the loading: ChooseTarget hands the target to the guns and skips empty slots,
    // and the course uses cruise_speed.
    EnterFromScreenEdge(engine, game);
}

Fighter::~Fighter() = default;

void Fighter::ApplyRecord(const Npc_Data& record, Engine* engine, Game* game) {
    Enemy_Ship::ApplyRecord(record, engine, game);
    guns[0] = std::make_unique<Ship_Gun>(record.weapon_keys[0], this, game);
    guns[1] = std::make_unique<Ship_Gun>(record.weapon_keys[1], this, game);
}

void Fighter::EnterFromScreenEdge(Engine* engine, Game* game) {
    PlaceAtRandomScreenEdge(this, engine, game);
    ChooseTarget(engine, game);
    in_flight = true;
    if (World_Object* aimed = target.Get()) {
        // Copies the position, so this course does not follow a target that moves later. With no
        // target the ship heads for a random point at least 100 px inside the screen and, run
        // being unset, does not fire.
        destination_x = aimed->x;
        destination_y = aimed->y;
    } else {
        destination_x =
            engine->Random_Float(k_Inner_Border, static_cast<float>(game->screen_width) - k_Inner_Border);
        destination_y =
            engine->Random_Float(k_Inner_Border, static_cast<float>(game->screen_height) - k_Inner_Border);
    }
    angle = AngleTo(x, y, destination_x, destination_y) - k_Half_Pi;
    speed = cruise_speed;
}

void Fighter::ChooseTarget(Engine* engine, Game* game) {
    target = nullptr;
    World_Object* picked = PickLive(k_Attack_Tags, engine, game);
    if (picked == nullptr) {
        return;
    }
    target = picked;
    run = true;
    for (auto& gun : guns) {
        if (gun != nullptr) {
            gun->SetTarget(picked);
        }
    }
}

void Fighter::ClearTarget(Engine*, Game*) {
    run = false;
    target = nullptr;
    for (auto& gun : guns) {
        if (gun != nullptr) {
            gun->SetTarget(nullptr);
        }
    }
}

void Fighter::DropTarget(const World_Object* gone, Engine* engine, Game* game) {
    if (gone != nullptr && target.Is(gone)) {
        ClearTarget(engine, game);
    }
}

void Fighter::Act(const Frame& frame) {
    // Only the left and top edges hold fire: a run coming in from the right or the bottom opens up
    // while still off the screen.
    if (run && x > 0 && y > 0) {
        Fire(frame);
    }
    // Firing comes before this lookup because ForgetTarget can leave run set with no target.
    World_Object* aimed = target.Get();
    if (aimed == nullptr) {
        return;
    }
    if (aimed->IsDead()) {
        target = nullptr;
        run = false;
        return;
    }
    if (run) {
        distance_to_target = Distance(x, y, aimed->x, aimed->y);
        // distance_to_target is a whole number, so 9 ends the run and 10 does not. The target is
        // kept, but the guns stop.
        if (distance_to_target < k_Run_End_Distance) {
            run = false;
        }
    }
}

void Fighter::Fire(const Frame& frame) {
    for (int i = 0; i < 2; ++i) {
        if (guns[i] != nullptr) {
            float mx = 0, my = 0;
            MountPoint(gun_mounts[i], &mx, &my);
            guns[i]->Fire(mx, my, frame);
        }
    }
}

void Fighter::ForgetTarget(Engine*, Game*) {
    // The run and the guns' aim stay: a fighter on its run keeps firing through its death delay.
    target = nullptr;
}

void Fighter::OnDisabled(Engine* engine, Game* game) {
    // Unlike ForgetTarget, this ends the run and clears the guns' aim too, so a disabled fighter
    // stops firing.
    ClearTarget(engine, game);
}

void Fighter::OnHpBelow50(Engine* engine, Game* game) {
    // Marks both stages as done, since the fighter has no step of its own for 80.
    stage_80 = stage_50 = true;
    RunStage({{{0, 0}, 1.0f}}, {0, 0}, 0.1f, "fighter_ld_sprite", "fighter2_ld_sprite", engine, game);
}
