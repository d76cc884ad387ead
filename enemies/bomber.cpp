/*
 * Sets up a raider with two guns that fire from separate mounts at one common target. The
 * constructor gives Raider_Ship the look and the rules, loads the record and heads for the first
 * far cell. ApplyRecord creates the guns, AimGuns gives both the same target, and FireGuns works
 * out each muzzle position from the ship's current pose. When the target dies, DropTarget clears
 * it before choosing another.
 */
#include "enemies/bomber.h"

#include <cmath>

#include "core/game.h"
#include "core/tags.h"
#include "data_format/game_data_format.h"
#include "enemies/ship_effects.h"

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

Raider_Rules BomberRules() {
    Raider_Rules rules;
    rules.target_tags = k_Own_Unit_Tags;
    rules.aim_window = Bomber::k_Aim_Window;
    // With no other unit left it stays put, holding its cell, without counting down.
    rules.holds_cell_on_loss = true;
    return rules;
}
}  // namespace

Bomber::Bomber(int ship_variant, const std::string& key, Game* game, Engine* engine)
    : Raider_Ship(k_Tag_Bomber, ship_variant, BomberLook(), BomberRules(), game) {
    LoadRecord({"Bomber", "Bomber2"}, key, game, engine, "parts1.px",
               {{0.1f, 0.01f, 0.5f}, {0.1f, 0.01f, 0.5f}, {0.2f, 0.01f, 0.8f}}, "bomber_sprite",
               "bomber2_sprite");
    EnterTowardFarCell(engine, game);
    // The heading is taken from the destination, so the entry call has to come first.
    angle = AngleTo(x, y, destination_x, destination_y) - k_Half_Pi;
}

Bomber::~Bomber() = default;

void Bomber::ApplyRecord(const Npc_Data& record, Engine* engine, Game* game) {
    Enemy_Ship::ApplyRecord(record, engine, game);
    // Reads two weapon keys, so a bomber's record must hold at least two.
    guns[0] = std::make_unique<Ship_Gun>(record.weapon_keys[0], this, game);
    guns[1] = std::make_unique<Ship_Gun>(record.weapon_keys[1], this, game);
}

void Bomber::AimGuns(World_Object* aimed) {
    for (const auto& gun : guns) {
        if (gun != nullptr) {
            gun->SetTarget(aimed);
        }
    }
}

void Bomber::DropTarget(const World_Object* gone, Engine* engine, Game* game) {
    if (gone != nullptr && target.Is(gone)) {
        ClearTarget(engine, game);
        ChooseTargetAndFace(engine, game);
    }
}

void Bomber::FireGuns(const Frame& frame) {
    for (size_t i = 0; i < 2; ++i) {
        if (guns[i] != nullptr) {
            float mx = 0, my = 0;
            // The mount is turned into a world position on every call, so the shots follow the
            // ship as it moves and turns.
            MountPoint(gun_mounts[i], &mx, &my);
            guns[i]->Fire(mx, my, frame);
        }
    }
}

void Bomber::OnHpBelow50(Engine* engine, Game* game) {
    stage_80 = stage_50 = true;
    // Beside the ship in x at its own height: the smoke, at mount (18, 0), trails elsewhere.
    const float c = std::cos(angle), s = std::sin(angle);
    // Only x depends on the angle. At angle 0 the blast is 18 to the right, at 45 degrees about
    // 25.5, at 180 degrees 18 to the left. The life of 0 keeps the preset's value.
    AddShipExplosion(x + 18.0f * c + 18.0f * s, y, false, 1.0f, 0.0f, game, engine);
    // The blast list is empty because the explosion was already added above, at a place a mount
    // could not give.
    RunStage({}, {18, 0}, 0.1f, "bomber_ld_sprite", "bomber2_ld_sprite", engine, game);
}
