#include "enemies/bomber.h"

#include <cmath>

#include "core/game.h"
#include "core/level.h"
#include "core/place_point.h"
#include "data_format/game_data_format.h"
#include "enemies/live_pick.h"
#include "enemies/ship_effects.h"
#include "weapons_effects/npc_weapon.h"

namespace {
constexpr float k_Half_Pi = 1.5707963f;

Ship_Look BomberLook() {
    Ship_Look look;
    look.jam_resistance = Bomber::k_Jam_Resistance;
    look.death_family = Explosion_Family::Small;
    look.death_size = 4.0f;
    look.death_life = 4.0f;
    look.removed_off_screen = false;
    return look;
}

constexpr const char* k_Bomber_Targets[] = {"<Player_Base>", "<Player_Turret>", "<Generator>"};
}  // namespace

Bomber::Bomber(int ship_variant, const std::string& key, Game* game, Engine* engine)
    : Enemy_Ship("<Bomber>", ship_variant, BomberLook(), game) {
    point_delay = game->stats.retarget_delay;
    LoadRecord({"Bomber", "Bomber2"}, key, game, engine, "parts1.px",
               {{0.1f, 0.01f, 0.5f}, {0.1f, 0.01f, 0.5f}, {0.2f, 0.01f, 0.8f}}, "bomber_sprite",
               "bomber2_sprite");
    PlaceAtRandomScreenEdge(this, engine, game);
    // Until a far cell turns up, the middle of the field is where it heads.
    destination_x = static_cast<float>(game->screen_width) / 2;
    destination_y = static_cast<float>(game->screen_height) / 2;
    ChooseDestination(engine, game);
    angle = AngleTo(x, y, destination_x, destination_y) - k_Half_Pi;
}

Bomber::~Bomber() = default;

void Bomber::ApplyRecord(const Npc_Data& record, Game* game, Engine* engine) {
    Enemy_Ship::ApplyRecord(record, game, engine);
    guns[0] = std::make_unique<Ship_Gun>(record.weapon_keys[0], this, game);
    guns[1] = std::make_unique<Ship_Gun>(record.weapon_keys[1], this, game);
}

void Bomber::ChooseDestination(Engine* engine, Game* game) {
    cruise_cap = cruise_speed;
    travelling = true;
    ClaimFarFreeCell(this, k_Far_Cell, engine, game, &destination_x, &destination_y);
}

void Bomber::ChooseTarget(Engine* engine, Game* game) {
    point_delay = game->stats.retarget_delay;
    target = nullptr;
    World_Object* picked = PickLive(k_Bomber_Targets, engine, game);
    if (picked == nullptr) {
        return;
    }
    target = picked;
    for (const auto& gun : guns) {
        if (gun != nullptr) {
            gun->SetTarget(picked);
        }
    }
    stationed = true;
}

void Bomber::FaceTarget() {
    if (World_Object* aimed = target.Get()) {
        destination_x = aimed->x;
        destination_y = aimed->y;
        target_angle = AngleTo(x, y, destination_x, destination_y) - k_Half_Pi;
    }
}

void Bomber::ChooseTargetAndFace(Engine* engine, Game* game) {
    ChooseTarget(engine, game);
    FaceTarget();
}

void Bomber::ClearTarget(Engine*, Game*) {
    stationed = false;
    target = nullptr;
    for (const auto& gun : guns) {
        if (gun != nullptr) {
            gun->SetTarget(nullptr);
        }
    }
}

void Bomber::DropTarget(const World_Object* gone, Engine* engine, Game* game) {
    if (gone == nullptr) {
        return;
    }
    if (gone->tag == "<Player_Base>") {
        ClearTarget(engine, game);
    } else if (target.Is(gone)) {
        ClearTarget(engine, game);
        ChooseTargetAndFace(engine, game);
    }
}

void Bomber::Steer(const Frame& frame) {
    const float dt = frame.dt;
    target_angle = AngleTo(x, y, destination_x, destination_y) - k_Half_Pi;
    angle = TurnToward(dt, turn_time, angle, target_angle);
    if (!travelling) {
        return;
    }
    distance = Distance(x, y, destination_x, destination_y);
    if (!braking) {
        accelerating = true;
    }
    if (accelerating) {
        speed = speed >= cruise_cap ? cruise_cap : speed + acceleration * dt;
    }
    if (static_cast<float>(distance) < speed) {
        braking = true;
        accelerating = false;
        speed = static_cast<float>(distance) / k_Brake_Time;
    }
    if (distance == 0 || distance == 1) {
        Arrive(frame.engine, frame.game);
    }
}

void Bomber::Arrive(Engine* engine, Game* game) {
    accelerating = braking = travelling = false;
    speed = 0;
    StopTrails();
    ChooseTargetAndFace(engine, game);
}

void Bomber::Act(const Frame& frame) {
    if (!stationed) {
        return;
    }
    Engine* engine = frame.engine;
    Game* game = frame.game;
    point_delay -= frame.dt;
    if (point_delay <= 0) {
        ReleasePlacePoint(this);
        ClearTarget(engine, game);
        ChooseDestination(engine, game);
    }
    World_Object* aimed = target.Get();
    if (aimed == nullptr) {
        return;
    }
    if (IsAimedAt(target_angle, angle, k_Aim_Window)) {
        Fire(frame);
    }
    if (aimed->IsDead()) {
        // With no other unit left it stays put, holding its cell, without counting down.
        stationed = false;
        ChooseTargetAndFace(engine, game);
    }
}

void Bomber::Fire(const Frame& frame) {
    for (size_t i = 0; i < 2; ++i) {
        if (guns[i] != nullptr) {
            float mx = 0, my = 0;
            MountPoint(gun_mounts[i], &mx, &my);
            guns[i]->Fire(mx, my, frame);
        }
    }
}

void Bomber::ForgetTarget(Engine* engine, Game* game) {
    ClearTarget(engine, game);
    travelling = false;
}

void Bomber::OnDisabled(Engine* engine, Game* game) {
    ClearTarget(engine, game);
}

void Bomber::OnHpBelow50(Engine* engine, Game* game) {
    stage_80 = stage_50 = true;
    // Beside the ship in x at its own height: the smoke, at mount (18, 0), trails elsewhere.
    const float c = std::cos(angle), s = std::sin(angle);
    AddShipExplosion(x + 18.0f * c + 18.0f * s, y, false, 1.0f, 0.0f, game, engine);
    RunStage({}, {18, 0}, 0.1f, "bomber_ld_sprite", "bomber2_ld_sprite", engine, game);
}
