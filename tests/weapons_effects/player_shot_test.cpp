// The player's laser bolt, plasma ball and missile against every kind of object they meet: damage,
// counted hits, whether the shot is spent, the damage stages, the sounds and the screen bounds.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/weapons_effects/shot_fixture.h"
#include "weapons_effects/explosion.h"
#include "weapons_effects/particle_effects.h"
#include "weapons_effects/player_shots.h"

namespace {

enum class Shot { Green, Plasma, Missile };

class Player_Shots : public Shot_Fixture {
protected:
    void SetUp() override {
        Shot_Fixture::SetUp();
        engine.Set_Mouse(0, 0);  // far from the shots: no bolt ends at the cursor here
    }

    // An owner out of every shot's way.
    World_Object* Owner(const std::string& tag) {
        Target* owner = AddTarget(tag, 900, 100);
        // Shots skip dead objects, so the owner cannot become a target itself, while its tag and
        // angle can still be read.
        owner->dead = true;
        return owner;
    }

    // The defaults suit the tables: a target at 500, 400 is hit in the first step and 25 damage
    // takes it from 100 to 75. The shot is fired at angle 0, toward +y. The owner may be null,
    // which gives a shot with an empty owner tag.
    Projectile* Fire(Shot shot, World_Object* owner, float at_x = 500, float at_y = 400, float speed = 10,
                     float damage = 25) {
        switch (shot) {
            case Shot::Green:
                return Add(
                    std::make_unique<Green_Laser>(at_x, at_y, damage, speed, 0, owner, &engine, game.get()));
            case Shot::Plasma:
                return Add(
                    std::make_unique<Plasma_Ball>(at_x, at_y, damage, speed, 0, owner, &engine, game.get()));
            case Shot::Missile:
                return Add(
                    std::make_unique<Missile>(at_x, at_y, damage, speed, 0, owner, &engine, game.get()));
        }
        // Not reached for the three enumerators, which all return above.
        return nullptr;
    }

