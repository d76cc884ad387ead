/*
 * Builds a game in which bonuses and upgrades can be exercised without a screen or a player. SetUp
 * registers the files, creates the game, fills in the weapon records and the stats, and then hands
 * a bonus bar and a unit bar to the game, which owns them from then on. Tests add units and
 * catalogue items through the helpers and move time forward with Step, which updates the world
 * first and the interface elements after it. The pointers the helpers return are not owning, so
 * they last no longer than the object they name.
 */
#pragma once
// A running level with the real base, turrets and generator, a bonus bar and a unit bar, and a
// catalogue of upgrade items, for the bonus effects, the timed bonuses and the upgrade panels.

#include <memory>
#include <string>
#include <vector>

#include "bonuses_upgrades/bonus.h"
#include "bonuses_upgrades/bonus_bar.h"
#include "core/game.h"
#include "core/level.h"
#include "core/tags.h"
#include "engine_toolkit/sprite.h"
#include "interface/unit_bar.h"
#include "player/generator.h"
#include "player/player_base.h"
#include "player/player_turret.h"
#include "tests/player/player_fixture.h"
#include "weapons_effects/turret_weapon.h"

// Public, so the cases of a table can read the game through the fixture they are handed.
class Bonus_Fixture : public Player_Fixture {
public:
    using Player_Fixture::Add;
    using Player_Fixture::Count_Kind_Of;
    using Player_Fixture::Count_Tag;
    using Player_Fixture::engine;
    using Player_Fixture::game;

    static constexpr const char* k_Sounds[] = {"bonus_rof",
                                               "bonus_double_fire",
                                               "shield",
                                               "shield2",
                                               "plasma_load",
                                               "missile_load",
                                               "gauss_gun_load",
                                               "superweapon",
                                               "hack_device",
                                               "bonus_wall",
                                               "superexplosion",
                                               "emp_strike",
                                               "repair",
                                               "energy",
                                               "upgrade_points_collect",
                                               "unlock_collect",
                                               "bonus_time_out",
                                               "install",
                                               "remove",
                                               "menu_click",
                                               "unit_button_mouseover"};

    // The files are registered before MakeGame, so they are already known when the game is
    // created. The stats and weapon records come after it because they live inside the game and
    // its level.
    void SetUp() override {
        Player_Fixture::SetUp();
        for (const char* sound : k_Sounds) engine.Add_File(sound, "wav");
        engine.Add_File("particle_sprite", "png");
        MakeGame(1024, 768);
        for (const char* key :
             {"<Player_Laser>", "<Plasma_Cannon>", "<Missile_Launcher>", "<Beam_Laser>", "<Gauss_Gun>"}) {
            auto record = std::make_unique<Weapon_Data>(key);
            record->projectile_kind = "<Green_Laser>";
            record->weapon_type = "<Projectile>";
            // key is a plain character pointer, so it is compared through a std::string, by
            // content and not by address. The laser gets 300 and the other four weapons 500, which
            // lets a test tell from a shot's speed whether the laser is in use.
            record->speed = key == std::string("<Player_Laser>") ? 300 : 500;
            record->burst_count = 1;
            game->level->weapon_data.push_back(std::move(record));
        }
        Stats_Table& stats = game->stats;
        stats.full_cell_charge = 20;
        // The five durations differ, 10 to 14, so an indicator that read the wrong stat shows a
        // wrong time.
        stats.rof_bonus_time = 10;
        stats.double_fire_bonus_time = 11;
        stats.shield_bonus_time = 12;
        stats.weapon_bonus_time = 13;
        stats.gauss_bonus_time = 14;
        stats.bonus_hp = 1;
        stats.bonus_lifetime = 10;
        stats.energy_refill_countdown = 1000;
        auto bar = std::make_unique<Bonus_Bar>(984.0f, 100.0f, 0.0f, 0.0f, k_Tag_Game_Panel, game.get());
        // The plain pointer is stored before the move, since the unique_ptr is empty afterwards.
        game->bonus_bar = bar.get();
        game->AddElement(std::move(bar));
        auto units =
            std::make_unique<Unit_Bar>(1, 30.0f, 200.0f, 0.0f, 0.0f, "<Game_Panel>", game.get(), &engine);
        game->unit_bar = units.get();
        game->AddElement(std::move(units));
    }

    // The result of Get is dereferenced unchecked. Once the panel elements are closed and a frame
    // has run it is null, so a test that goes that far must ask game->bonus_bar itself.
    Bonus_Bar& Bar() { return *game->bonus_bar.Get(); }
    Unit_Bar& Units() { return *game->unit_bar.Get(); }

    Player_Turret* AddTurret(float x = 300, float y = 450) {
        return Add(std::make_unique<Player_Turret>(x, y, game.get(), &engine));
    }
    Player_Base* AddBase(float x = 512, float y = 384) {
        return Add(std::make_unique<Player_Base>(x, y, 3, game.get(), &engine));
    }
    Generator* AddGenerator(float x = 300, float y = 300) {
        return Add(std::make_unique<Generator>(x, y, game.get(), &engine));
    }
    // Units are alive once faded in.
    void SettleUnits() {
        for (int i = 0; i < 40; ++i) Step();
    }

    // One frame of the world and the elements, as the game runs it, without input.
    void Step(float dt = k_Dt) {
        // Starts false in each frame, and the world and the elements share it through the same
        // Frame, so a claim on the pointer does not carry over to the next frame.
        bool over_ui = false;
        const Frame frame{dt, &engine, game.get(), &over_ui};
        game->level->world.Walk([&](World_Object& object) { return object.Update(frame); });
        game->elements.Walk([&](Window& element) { return element.Update(frame); });
        engine.Next_Frame();
    }
    void Steps(int count, float dt = k_Dt) {
        for (int i = 0; i < count; ++i) Step(dt);
    }

    // A bonus shot and collected: its effect has been taken when this returns.
    void Collect(const std::string& kind, float x = 600, float y = 200) {
        // A bonus cannot be hit while it pops up, so the pop is waited out first, for at most 120
        // frames. The 12 frames after the hit outlast the short delay before collection; the
        // pointer must not be used after them.
        Bonus* bonus = Add(std::make_unique<Bonus>(x, y, kind, game.get(), &engine));
        for (int i = 0; i < 120 && bonus->appearing; ++i) Step();
        bonus->hit_points = 0;
        Steps(12);
    }

    void AddItem(const std::string& tag, int cost = 10, bool locked = false, bool hidden = false) {
        game->upgrade_items.push_back(std::make_unique<Upgrade_Item>(
            tag, "upgrade", "Some_Name", "Some_Text", "pic", cost, locked, hidden, game.get(), &engine));
    }
    Upgrade_Item* Item(const std::string& tag, size_t skip = 0) {
        for (const auto& item : game->upgrade_items) {
            // The tag is tested first, so skip goes down only on a match: with skip 1 the first
            // match is passed over and the second returned. With too few matches the result is
            // null.
            if (item->tag == tag && skip-- == 0) return item.get();
        }
        return nullptr;
    }

    int Indicators(const std::string& kind) {
        int count = 0;
        // Adds 1 for each match, and an indicator that is fading out still counts until the bar
        // drops it.
        for (const auto& indicator : Bar().indicators) count += indicator->kind == kind;
        return count;
    }
    Bonus_Indicator* Indicator(const std::string& kind) {
        for (const auto& indicator : Bar().indicators) {
            if (indicator->kind == kind) return indicator.get();
        }
        return nullptr;
    }
};
