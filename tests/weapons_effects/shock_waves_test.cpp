// The EMP wave and the ring wave: what they act on, for how long, and what they draw.

#include "weapons_effects/shock_waves.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/weapons_effects/effects_fixture.h"
#include "weapons_effects/particle_effects.h"

namespace {

// Checks which objects the two waves act on, how long they act and what they draw. Targets stand
// in the level's world, where a wave finds them, and record jams, resistance and hit points.
// WalkWorld steps everything in the world, while EnterAfter updates just its own wave, so waves
// left by earlier calls stay idle. Tests empty the world between phases that must not mix.
class Shock_Waves : public Effects_Fixture {
protected:
    // The default position is the centre of the waves in these tests, so a target is touched
    // unless it is placed elsewhere. The world owns the object; the pointer is good only while it
    // stays there.
    Target_Double* Add(const std::string& tag, float at_x = 500, float at_y = 400,
                       Object_Kind kind = Object_Kind::Enemy) {
        auto object = std::make_unique<Target_Double>(tag, kind);
        object->MoveTo(at_x, at_y);
        return AddToWorld(std::move(object));
    }

    // Runs the wave alone for the given time, then brings an enemy under it and runs one frame more.
    template <class Wave>
    Target_Double* EnterAfter(float seconds, const std::string& tag) {
        Wave* wave = AddToWorld(std::make_unique<Wave>(500, 400, game.get()));
        // Runs at least the given time, and the update after the enemy arrives adds one frame
        // more, so the wave is slightly older than asked when it meets the enemy. Times near a
        // limit must leave room for that.
        for (float t = 0; t < seconds; t += k_Dt) wave->Update(MakeFrame());
        Target_Double* enemy = Add(tag);
        wave->Update(MakeFrame());
        return enemy;
    }