    // Spent: a bolt or missile has left the world, a plasma ball has hidden.
    bool Spent(Shot shot, Projectile* projectile) {
        // The ball stays in the world for a while after its hit, so its flag can be read here;
        // once it has left, this read would touch a freed object. The cast relies on shot being
        // the kind that was fired.
        if (shot == Shot::Plasma) return static_cast<Plasma_Ball*>(projectile)->hidden;
        return !InWorld(projectile);
    }
};

// Expected result of one shot with 25 damage. The hit points may end below zero, as in 20 - 25 =
// -5, and hits is what the game has counted after one step. The stages are the calls recorded by
// the target, in order, and an empty list means that none came.
struct Hit_Case {
    const char* name;
    Shot shot;
    const char* owner;
    const char* target;
    float target_hp;
    float hp_after;
    float hits;
    bool spent;
    std::vector<std::string> stages;
};

class Hit_Table : public Player_Shots, public ::testing::WithParamInterface<Hit_Case> {};

// The target is added before the shot and both overlap from the start, so the single step holds
// the whole encounter. The five checks are independent: a shot can damage without counting, as the
// bolt does on an asteroid, or be spent without damage.
TEST_P(Hit_Table, DamageCountSpendingAndStages) {
    const Hit_Case& c = GetParam();
    Target* target = AddTarget(c.target, 500, 400, c.target_hp);
    Projectile* projectile = Fire(c.shot, Owner(c.owner));
    Step();
    EXPECT_FLOAT_EQ(target->hit_points, c.hp_after);
    EXPECT_FLOAT_EQ(game->hits, c.hits);
    EXPECT_EQ(Spent(c.shot, projectile), c.spent);
    EXPECT_EQ(target->calls, c.stages);
}

const char* const k_Turret = "<Player_Turret>";
// With this tag no shot damages a bonus. The bolt also flies through an unlock bonus, while the
// ball and the missile are stopped by it.
const char* const k_Base = "<Base_Turret>";
using V = std::vector<std::string>;

// The owner's tag decides whether a hit counts, and not alike for all shots: from <Extra_Turret>
// the bolt counts 0 but the ball counts 1. Asteroids lose hit points to the bolt and the ball
// without a count or a stage. At 75 hit points only stage 80 is passed; at -5 the bolt calls all
// three, while the ball and the missile call none and fly on.
INSTANTIATE_TEST_SUITE_P(
    Tags, Hit_Table,
    ::testing::Values(
        Hit_Case{"GreenSurvivor", Shot::Green, k_Turret, "<Fighter>", 100, 75, 1, true, V{"80"}},
        // The bolt calls every stage it passes, in order, on the killing hit as well.
        Hit_Case{"GreenKill", Shot::Green, k_Turret, "<Boss>", 20, -5, 1, true, V{"80", "50", "30"}},
        Hit_Case{"GreenAsteroid", Shot::Green, k_Turret, "<Asteroid>", 100, 75, 0, true, V{}},
        Hit_Case{"GreenBonus", Shot::Green, k_Turret, "<Bonus>", 100, 75, 1, true, V{"80"}},
        Hit_Case{"GreenUnlock", Shot::Green, k_Turret, "<Unlock_Bonus>", 100, 75, 1, true, V{"80"}},
        Hit_Case{"GreenBaseBonus", Shot::Green, k_Base, "<Bonus>", 100, 100, 0, false, V{}},
        Hit_Case{"GreenBaseUnlock", Shot::Green, k_Base, "<Unlock_Bonus>", 100, 100, 0, false, V{}},
        Hit_Case{"GreenBaseAsteroid", Shot::Green, k_Base, "<Asteroid>", 100, 75, 0, true, V{}},
        Hit_Case{"GreenWall", Shot::Green, k_Turret, "<Wall>", 100, 100, 0, false, V{}},
        Hit_Case{"GreenUncountedOwner", Shot::Green, "<Extra_Turret>", "<Enemy_Drone>", 100, 75, 0, true,
                 V{"80"}},
        Hit_Case{"GreenEnemyMissile", Shot::Green, k_Turret, "<Enemy_Missile>", 1, -24, 1, true,
                 V{"80", "50", "30"}},
        Hit_Case{"PlasmaSurvivor", Shot::Plasma, k_Turret, "<Carrier>", 100, 75, 1, true, V{"80"}},
        // A hit that destroys calls no stage and the ball flies on.
        Hit_Case{"PlasmaKill", Shot::Plasma, k_Turret, "<Carrier>", 20, -5, 1, false, V{}},
        Hit_Case{"PlasmaAsteroid", Shot::Plasma, k_Turret, "<Asteroid>", 100, 75, 0, true, V{}},
        Hit_Case{"PlasmaUncountedOwner", Shot::Plasma, "<Extra_Turret>", "<Absorber>", 100, 75, 1, true,
                 V{"80"}},
        Hit_Case{"PlasmaBaseBonus", Shot::Plasma, k_Base, "<Bonus>", 100, 100, 0, false, V{}},
        // Neither passed over nor listed: it stops the ball without damage.
        Hit_Case{"PlasmaBaseUnlock", Shot::Plasma, k_Base, "<Unlock_Bonus>", 100, 100, 0, true, V{}},
        Hit_Case{"PlasmaShield", Shot::Plasma, k_Turret, "<Reflect_Shield>", 100, 100, 0, false, V{}},
        Hit_Case{"MissileSurvivor", Shot::Missile, k_Turret, "<Battleship>", 100, 75, 1, true, V{"80"}},
        Hit_Case{"MissileKill", Shot::Missile, k_Turret, "<Battleship>", 20, -5, 1, false, V{}},
        // Asteroids are ordinary targets of the missile.
        Hit_Case{"MissileAsteroid", Shot::Missile, k_Turret, "<Asteroid>", 100, 75, 1, true, V{"80"}},
        Hit_Case{"MissileBaseAsteroid", Shot::Missile, k_Base, "<Asteroid>", 100, 75, 1, true, V{"80"}},
        Hit_Case{"MissileBaseBonus", Shot::Missile, k_Base, "<Bonus>", 100, 100, 0, false, V{}},
        Hit_Case{"MissileBaseUnlock", Shot::Missile, k_Base, "<Unlock_Bonus>", 100, 100, 0, true, V{}},
        Hit_Case{"MissileUncountedOwner", Shot::Missile, "<Friendly_Ship>", "<Cruiser>", 100, 75, 0, true,
                 V{"80"}},
        Hit_Case{"MissileGenerator", Shot::Missile, k_Turret, "<Generator>", 100, 100, 0, false, V{}}),
    [](const auto& info) { return std::string(info.param.name); });

// Counts objects of T or of a type derived from it, as they stand in the world now; effects that
// have ended are no longer included.
template <class T>
int CountOf(const Level& level) {
    int count = 0;
    for (const auto& object : level.world) count += dynamic_cast<const T*>(object.get()) != nullptr;
    return count;
}

TEST_F(Player_Shots, BoltsAndBallsSparkWhereTheyHitAndMissilesExplode) {
    // With 1000 hit points both fighters survive all the shots. A kill would let the ball or the
    // missile fly on and change the counts.
    AddTarget("<Fighter>", 500, 400, 1000);
    AddTarget("<Fighter>", 505, 400, 1000);
    Fire(Shot::Green, Owner(k_Turret));
    Step();
    EXPECT_EQ(CountOf<Hit_Particles>(level()), 1) << "the bolt is spent on the first";
    Fire(Shot::Plasma, Owner(k_Turret));
    Step();
    EXPECT_EQ(CountOf<Hit_Particles>(level()), 3) << "the ball sparks on both";
    Fire(Shot::Missile, Owner(k_Turret));
    Step();
    // The counts are running totals, since the earlier sparks still live: 1 from the bolt and 2
    // from the ball, none from the missile.
    EXPECT_EQ(CountOf<Hit_Particles>(level()), 3);
    // One explosion although two fighters overlap: the missile is spent on the first survivor.
    EXPECT_EQ(CountOf<Explosion>(level()), 1);
    // Far from the fighters, so the fourth spark can only come from the asteroid, which sparks
    // although its hits are not counted.
    AddTarget("<Asteroid>", 100, 100);
    Fire(Shot::Green, Owner(k_Turret), 100, 100);
    Step();
    EXPECT_EQ(CountOf<Hit_Particles>(level()), 4);
}

TEST_F(Player_Shots, AShotWithoutOwnerKeepsItsAngleAndCountsNoHit) {
    Target* target = AddTarget("<Fighter>", 500, 400);
    auto* bolt = Add(std::make_unique<Green_Laser>(500, 400, 25, 10, 0.4f, nullptr, &engine, game.get()));
    // Without an owner the cursor is not recorded as an end point.
    EXPECT_FALSE(bolt->has_stop_point);
    EXPECT_FLOAT_EQ(bolt->heading, 0.4f);
    EXPECT_TRUE(bolt->owner_tag.empty());
    Step();
    EXPECT_FLOAT_EQ(target->hit_points, 75);
    EXPECT_FLOAT_EQ(game->hits, 0);
}

TEST_F(Player_Shots, AFriendlyShipsBoltFliesWhereItWasAimedPastTheCursor) {
    World_Object* ship = Owner("<Friendly_Ship>");
    // Differs from the 0.4 given to the bolt, so a bolt that took its owner's facing would be
    // noticed.
    ship->angle = 2.0f;
    auto* bolt = Add(std::make_unique<Green_Laser>(500, 400, 1, 600, 0.4f, ship, &engine, game.get()));
    EXPECT_FALSE(bolt->has_stop_point);
    EXPECT_FLOAT_EQ(bolt->heading, 0.4f);
}

TEST_F(Player_Shots, ABoltEndsWithinTenPixelsOfTheCursorItWasFiredAt) {
    // Has to be set before the bolt is built, because the constructor records the stop point.
    engine.Set_Mouse(500, 450);
    World_Object* turret = Owner(k_Turret);  // facing 0: the bolt flies toward +y
    // 160 px/s for 0.0625 s is exactly 10 px a step, so y runs 430, 440, 450 without rounding.
    auto* bolt = Add(std::make_unique<Green_Laser>(500, 420, 1, 160, 0, turret, &engine, game.get()));
    engine.Set_Mouse(0, 0);  // the stop point is the one recorded at firing
    Step(0.0625f);           // y 430: 20 px away
    EXPECT_TRUE(InWorld(bolt));
    Step(0.0625f);  // y 440: 10 px is not within
    EXPECT_TRUE(InWorld(bolt));
    // Exactly 10, and the bolt is still there, so the limit itself does not end it. The next step
    // reaches the stop point, with a distance of 0.
    EXPECT_EQ(bolt->stop_distance, 10);
    Step(0.0625f);
    EXPECT_FALSE(InWorld(bolt));
}

TEST_F(Player_Shots, ABoltOnTheScreenEdgeStaysAndOnePixelBeyondGoes) {
    struct Edge {
        float x, y;
        bool stays;
    };
    // The first two lie on the edges of the 1024 x 768 screen and stay; each of the other four
    // crosses a different side by one pixel.
    for (const Edge& edge : {Edge{0, 100, true}, Edge{1024, 768, true}, Edge{-1, 100, false},
                             Edge{1025, 100, false}, Edge{300, -1, false}, Edge{300, 769, false}}) {
        // Speed 0 keeps the bolt where it is placed, and without an owner it has no stop point
        // that could remove it instead.
        auto* bolt =
            Add(std::make_unique<Green_Laser>(edge.x, edge.y, 1, 0, 0, nullptr, &engine, game.get()));
        Step();
        EXPECT_EQ(InWorld(bolt), edge.stays) << edge.x << ", " << edge.y;
    }
}

TEST_F(Player_Shots, APlasmaBallDamagesEverythingItTouchesInOneFrameThenLingers) {
    // 20 hit points, so this one is destroyed, which does not stop the ball. The survivor behind
    // it is what hides the ball.
    Target* first = AddTarget("<Fighter>", 500, 400, 20);
    Target* second = AddTarget("<Bomber>", 505, 405, 100);
    auto* ball = static_cast<Plasma_Ball*>(Fire(Shot::Plasma, Owner(k_Turret)));
    Step(0.0625f);
    EXPECT_FLOAT_EQ(first->hit_points, -5);
    EXPECT_FLOAT_EQ(second->hit_points, 75);
    EXPECT_FLOAT_EQ(game->hits, 2);
    ASSERT_TRUE(ball->hidden);
    const float hidden_x = ball->x, hidden_y = ball->y;
    // Hidden: it stays where it hit, hits nothing more and goes 1.5 s later.
    for (int frame = 0; frame < 22; ++frame) Step(0.0625f);
    EXPECT_TRUE(InWorld(ball));
    EXPECT_FLOAT_EQ(ball->x, hidden_x);
    EXPECT_FLOAT_EQ(ball->y, hidden_y);
    EXPECT_FLOAT_EQ(second->hit_points, 75);
    // With the frame of the hit this is step 24, and 24 x 0.0625 = 1.5 s. After 23 steps the ball
    // was still there.
    Step(0.0625f);
    EXPECT_FALSE(InWorld(ball));
}

TEST_F(Player_Shots, AMissileThatDestroysOneEnemyExplodesOnTheNextInTheSameFrame) {
    // The weak target is listed first on purpose: its death leaves the missile flying, and the
    // survivor then spends it. The other way round the missile would be gone before it reached the
    // second.
    Target* first = AddTarget("<Fighter>", 500, 400, 10);
    Target* second = AddTarget("<Fighter>", 502, 402, 100);
    Projectile* missile = Fire(Shot::Missile, Owner(k_Turret));
    Step();
    EXPECT_FLOAT_EQ(first->hit_points, -15);
    EXPECT_FLOAT_EQ(second->hit_points, 75);
    EXPECT_FALSE(InWorld(missile));
    EXPECT_FLOAT_EQ(game->hits, 2);
}

TEST_F(Player_Shots, AMissileSpeedsUpAndGoesFiveHundredPixelsBeyondTheScreen) {
    auto* missile = static_cast<Missile*>(Fire(Shot::Missile, nullptr, 500, 1200, 100));
    Step(0.5f);
    ASSERT_TRUE(InWorld(missile)) << "still within 500 px of the screen's edge";
    // 100 + 500 x 0.5 = 350. The missile moves before it speeds up, so the first step still covers
    // only 50 px.
    EXPECT_FLOAT_EQ(missile->speed, 350);
    EXPECT_FLOAT_EQ(missile->y, 1250);  // 100 px/s for the first half second
    // 1250 + 350 x 0.1 = 1285, beyond the limit of 1268.
    Step(0.1f);                         // 35 px on: past 768 + 500
    EXPECT_FALSE(InWorld(missile));
}

TEST_F(Player_Shots, DeadAndNonOverlappingObjectsAreSkipped) {
    // Lies right under the bolt, so only its dead flag can save it; the other target is alive but
    // 100 px away.
    Target* dead = AddTarget("<Fighter>", 500, 400);
    dead->dead = true;
    Target* away = AddTarget("<Fighter>", 600, 400);
    Projectile* bolt = Fire(Shot::Green, Owner(k_Turret));
    Step();
    EXPECT_FLOAT_EQ(dead->hit_points, 100);
    EXPECT_FLOAT_EQ(away->hit_points, 100);
    EXPECT_TRUE(InWorld(bolt));
}

// A target that does something of its own in its step.
class Busy_Target : public Target {
public:
    using Target::Target;
    // Answers true so that the target stays in the world whatever the callback did.
    bool Update(const Frame&) override {
        if (on_update) on_update();
        return true;
    }
    // May be empty. A callback that captures locals by reference must not run after they are gone,
    // so no step may follow once their scope has ended.
    std::function<void()> on_update;
};

// However a target came over the bolt (moved between frames, moved in its own step, made this
// frame by another object that set its box), the bolt is spent on the first one in list order that
// is over it.
TEST_F(Player_Shots, ABoltIsSpentOnTheFirstTargetInListOrderHoweverItCameThere) {
    enum class Way { Moved_Between_Frames, Moved_In_Its_Step, Made_This_Frame };
    struct Case {
        const char* name;
        Way way;
        bool later_target;  // a second target, listed after the first, comes over the bolt too
        // False means that the later target takes the damage instead.
        bool first_is_hit;
    };
    for (const Case& c : {Case{"moved between frames", Way::Moved_Between_Frames, true, true},
                          Case{"moved in its step", Way::Moved_In_Its_Step, true, true},
                          // A newcomer stands behind everything listed before it...
                          Case{"made this frame, behind another", Way::Made_This_Frame, true, false},
                          // ...and is met when nothing else is there.
                          Case{"made this frame", Way::Made_This_Frame, false, true}}) {
        SCOPED_TRACE(c.name);
        // A fresh level drops the objects of the previous case, along with callbacks that refer to
        // its locals.
        game->level = std::make_unique<Level>(1, game.get(), &engine);
        // Added before the later target and the bolt, so it comes first in list order and its own
        // step runs before the bolt's.
        auto* busy = Add(std::make_unique<Busy_Target>("<Fighter>", 100, 100));
        Target* later = c.later_target ? AddTarget("<Cruiser>", 100, 600) : nullptr;
        Projectile* bolt = Fire(Shot::Green, Owner(k_Turret));
        // Proves that the bolt survives with both targets away, so its end below comes from the
        // second step.
        Step();  // nothing is near the bolt yet
        ASSERT_TRUE(InWorld(bolt));
        Target* first = busy;
        if (later != nullptr) later->Place(500, 400);
        switch (c.way) {
            case Way::Moved_Between_Frames:
                busy->Place(500, 400);
                break;
            case Way::Moved_In_Its_Step:
                busy->on_update = [busy] { busy->Place(500, 400); };
                break;
            case Way::Made_This_Frame:
                // Null means not made yet. The callback tests this to make only one newcomer, and
                // the assert after the step fails if it did not run.
                first = nullptr;
                busy->on_update = [&] {
                    if (first != nullptr) return;
                    auto made = std::make_unique<Target>("<Bomber>", 0, 0);
                    // Taken before the move, which hands the object to the level and leaves made
                    // empty.
                    first = made.get();
                    level().AddObject(std::move(made));
                    // Puts the newcomer and its box over the bolt in the frame it is made, before
                    // the bolt's turn.
                    first->Place(500, 400);
                };
                break;
        }
        Step();
        ASSERT_NE(first, nullptr);
        EXPECT_FALSE(InWorld(bolt));
        // Only one target pays: 100 - 25 = 75 for the one hit, while the other keeps 100.
        EXPECT_FLOAT_EQ(first->hit_points, c.first_is_hit ? 75 : 100);
        if (later != nullptr) {
            EXPECT_FLOAT_EQ(later->hit_points, c.first_is_hit ? 100 : 75);
        }
    }
}

TEST_F(Player_Shots, TheHitSoundNeverOverlapsAndSoundOffDrawsNoNumber) {
    AddTarget("<Fighter>", 500, 400, 1000);
    // The number drawn picks the sound, so 3 gives hit3.
    engine.Script_Random_Int({3});
    Fire(Shot::Green, Owner(k_Turret));
    Step();
    EXPECT_EQ(engine.random_ints, 1);
    EXPECT_EQ(Plays({"hit3"}), 1);
    // The hit channel still plays: the next hit is silent and draws nothing.
    Fire(Shot::Green, nullptr);
    Step();
    EXPECT_EQ(engine.random_ints, 1);
    EXPECT_EQ(Plays({"hit", "hit2", "hit3", "hit4"}), 1);
    // Frees the hit channel, so that only the sound setting can keep the next hit silent.
    SilenceChannels();
    settings.sound_on = false;
    Fire(Shot::Plasma, nullptr);
    Step();
    EXPECT_EQ(engine.random_ints, 1);
    EXPECT_EQ(Plays({"hit", "hit2", "hit3", "hit4"}), 1);
    // The plasma cannon sounds even with sound off; the laser does not.
    EXPECT_EQ(Plays({"player_plasma"}), 1);
    EXPECT_EQ(Plays({"player_laser"}), 1);
}

TEST_F(Player_Shots, WithoutASoundDeviceAHitDrawsNoNumberAndPlaysAsWithSoundOff) {
    AddTarget("<Fighter>", 500, 400, 1000);
    // Set before the first shot, as the sound of firing is checked as well as that of the hit.
    engine.sound_device = false;
    Fire(Shot::Green, Owner(k_Turret));
    Step();
    EXPECT_EQ(engine.random_ints, 0);
    EXPECT_EQ(Plays({"hit", "hit2", "hit3", "hit4"}), 0);
    EXPECT_EQ(Plays({"player_laser"}), 0);
    // The plasma cannon sounds with sound off, so it sounds here too.
    Fire(Shot::Plasma, nullptr);
    Step();
    EXPECT_EQ(engine.random_ints, 0);
    EXPECT_EQ(Plays({"hit", "hit2", "hit3", "hit4"}), 0);
    EXPECT_EQ(Plays({"player_plasma"}), 1);
    EXPECT_TRUE(settings.sound_on) << "the player's setting stays";
}

TEST_F(Player_Shots, AShotWhoseOwnerIsGoneStillUsesTheTagItCopied) {
    // A bonus tells the tags apart: the table has a player turret's bolt take 25 from it and a
    // base turret's bolt none.
    Target* target = AddTarget("<Bonus>", 500, 400);
    auto owner = std::make_unique<Target>(k_Base, 900, 100);
    auto* bolt = Add(std::make_unique<Green_Laser>(500, 400, 25, 10, 0, owner.get(), &engine, game.get()));
    // The owner is held by the test and not by the level, so this destroys it while the bolt
    // flies. The reference then answers null, but the copied tag remains.
    owner.reset();
    EXPECT_EQ(bolt->owner.Get(), nullptr);
    Step();
    EXPECT_FLOAT_EQ(target->hit_points, 100) << "a base turret's bolt passes over bonuses";
}

}  // namespace
