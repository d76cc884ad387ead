#pragma once
// The ship fixture with what the bosses need: hull, turret and shield looks, a boss record with
// mounts and four gun keys, a few grid cells and the spawn of a boss from a scripted edge.

#include <memory>
#include <string>
#include <vector>

#include "bonuses_upgrades/bonus.h"
#include "enemies/boss_base.h"
#include "enemies/enemy_ship_turret.h"
#include "tests/enemies/ship_fixture.h"
#include "weapons_effects/particle_effects.h"

class Boss_Fixture : public Ship_Fixture {
protected:
    static constexpr float k_Cruise = 100.0f;

    void SetUp() override {
        engine.Add_File("shield2", "wav");
        Ship_Fixture::SetUp();
        for (const char* hull : {"boss1", "boss2", "boss3", "boss4", "boss5"}) {
            for (const char* look : {"_sprite", "_ld_sprite", "_md_sprite", "_cd_sprite"}) {
                GiveSprite((std::string(hull) + look).c_str(), 200, 200);
            }
        }
        for (const char* name :
             {"karanwar_turret_sprite", "karanwar2_turret_sprite", "krollmox_turret_sprite",
              "krollmox2_turret_sprite", "faidarin_turret_sprite", "particle_sprite", "enemy_turret_sprite",
              "enemy_turret_platform_sprite", "enemy_turret_platform2_sprite"}) {
            GiveSprite(name, 40, 40);
        }
        game->stats.enemy_turret_hp = 30;
        game->stats.enemy_turret2_hp = 60;
        settings.easy = true;
    }

    // A "Boss" record with distinct mounts and the four gun keys.
    Npc_Data& AddBossRecord(const std::string& type_name, const std::string& key, float hp = 1000.0f,
                            int score = 5000) {
        Npc_Data& record = AddRecord(type_name, key, hp, score, 0, k_Cruise);
        for (int i = 0; i < 8; ++i) {
            record.gun_mounts[static_cast<size_t>(i)] = static_cast<float>(10 * (i + 1));
            record.trail_mounts[static_cast<size_t>(i)] = static_cast<float>(-5 * (i + 1));
        }
        record.weapon_keys[2] = "<Gun_C>";
        record.weapon_keys[3] = "<Gun_D>";
        return record;
    }

    // The boss enters from the edge (1 top, 2 bottom, 3 left, 4 right) at `along`, choosing the
    // k-th candidate cell.
    template <class Boss>
    Boss* Spawn(int edge = 1, float along = 100.0f, int k = 1) {
        engine.Script_Random_Int({edge, k});
        engine.Script_Random_Float({k_Cruise, 0.5f, along});
        return Add(std::make_unique<Boss>(game.get(), &engine));
    }

    // A standing boss in the middle of the field, so nothing of its entry plays a part.
    static void Park(Boss_Base* boss, float at_x, float at_y) {
        boss->x = at_x;
        boss->y = at_y;
        boss->speed = 0;
        boss->travelling = false;
    }
    static bool AnyTurretAiming(const Boss_Base& boss) {
        for (const auto& turret : boss.turrets) {
            if (turret->has_target) return true;
        }
        return false;
    }
    std::vector<std::string> BonusKinds() const {
        std::vector<std::string> kinds;
        for (const auto& held : game->level->world) {
            if (const auto* bonus = dynamic_cast<const Bonus*>(held.get())) kinds.push_back(bonus->kind);
        }
        return kinds;
    }
    // Smoke on the host, watched through a weak reference since it may leave the world.
    Object_Ref<> AddSmokeOn(World_Object* host) {
        return Add(std::make_unique<Smoke>(host, 0.0f, 0.0f, 1.0f, game.get()));
    }
    static bool GoneOrDying(const Object_Ref<>& ref) {
        const World_Object* object = ref.Get();
        return object == nullptr || object->dying;
    }
};
