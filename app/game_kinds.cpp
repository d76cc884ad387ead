/*
 * Hands registration to five subsystems in turn; Run_Starvault calls it before creating the
 * engine, so registering cannot rely on one.
 */
#include "app/game_kinds.h"

#include "bonuses_upgrades/register_kinds.h"
#include "enemies/register_kinds.h"
#include "interface/register_kinds.h"
#include "player/register_kinds.h"
#include "weapons_effects/register_kinds.h"

void Register_Game_Kinds() {
    RegisterWeaponsEffectsKinds();
    RegisterPlayerKinds();
    RegisterEnemyKinds();
    RegisterBonusKinds();
    RegisterInterfaceKinds();
}
