#include "enemies/absorber.h"

#include "core/game.h"
#include "core/level.h"
#include "core/place_point.h"
#include "weapons_effects/npc_weapon.h"

namespace {
constexpr float k_Half_Pi = 1.5707963f;

Ship_Look AbsorberLook() {
    Ship_Look look;
    look.jam_resistance = Absorber::k_Jam_Resistance;
    look.death_family = Explosion_Family::Small;
    look.death_size = 4.0f;
    look.death_life = 4.0f;
    look.removed_off_screen = false;
    return look;
}

constexpr const char* k_Player_Turret_Tag[] = {"<Player_Turret>"};
}  // namespace

Absorber::Absorber(int ship_variant, const std::string& key, Game* game, Engine* engine)
    : Enemy_Ship("<Absorber>", ship_variant, AbsorberLook(), game) {
    point_delay = game->stats.retarget_delay;
    LoadRecord({"Absorber", "Absorber2"}, key, game, engine, "parts1.px",
               {{0.1f, 0.01f, 0.5f}, {0.1f, 0.01f, 0.5f}, {0.15f, 0.05f, 0.8f}, {0.15f, 0.05f, 0.8f}},
               "absorber_sprite", "absorber2_sprite");
    PlaceAtRandomScreenEdge(this, engine, game);
    // Until a far cell turns up, the middle of the field is where it heads.
    destination_x = static_cast<float>(game->screen_width) / 2;
    destination_y = static_cast<float>(game->screen_height) / 2;
    ChooseDestination(engine, game);
    angle = AngleTo(x, y, destination_x, destination_y) - k_Half_Pi;
}

Absorber::~Absorber() = default;

void Absorber::ApplyRecord(const Npc_Data& record, Game* game, Engine* engine) {
    Enemy_Ship::ApplyRecord(record, game, engine);
    gun = std::make_unique<Ship_Gun>(record.weapon_keys[0], this, game);
}

void Absorber::ChooseDestination(Engine* engine, Game* game) {
    cruise_cap = cruise_speed;
    travelling = true;
    auto is_far_free = [&](const Place_Point& cell) {
        return !cell.taken && Distance(x, y, cell.x, cell.y) > k_Far_Cell;
    };
    int count = 0;
    for (const auto& cell : game->placement_grid) {
        count += is_far_free(*cell) ? 1 : 0;
    }
    if (count == 0) {
        return;
    }
    const int k = engine->Random_Int(1, count);
    int seen = 0;
    for (const auto& cell : game->placement_grid) {
        if (is_far_free(*cell) && ++seen == k) {
            destination_x = cell->x;
            destination_y = cell->y;
            ClaimPlacePoint(this, cell.get());
            return;
        }
    }
}

void Absorber::ChooseTarget(Engine* engine, Game* game, const World_Object* passed_over) {
    point_delay = game->stats.retarget_delay;
    target = nullptr;
    World_Object* picked = PickLive(k_Player_Turret_Tag, engine, game, passed_over);
    if (picked == nullptr) {
        return;
    }
    target = picked;
    if (gun != nullptr) {
        gun->SetTarget(picked);
    }
    stationed = true;
}

void Absorber::FaceTarget() {
    if (World_Object* aimed = target.Get()) {
        HeadFor(*aimed);
    }
}

void Absorber::ChooseTargetAndFace(Engine* engine, Game* game, const World_Object* passed_over) {
    ChooseTarget(engine, game, passed_over);
    FaceTarget();
}

void Absorber::ClearTarget(Engine*, Game*) {
    stationed = false;
    target = nullptr;
    if (gun != nullptr) {
        gun->SetTarget(nullptr);
    }
}

void Absorber::DropTarget(const World_Object* gone, Engine* engine, Game* game) {
    if (gone != nullptr && target.Is(gone)) {
        ClearTarget(engine, game);
        ChooseTargetAndFace(engine, game, gone);
    }
}

void Absorber::Steer(const Frame& frame) {
    TurnToDestination(frame.dt);
    if (travelling && FlyToDestination(frame.dt, cruise_cap)) {
        Arrive(frame.engine, frame.game);
    }
}

void Absorber::Arrive(Engine* engine, Game* game) {
    travelling = false;
    StopTrails();
    ChooseTarget(engine, game);
    FaceTarget();
}

void Absorber::Act(const Frame& frame) {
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
    if (IsAimedAt(target_angle, angle, k_Aim_Window) && gun != nullptr) {
        gun->Fire(x, y, frame);
    }
    if (aimed->IsDead()) {
        ChooseTargetAndFace(engine, game);
    }
}

void Absorber::ForgetTarget(Engine* engine, Game* game) {
    ClearTarget(engine, game);
    travelling = false;
}

void Absorber::OnDisabled(Engine* engine, Game* game) {
    ClearTarget(engine, game);
}

void Absorber::OnHpBelow50(Engine* engine, Game* game) {
    stage_80 = stage_50 = true;
    RunStage({{{0, 0}, 1.0f}}, {0, 0}, 0.1f, "absorber_ld_sprite", "absorber2_ld_sprite", engine, game);
}
