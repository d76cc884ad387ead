// A real player shot kills a real enemy ship: the killing hit, and once the ship's death delay has
// run, its score, the kill, the score text and the bonus roll.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "enemies/absorber.h"
#include "enemies/fighter.h"
#include "tests/enemies/ship_fixture.h"
#include "weapons_effects/explosion.h"
#include "weapons_effects/floating_text.h"
#include "weapons_effects/gauss.h"
#include "weapons_effects/player_shots.h"

namespace {

enum class Shot { Green, Missile, Gauss, Plasma };
enum class Hull { Fighter, Absorber };

constexpr float k_Ship_X = 512, k_Ship_Y = 384;  // the middle of the field, where an absorber stands
constexpr int k_Score = 25;

struct Kill_Case {
    const char* name;
    Shot shot;
    Hull hull;
    int drop_chance;
    bool stage_on_kill;  // only the bolt calls the stages on the killing hit
};

class Kill_Protocol : public Ship_Fixture, public ::testing::WithParamInterface<Kill_Case> {
protected:
    void SetUp() override {
        Ship_Fixture::SetUp();
        GiveSprite("laser_green_sprite", 16, 44);
        GiveSprite("missile_sprite", 16, 40);
        GiveSprite("gauss_bullet_sprite", 16, 16);
        GiveSprite("plasma_ball_sprite", 40, 40);
        GiveSprite("particle_sprite", 8, 8);
        engine.Set_Mouse(0, 0);  // far from the ship: the bolt does not end at the cursor
    }

    // The ship entered from the top edge, then parked standing in the middle of the field.
    Enemy_Ship* AddShip(Hull hull, int drop_chance) {
        const char* type = hull == Hull::Fighter ? "Fighter" : "Absorber";
        AddRecord(type, "<K>", 100.0f, k_Score, drop_chance);
        engine.Script_Random_Int({1});
        engine.Script_Random_Float({100.0f, 0.5f, 300.0f, 400.0f, 300.0f});
        Enemy_Ship* ship = nullptr;
        if (hull == Hull::Fighter) {
            ship = Add(std::make_unique<Fighter>(1, "<K>", game.get(), &engine));
        } else {
            ship = Add(std::make_unique<Absorber>(1, "<K>", game.get(), &engine));
        }
        ship->x = k_Ship_X;
        ship->y = k_Ship_Y;
        ship->speed = 0;
        ship->destination_x = k_Ship_X;
        ship->destination_y = k_Ship_Y;
        ship->alpha = 255;
        return ship;
    }

    // A player turret far away, out of the ship's sight, owns the shot; its hits count.
    Projectile* Fire(Shot shot, float damage) {
        Stand_In_Unit* owner = AddUnit("<Player_Turret>", 100, 700);
        owner->dead = true;
        const float at_x = k_Ship_X, at_y = k_Ship_Y, speed = 0;
        switch (shot) {
            case Shot::Green:
                return Add(
                    std::make_unique<Green_Laser>(at_x, at_y, damage, speed, 0, owner, &engine, game.get()));
            case Shot::Missile:
                return Add(
                    std::make_unique<Missile>(at_x, at_y, damage, speed, 0, owner, &engine, game.get()));
            case Shot::Gauss:
                return Add(
                    std::make_unique<Gauss_Bullet>(at_x, at_y, damage, speed, 0, owner, &engine, game.get()));
            case Shot::Plasma:
                return Add(
                    std::make_unique<Plasma_Ball>(at_x, at_y, damage, speed, 0, owner, &engine, game.get()));
        }
        return nullptr;
    }
};

TEST_P(Kill_Protocol, TheKillingHitThenScoreKillTextAndDropAfterTheDeathDelay) {
    const Kill_Case& c = GetParam();
    Enemy_Ship* ship = AddShip(c.hull, c.drop_chance);
    Step();  // the ship takes its box where it stands
    ASSERT_FALSE(ship->IsDead());
    Projectile* shot = Fire(c.shot, 150);

    // The ship updates before the shot: the hit lands in this frame, the death starts in the next.
    Step();
    EXPECT_LE(ship->hit_points, 0.0f);
    EXPECT_FLOAT_EQ(game->hits, 1);
    EXPECT_EQ(ship->stage_50, c.stage_on_kill);
    EXPECT_EQ(InWorld(shot), c.shot != Shot::Green) << "only the bolt is spent on what it destroys";
    EXPECT_FALSE(ship->dying);

    Step();
    EXPECT_TRUE(ship->dying);
    EXPECT_TRUE(ship->IsDead());
    const int explosions = Count<Explosion>();
    Steps(5);
    // Still inside its 0.1 s delay: nothing counted yet.
    EXPECT_TRUE(InWorld(ship));
    EXPECT_EQ(game->level_score, 0);
    EXPECT_EQ(game->level_kills, 0);
    EXPECT_TRUE(Elements<Score_Text>().empty());
    Steps(2);
    ASSERT_FALSE(InWorld(ship));
    EXPECT_EQ(game->level_score, k_Score);
    EXPECT_EQ(game->level_kills, 1);
    EXPECT_EQ(Count<Explosion>(), explosions + 1);
    const std::vector<const Score_Text*> texts = Elements<Score_Text>();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->value, k_Score);
    EXPECT_EQ(texts[0]->text, std::to_string(k_Score));
    EXPECT_EQ(CountTag("<Bonus>"), c.drop_chance == 100 ? 1 : 0);

    // A shot still flying through the wreck's place counts nothing more.
    Steps(10);
    EXPECT_EQ(game->level_kills, 1);
    EXPECT_EQ(game->level_score, k_Score);
    EXPECT_FLOAT_EQ(game->hits, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Shots, Kill_Protocol,
    ::testing::Values(Kill_Case{"GreenFighterDrops", Shot::Green, Hull::Fighter, 100, true},
                      Kill_Case{"GreenAbsorberNoDrop", Shot::Green, Hull::Absorber, 0, true},
                      Kill_Case{"MissileFighterNoDrop", Shot::Missile, Hull::Fighter, 0, false},
                      Kill_Case{"MissileAbsorberDrops", Shot::Missile, Hull::Absorber, 100, false},
                      Kill_Case{"GaussFighterDrops", Shot::Gauss, Hull::Fighter, 100, false},
                      Kill_Case{"GaussAbsorberNoDrop", Shot::Gauss, Hull::Absorber, 0, false},
                      Kill_Case{"PlasmaFighterNoDrop", Shot::Plasma, Hull::Fighter, 0, false},
                      Kill_Case{"PlasmaAbsorberDrops", Shot::Plasma, Hull::Absorber, 100, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
