/*
 * Adds the art, mine settings and weapon records that tests of heavier hulls, turrets and magnet
 * mines need on top of the running level, plus ways to count shots and land damage.
 */
#pragma once
// The ship fixture with the art of the heavier ships and their turrets, and weapon records.

#include <memory>
#include <string>

#include "tests/enemies/ship_fixture.h"
#include "tests/support/fixture_weapon.h"
#include "weapons_effects/hit_protocol.h"

class Hull_Fixture : public Ship_Fixture {
protected:
    void SetUp() override {
        // Must run first: it creates the game and level that the sprites and stats below are
        // written into.
        Ship_Fixture::SetUp();
        for (const char* name :
             {"cruiser_sprite",           "cruiser2_sprite",           "cruiser_ld_sprite",
              "cruiser_md_sprite",        "cruiser2_ld_sprite",        "cruiser2_md_sprite",
              "battleship_sprite",        "battleship2_sprite",        "battleship_ld_sprite",
              "battleship_md_sprite",     "battleship_cd_sprite",      "battleship2_ld_sprite",
              "battleship2_md_sprite",    "battleship2_cd_sprite",     "bomber_sprite",
              "bomber2_sprite",           "bomber_ld_sprite",          "bomber2_ld_sprite",
              "mine_carrier_sprite",      "mine_carrier2_sprite",      "mine_carrier_ld_sprite",
              "mine_carrier_md_sprite",   "mine_carrier2_ld_sprite",   "mine_carrier2_md_sprite",
              "enemy_ship_turret_sprite", "enemy_ship_turret2_sprite", "enemy_magnet_mine_sprite"}) {
            GiveSprite(name, 40, 40);
        }
        game->stats.mine_carrier_mine_interval = 2.0f;
        game->stats.enemy_magnet_mine_max_speed = 120.0f;
        game->stats.enemy_magnet_mine_acceleration = 60.0f;
        game->stats.enemy_magnet_mine_damage = 3.0f;
    }

    // Appends only, so a test that wants another record under the same key clears weapon_data
    // first, as the direct weapon test does.
    void AddWeapon(const std::string& key, const char* aim = "<Homing>", float reload = 0.5f) {
        game->level->weapon_data.push_back(Fixture_Weapon(key, "<Red_Laser>", aim, 1, reload, 300));
    }
    int Shots() const { return Count<Projectile>(); }
    // A hit as the player's shots land it: the damage, then the stages whose lines were crossed.
    void Hit(World_Object* target, float damage) {
        // Nothing leaves the world here: hit points may end at or below zero, and the target goes
        // only when the world is stepped afterwards.
        target->hit_points -= damage;
        CallDamageStages(*target, &engine, game.get());
    }
};
