// The base's fall and the ships on the field: the real ships of every kind it tells let go of
// whatever they aim at; the other objects are left to their own rules.

#include <gtest/gtest.h>

#include "enemies/absorber.h"
#include "enemies/battleship.h"
#include "enemies/bomber.h"
#include "enemies/cruiser.h"
#include "enemies/enemy_turret.h"
#include "enemies/fighter.h"
#include "player/friendly_ship.h"
#include "tests/enemies/hull_fixture.h"

namespace {

// Sets up weapons and a record for the kinds of ship the first test builds, so the ships can be
// made straight from their constructors without loading a level.
class Base_Fall_Test : public Hull_Fixture {
protected:
    void SetUp() override {
        Hull_Fixture::SetUp();
        for (const char* key : {"<Gun_A>", "<Gun_B>", "<Gun_C>"}) {
            AddWeapon(key);
        }
        AddRecord("Fighter", "<F>");
        AddRecord("Absorber", "<A>");
        AddRecord("Bomber", "<B>");
        AddRecord("Cruiser", "<Cr>");
        // The third weapon key is set here because a battleship carries three turrets and its last
        // one takes its gun from this key.
        AddRecord("Battleship", "<Bs>").weapon_keys[2] = "<Gun_C>";
        AddRecord("Friendly", "<Friendly_Cruiser>");
    }
};

TEST_F(Base_Fall_Test, EveryShipItTellsLetsGoOfATargetThatIsNotTheBase) {
    // First in the list, so every unscripted pick (the first candidate) lands on it, not the base.
    Stand_In_Unit* turret = AddUnit("<Player_Turret>", 300, 300);
    Player_Base* base = AddBase(512, 384);
    Fighter* fighter = Add(std::make_unique<Fighter>(1, "<F>", game.get(), &engine));
    Absorber* absorber = Add(std::make_unique<Absorber>(1, "<A>", game.get(), &engine));
    Bomber* bomber = Add(std::make_unique<Bomber>(1, "<B>", game.get(), &engine));
    Cruiser* cruiser = Add(std::make_unique<Cruiser>(1, "<Cr>", game.get(), &engine));
    Battleship* battleship = Add(std::make_unique<Battleship>(1, "<Bs>", game.get(), &engine));
    Friendly_Ship* friendly = Add(std::make_unique<Friendly_Ship>(2, 700.0f, 500.0f, game.get(), &engine));
    // These two have not arrived anywhere, so the pick that arrival would bring is made by hand.
    // The fighter needs no such call: it already aims at the turret once added.
    absorber->ChooseTargetAndFace(&engine, game.get());
    bomber->ChooseTargetAndFace(&engine, game.get());
    // Set by hand because the ship has not flown to a cell; the check after the fall then has a
    // stay to see ended.
    battleship->stationed = true;
    for (Turret_Hull* hull : {static_cast<Turret_Hull*>(cruiser), static_cast<Turret_Hull*>(battleship)}) {
        for (const auto& gun_turret : hull->turrets) gun_turret->ChooseTarget(&engine, game.get());
    }
    // Aimed at the fighter, so letting go here cannot be put down to the target being the fallen
    // base.
    for (const auto& gun_turret : friendly->turrets) {
        gun_turret->target = fighter;
        gun_turret->has_target = true;
    }
    // Without these checks the null targets expected after the fall would also pass for ships that
    // never aimed at anything.
    ASSERT_EQ(fighter->target.Get(), turret);
    ASSERT_TRUE(fighter->run);
    ASSERT_EQ(absorber->target.Get(), turret);
    ASSERT_EQ(bomber->target.Get(), turret);
    ASSERT_EQ(cruiser->turrets.size(), 2u);
    ASSERT_EQ(battleship->turrets.size(), 3u);
    ASSERT_EQ(friendly->turrets.size(), 2u);
    for (const Enemy_Ship_Turret* gun_turret : {cruiser->turrets[0].get(), battleship->turrets[2].get()}) {
        ASSERT_EQ(gun_turret->target.Get(), turret);
    }

    // No Step follows, so the targets must be gone by the time the fall returns, not after the
    // ships' next update.
    Fall(base);
    EXPECT_EQ(fighter->target.Get(), nullptr);
    EXPECT_FALSE(fighter->run);
    // For these two the stay must end together with the target.
    for (const Raider_Ship* raider :
         {static_cast<Raider_Ship*>(absorber), static_cast<Raider_Ship*>(bomber)}) {
        SCOPED_TRACE(raider->tag);
        EXPECT_EQ(raider->target.Get(), nullptr);
        EXPECT_FALSE(raider->stationed);
    }
    EXPECT_FALSE(battleship->stationed);
    for (const Turret_Hull* hull :
         {static_cast<Turret_Hull*>(cruiser), static_cast<Turret_Hull*>(battleship)}) {
        SCOPED_TRACE(hull->tag);
        for (const auto& gun_turret : hull->turrets) {
            EXPECT_FALSE(gun_turret->has_target);
            EXPECT_EQ(gun_turret->target.Get(), nullptr);
        }
    }
    for (const auto& gun_turret : friendly->turrets) {
        EXPECT_FALSE(gun_turret->has_target);
        EXPECT_EQ(gun_turret->target.Get(), nullptr);
    }
}

TEST_F(Base_Fall_Test, AnObjectOfAnotherTagIsNotToldAndLetsGoOfTheFallenBaseByItself) {
    Player_Base* base = AddBase(512, 384);
    Enemy_Turret* enemy_turret =
        Add(std::make_unique<Enemy_Turret>(600, 400, 0.0f, "<Bonus_Wall>", 0, game.get(), &engine));
    // The state is set directly, past its appearing and already aimed, so the test depends on
    // neither a wait nor a target pick.
    enemy_turret->appearing = false;
    enemy_turret->target = base;
    enemy_turret->has_target = true;

    Fall(base);
    // The reference still resolves to the base here: it has fallen but its object still exists, so
    // only the turret's own update can drop it.
    EXPECT_TRUE(enemy_turret->has_target);
    EXPECT_EQ(enemy_turret->target.Get(), base);
    // Its own update finds the base dead.
    Step();
    EXPECT_FALSE(enemy_turret->has_target);
    EXPECT_EQ(enemy_turret->target.Get(), nullptr);
}

}  // namespace