    // Counts only trails with more than 19 of life left, so shorter ones on the same host are
    // ignored and the count holds only for a while after a hit.
    int TrailsOn(const World_Object* host) const {
        int count = 0;
        for (const auto& object : game->level->world) {
            const auto* trail = dynamic_cast<const Smoke_Trail*>(object.get());
            count += trail != nullptr && trail->host.Is(host) && trail->life > 19.0f;
        }
        return count;
    }
};

// Each untouched target differs in one way that should spare it: a tag that cannot be jammed, the
// player's side, a place 400 px away, or being dead already. They keep the starting resistance of
// 5, while the bomber drops to 0.
TEST_F(Shock_Waves, EmpWaveDisablesTheJammableShipsItTouchesOnce) {
    Target_Double* bomber = Add("<Bomber>");
    Target_Double* absorber = Add("<Absorber>");
    Target_Double* boss = Add("<Boss>");
    Target_Double* turret = Add("<Player_Turret>", 500, 400, Object_Kind::Player_Unit);
    Target_Double* far_fighter = Add("<Fighter>", 900, 400);
    Target_Double* dead_fighter = Add("<Fighter>");
    dead_fighter->dead = true;
    auto* wave = AddToWorld(std::make_unique<Emp_Wave>(500, 400, game.get()));

    WalkWorld();
    EXPECT_TRUE(bomber->disabled);
    EXPECT_EQ(bomber->jam_resistance, 0.0f);
    EXPECT_EQ(bomber->jams, 1);
    EXPECT_EQ(TrailsOn(bomber), 1);
    for (const Target_Double* untouched : {absorber, boss, turret, far_fighter, dead_fighter}) {
        EXPECT_EQ(untouched->jams, 0) << untouched->tag;
        EXPECT_EQ(untouched->jam_resistance, 5.0f) << untouched->tag;
        EXPECT_EQ(TrailsOn(untouched), 0) << untouched->tag;
    }
    // The wave still overlaps the bomber during these frames, so a second jam or trail would show
    // here.
    for (int frame = 0; frame < 30; ++frame) WalkWorld();
    EXPECT_EQ(bomber->jams, 1);
    EXPECT_EQ(TrailsOn(bomber), 1);
    // The box reaches 50 px times the inner scale from the centre, so the area of effect grows
    // with the inner ring.
    EXPECT_FLOAT_EQ(wave->bounding_box.x2, 500 + 50 * wave->inner_scale);
}

TEST_F(Shock_Waves, EveryJammableTagIsDisabled) {
    for (const char* tag : {"<Fighter>", "<Bomber>", "<Battleship>", "<Carrier>", "<Enemy_Drone>",
                            "<Mine_Carrier>", "<Cruiser>"}) {
        EXPECT_TRUE(EnterAfter<Emp_Wave>(0, tag)->disabled) << tag;
    }
}

TEST_F(Shock_Waves, EmpWaveActsUntilItsAlphaIsGoneAndGoesAtFiveSeconds) {
    // 255 / 70 = 3.64 s.
    EXPECT_TRUE(EnterAfter<Emp_Wave>(3.60f, "<Fighter>")->disabled);
    // Removes the first wave and its disabled fighter, so the second run starts in an empty world.
    game->level->DestroyAllObjects();
    EXPECT_FALSE(EnterAfter<Emp_Wave>(3.67f, "<Fighter>")->disabled);

    Emp_Wave wave(0, 0, game.get());
    // The wave reads as dead from the start, yet goes on updating and drawing for its whole five
    // seconds.
    EXPECT_TRUE(wave.IsDead());
    wave.Update(MakeFrame());
    ASSERT_EQ(QuadsDrawn(wave), 3u);
    // The inner ring is drawn twice, before and after the outer one, so the first and third quads
    // share a width.
    EXPECT_NEAR(QuadWidth(engine.quads[0]), k_Sprite_Size * wave.inner_scale, 0.01f);
    EXPECT_NEAR(QuadWidth(engine.quads[1]), k_Sprite_Size * wave.outer_scale, 0.01f);
    EXPECT_NEAR(QuadWidth(engine.quads[2]), k_Sprite_Size * wave.inner_scale, 0.01f);
    EXPECT_EQ(QuadAlpha(engine.quads[0]), static_cast<uint32_t>(wave.alpha));
    // One update was made before the drawing checks, hence the 1 added.
    EXPECT_NEAR((FramesToEnd(wave) + 1) * k_Dt, 5.0f, 1.5f * k_Dt);
}

TEST_F(Shock_Waves, RingWaveDestroysEveryEnemyButBossesAndSparesThePlayer) {
    for (const char* tag :
         {"<Fighter>", "<Bomber>", "<Carrier>", "<Mine_Carrier>", "<Absorber>", "<Battleship>",
          "<Enemy_Drone>", "<Enemy_Turret>", "<Enemy_Magnet_Mine>", "<Cruiser>"}) {
        EXPECT_EQ(EnterAfter<Ring_Wave>(0, tag)->hit_points, 0.0f) << tag;
    }
    game->level->DestroyAllObjects();
    Target_Double* boss = Add("<Boss>");
    Target_Double* base = Add("<Player_Base>", 500, 400, Object_Kind::Player_Unit);
    Target_Double* turret = Add("<Player_Turret>", 500, 400, Object_Kind::Player_Unit);
    AddToWorld(std::make_unique<Ring_Wave>(500, 400, game.get()));
    // Sixty frames are one second, well inside the 1.5 s in which the wave acts, so the survivors
    // are spared by what they are and not by timing.
    for (int frame = 0; frame < 60; ++frame) WalkWorld();
    for (const Target_Double* spared : {boss, base, turret}) {
        EXPECT_EQ(spared->hit_points, 100.0f) << spared->tag;
    }
}

TEST_F(Shock_Waves, RingWaveActsForOneAndAHalfSecondsAndGoesAtEight) {
    // 255 / 170 = 1.5 s.
    EXPECT_EQ(EnterAfter<Ring_Wave>(1.45f, "<Enemy_Turret>")->hit_points, 0.0f);
    // Clears the destroyed turret and its wave before the late case. There the turret arrives
    // after about 1.55 s, past the limit, and keeps its 100 hit points.
    game->level->DestroyAllObjects();
    EXPECT_EQ(EnterAfter<Ring_Wave>(1.52f, "<Enemy_Turret>")->hit_points, 100.0f);

    Ring_Wave wave(300, 300, game.get());
    EXPECT_EQ(wave.particles->info.size_start, 10.0f);
    EXPECT_EQ(wave.particles->info.particle_life_max, 6.3f);
    EXPECT_EQ(engine.Texture_Name(wave.animation->GetTexture()), "fire1.png");
    for (int frame = 0; frame < 30; ++frame) wave.Update(MakeFrame());
    // The reach is 70 px times the inner scale, against 50 for the EMP wave.
    EXPECT_FLOAT_EQ(wave.bounding_box.x1, 300 - 70 * wave.inner_scale);
    // Read from the emitter just before drawing, so the expected number of quads follows whatever
    // is alive at this frame.
    const size_t live = static_cast<size_t>(wave.particles->LiveCount());
    ASSERT_GT(live, 0u);
    // Three rings, the particles, then the fireball at the inner scale.
    ASSERT_EQ(QuadsDrawn(wave), 3 + live + 1);
    EXPECT_NEAR(QuadWidth(engine.quads[1]), k_Sprite_Size * wave.outer_scale, 0.01f);
    // The fireball is the last quad, which is why back() finds it whatever the number of
    // particles.
    EXPECT_NEAR(QuadWidth(engine.quads.back()), 256.0f * wave.inner_scale, 0.01f);
    EXPECT_EQ(QuadAlpha(engine.quads.back()), static_cast<uint32_t>(wave.alpha));
    EXPECT_NEAR((FramesToEnd(wave) + 31) * k_Dt, 8.0f, 1.5f * k_Dt);
}

}  // namespace
