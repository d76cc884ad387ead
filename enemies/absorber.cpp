/*
 * Sets up a one-gun raider and connects it to the shared raider behaviour. The constructor passes
 * the look and target rules to Raider_Ship, loads the record, then picks the first cell and turns
 * toward it. ApplyRecord builds the gun, and AimGuns and FireGuns hand it the target and the
 * shots.
 */
#include "enemies/absorber.h"

#include "core/game.h"
#include "core/tags.h"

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

Raider_Rules AbsorberRules() {
    Raider_Rules rules;
    rules.target_tags = k_Absorber_Target_Tags;
    rules.aim_window = Absorber::k_Aim_Window;
    return rules;
}
}  // namespace

Absorber::Absorber(int ship_variant, const std::string& key, Game* game, Engine* engine)
    : Raider_Ship(k_Tag_Absorber, ship_variant, AbsorberLook(), AbsorberRules(), game) {
    LoadRecord({"Absorber", "Absorber2"}, key, game, engine, "parts1.px",
               {{0.1f, 0.01f, 0.5f}, {0.1f, 0.01f, 0.5f}, {0.15f, 0.05f, 0.8f}, {0.15f, 0.05f, 0.8f}},
               "absorber_sprite", "absorber2_sprite");
    EnterTowardFarCell(engine, game);
    // Has to come after EnterTowardFarCell, because the heading is worked out from the entry
    // position and the destination.
    angle = AngleTo(x, y, destination_x, destination_y) - k_Half_Pi;
}

Absorber::~Absorber() = default;

void Absorber::ApplyRecord(const Npc_Data& record, Engine* engine, Game* game) {
    Enemy_Ship::ApplyRecord(record, engine, game);
    gun = std::make_unique<Ship_Gun>(record.weapon_keys[0], this, game);
}

void Absorber::AimGuns(World_Object* aimed) {
    if (gun != nullptr) {
        gun->SetTarget(aimed);
    }
}

void Absorber::FireGuns(const Frame& frame) {
    if (gun != nullptr) {
        gun->Fire(x, y, frame);
    }
}

void Absorber::DropTarget(const World_Object* gone, Engine* engine, Game* game) {
    // The loss of a unit other than the current target changes nothing, and neither does a null.
    if (gone != nullptr && target.Is(gone)) {
        ClearTarget(engine, game);
        ChooseTargetAndFace(engine, game, gone);
    }
}

void Absorber::OnHpBelow50(Engine* engine, Game* game) {
    // This ship has a single damage stage, so the 80 flag is marked together with the 50 flag.
    stage_80 = stage_50 = true;
    RunStage({{{0, 0}, 1.0f}}, {0, 0}, 0.1f, "absorber_ld_sprite", "absorber2_ld_sprite", engine, game);
}
