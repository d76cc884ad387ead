// A stage handler that adds an object to the world while a shot is walking it: the newcomer is
// reached by the same walk only where the shot's rules let the walk go on past the hit, it is hit
// at most once in that walk, and nothing already hit is hit again.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "enemies/enemy_missile.h"
#include "tests/weapons_effects/shot_fixture.h"
#include "weapons_effects/beams.h"
#include "weapons_effects/enemy_shots.h"
#include "weapons_effects/gauss.h"
#include "weapons_effects/player_shots.h"

namespace {

constexpr float k_Tick = 0.0625f;
constexpr float k_At_X = 500, k_At_Y = 300;  // on the line of a beam from a turret at (500, 100)

// Its first stage drops a fresh target of its own tag on top of itself, as a stage that drops
// something shootable would.
class Spawning_Target : public Target {
public:
    using Target::Target;
    void OnHpBelow80(Engine* engine, Game* game) override {
        Target::OnHpBelow80(engine, game);
        auto added = std::make_unique<Target>(tag, x, y, 100.0f, kind);
        newcomer = added.get();
        game->level->AddObject(std::move(added));
    }
    Object_Ref<Target> newcomer;
};

enum class Shot { Green, Plasma, Missile, Gauss, Beam, Bolt, Enemy_Missile };

struct Walk_Case {
    const char* name;
    Shot shot;
    const char* tag;
    float spawner_hp[2];   // after the first frame and the second
    float newcomer_hp[2];  // 100: never reached
};

class Hit_Walk_Additions : public Shot_Fixture, public ::testing::WithParamInterface<Walk_Case> {
protected:
    void Fire(Shot shot) {
        Engine* e = &engine;
        Game* g = game.get();
        const float x = k_At_X, y = k_At_Y, damage = 25;
        switch (shot) {
            case Shot::Green:
                Add(std::make_unique<Green_Laser>(x, y, damage, 0, 0, nullptr, e, g));
                return;
            case Shot::Plasma:
                Add(std::make_unique<Plasma_Ball>(x, y, damage, 0, 0, nullptr, e, g));
                return;
            case Shot::Missile:
                Add(std::make_unique<Missile>(x, y, damage, 0, 0, nullptr, e, g));
                return;
            case Shot::Gauss:
                Add(std::make_unique<Gauss_Bullet>(x, y, damage, 0, 0, nullptr, e, g));
                return;
            case Shot::Beam: {
                // 400 a second for a sixteenth of a second: 25 a frame.
                Target* turret = AddTarget("<Player_Turret>", 500, 100);
                turret->dead = true;
                Add(std::make_unique<Laser_Beam>(500, 125, 400, 2.0f, 0, turret, e, g));
                return;
            }
            case Shot::Bolt:
                Add(std::make_unique<Red_Laser>(x, y, damage, 0, 0, nullptr, e, g));
                return;
            case Shot::Enemy_Missile:
                Add(std::make_unique<Enemy_Missile>(x, y, damage, 0, 0, nullptr, e, g));
                return;
        }
    }

    int CountTag(const std::string& wanted) const {
        int count = 0;
        for (const auto& object : game->level->world) count += object->tag == wanted;
        return count;
    }
};

TEST_P(Hit_Walk_Additions, TheNewcomerIsReachedOnlyWhereTheWalkGoesOn) {
    const Walk_Case& c = GetParam();
    auto* spawner = Add(std::make_unique<Spawning_Target>(
        c.tag, k_At_X, k_At_Y, 100.0f,
        std::string(c.tag) == "<Wall>" ? Object_Kind::Player_Unit : Object_Kind::Enemy));
    Fire(c.shot);
    for (int frame = 0; frame < 2; ++frame) {
        Step(k_Tick);
        EXPECT_FLOAT_EQ(spawner->hit_points, c.spawner_hp[frame]) << "frame " << frame + 1;
        const Target* newcomer = spawner->newcomer.Get();
        ASSERT_NE(newcomer, nullptr) << "the first hit ran the stage";
        EXPECT_FLOAT_EQ(newcomer->hit_points, c.newcomer_hp[frame]) << "frame " << frame + 1;
        EXPECT_EQ(CountTag(c.tag), 2) << "the stage ran once, so one newcomer";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Shots, Hit_Walk_Additions,
    ::testing::Values(
        // Spent on the hit whose stage added the newcomer: the walk ends there.
        Walk_Case{"GreenLaser", Shot::Green, "<Fighter>", {75, 75}, {100, 100}},
        Walk_Case{"Missile", Shot::Missile, "<Fighter>", {75, 75}, {100, 100}},
        // The ball damages everything it touches in its first contact's walk, the newcomer too.
        Walk_Case{"PlasmaBall", Shot::Plasma, "<Fighter>", {75, 75}, {75, 75}},
        // Piercing shots go on: the newcomer once in the walk that added it, then once a frame.
        Walk_Case{"GaussBullet", Shot::Gauss, "<Fighter>", {75, 50}, {75, 50}},
        Walk_Case{"LaserBeam", Shot::Beam, "<Fighter>", {75, 50}, {75, 50}},
        // Enemy shots call the stages once their walk has found where they stop.
        Walk_Case{"RedLaser", Shot::Bolt, "<Wall>", {75, 75}, {100, 100}},
        Walk_Case{"EnemyMissile", Shot::Enemy_Missile, "<Wall>", {75, 75}, {100, 100}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
