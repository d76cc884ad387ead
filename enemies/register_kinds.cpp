/*
 * Fills the spawn table with factories for enemy names. Three templates, for ships, turrets and
 * bosses, store lambdas that hold no game or engine; both come in with the spawn, which is why
 * registering can run before a Game exists. A factory returns null when no level is set, and those
 * of ships and bosses also when the level has no matching record. A ship takes the key from the
 * request, a turret its place, angle and drop, a boss nothing.
 */
#include "enemies/register_kinds.h"

#include <memory>
#include <string>
#include <vector>

#include "core/game.h"
#include "core/level.h"
#include "core/spawn_table.h"
#include "enemies/absorber.h"
#include "enemies/battleship.h"
#include "enemies/bomber.h"
#include "enemies/boss_faidarin.h"
#include "enemies/boss_karanwar.h"
#include "enemies/boss_krollmox.h"
#include "enemies/boss_krollmox2.h"
#include "enemies/carrier.h"
#include "enemies/cruiser.h"
#include "enemies/enemy_turret.h"
#include "enemies/fighter.h"
#include "enemies/mine_carrier.h"

namespace {

// A ship whose key names no unit record is not put into the world: it would have neither hit
// points nor weapons. The level's loader has logged the missing record already.
template <class Ship>
void RegisterShip(const char* name, int variant, const char* record_1, const char* record_2) {
    // The lambda outlives this call, so it copies the variant and the two pointers. The text
    // itself is not copied, so the record types must be strings that last as long as the table, as
    // literals do.
    Spawn_Kinds().Register(
        name, [=](const Spawn_Request& request, Game* game, Engine* engine) -> std::unique_ptr<World_Object> {
            // The level is tested first because the search goes through it. Both names of a pair
            // pass the same two record types, so Fighter and Fighter2 differ here by their variant
            // alone.
            if (game->level == nullptr ||
                game->level->FindNpcData({record_1, record_2}, request.key) == nullptr) {
                return nullptr;
            }
            return std::make_unique<Ship>(variant, request.key, game, engine);
        });
}

template <class Turret>
void RegisterTurret(const char* name) {
    // The template argument fixes the turret class, so nothing needs capturing. No record is
    // looked up; a level is the one condition.
    Spawn_Kinds().Register(
        name, [](const Spawn_Request& request, Game* game, Engine* engine) -> std::unique_ptr<World_Object> {
            if (game->level == nullptr) {
                return nullptr;
            }
            return std::make_unique<Turret>(request.x, request.y, request.angle, request.drop_kind,
                                            request.drop_chance, game, engine);
        });
}

// A boss without its record would fly with neither hit points nor turrets, so it is not made. Its
// hull, in every stage of damage, and its turrets are drawn from a sheet of its own.
template <class Boss>
void RegisterBoss(const char* key, const char* record_type, std::vector<std::string> art) {
    // art is moved away here, and the lambda below does not miss it: [=] copies only what the body
    // names, which is key and record_type.
    Spawn_Kinds().RegisterOwnArt(key, std::move(art));
    Spawn_Kinds().Register(
        key, [=](const Spawn_Request&, Game* game, Engine* engine) -> std::unique_ptr<World_Object> {
            // key is both the spawn name and the key of the record, so the request goes unread.
            if (game->level == nullptr || game->level->FindNpcData({record_type}, key) == nullptr) {
                return nullptr;
            }
            return std::make_unique<Boss>(game, engine);
        });
}
}  // namespace

void RegisterEnemyKinds() {
    RegisterShip<Absorber>("Absorber", 1, "Absorber", "Absorber2");
    RegisterShip<Absorber>("Absorber2", 2, "Absorber", "Absorber2");
    RegisterShip<Fighter>("Fighter", 1, "Fighter", "Fighter2");
    RegisterShip<Fighter>("Fighter2", 2, "Fighter", "Fighter2");
    RegisterShip<Carrier>("Carrier", 1, "Carrier", "Carrier2");
    RegisterShip<Carrier>("Carrier2", 2, "Carrier", "Carrier2");
    RegisterShip<Mine_Carrier>("Mine_Carrier", 1, "Mine_Carrier", "Mine_Carrier2");
    RegisterShip<Mine_Carrier>("Mine_Carrier2", 2, "Mine_Carrier", "Mine_Carrier2");
    RegisterShip<Cruiser>("Cruiser", 1, "Cruiser", "Cruiser2");
    RegisterShip<Cruiser>("Cruiser2", 2, "Cruiser", "Cruiser2");
    RegisterShip<Bomber>("Bomber", 1, "Bomber", "Bomber2");
    RegisterShip<Bomber>("Bomber2", 2, "Bomber", "Bomber2");
    RegisterShip<Battleship>("Battleship", 1, "Battleship", "Battleship2");
    RegisterShip<Battleship>("Battleship2", 2, "Battleship", "Battleship2");
    RegisterTurret<Enemy_Turret>(k_Spawn_Enemy_Turret);
    RegisterTurret<Enemy_Turret2>(k_Spawn_Enemy_Turret2);
    RegisterBoss<Boss_Karanwar>(
        "<Boss_Karanwar>", "Boss",
        {"boss1_sprite", "boss1_ld_sprite", "boss1_md_sprite", "boss1_cd_sprite", "karanwar_turret_sprite"});
    RegisterBoss<Boss_Karanwar2>(
        "<Boss_Karanwar2>", "Boss",
        {"boss4_sprite", "boss4_ld_sprite", "boss4_md_sprite", "boss4_cd_sprite", "karanwar2_turret_sprite"});
    RegisterBoss<Boss_Faidarin>(
        "<Boss_Faidarin>", "Boss",
        {"boss3_sprite", "boss3_ld_sprite", "boss3_md_sprite", "boss3_cd_sprite", "faidarin_turret_sprite"});
    RegisterBoss<Boss_Krollmox>(
        "<Boss_Krollmox>", "Boss",
        {"boss2_sprite", "boss2_ld_sprite", "boss2_md_sprite", "boss2_cd_sprite", "krollmox_turret_sprite"});
    // The last boss has its record under a type of its own, Boss_Last, and lists a sixth sheet
    // besides the five that the other bosses have.
    RegisterBoss<Boss_Krollmox2>(k_Spawn_Final_Boss, "Boss_Last",
                                 {"boss5_sprite", "boss5_ld_sprite", "boss5_md_sprite", "boss5_cd_sprite",
                                  "krollmox2_turret_sprite", "boss_shield_ani_texture"});
}
