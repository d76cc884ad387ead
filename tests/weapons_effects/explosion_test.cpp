// Explosion: its fireball sheet, its flash ring and what it draws, and the particle overrides.

#include "weapons_effects/explosion.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/weapons_effects/effects_fixture.h"

namespace {

// Builds explosions directly, steps them frame by frame and checks their public state against the
// quads that reach the engine. The flash argument decides whether ring and fireball are drawn
// beside the particles; the two numbers after it override particle size and life. Tests that
// inspect quads update first and draw afterwards, because ring scale, alpha and live particles
// change with time. The sheet choice comes from the engine's random source, which the first test
// scripts to make it predictable.
class Explosion_Test : public Effects_Fixture {};

TEST_F(Explosion_Test, TheRandomPickChoosesTheFireballSheetAndItsFrameRate) {
    struct Case {
        int pick;
        float fps;
    };
    for (const Case& c : {Case{1, 30.0f}, Case{2, 32.0f}, Case{3, 32.0f}, Case{4, 32.0f}}) {
        // Scripted before the explosion is built, because the constructor makes the pick: the
        // texture is read below before any update.
        engine.Script_Random_Int({c.pick});
        Explosion explosion(100, 100, true, 0, 0, game.get(), &engine);
        EXPECT_EQ(engine.Texture_Name(explosion.animation->GetTexture()),
                  "fire" + std::to_string(c.pick) + ".png");
        EXPECT_EQ(explosion.animation->GetBlendMode(), 0);
        // One second of frames shows as many strip frames as the sheet's rate, played once.
        for (int frame = 0; frame < 60; ++frame) explosion.Update(MakeFrame());
        EXPECT_NEAR(explosion.animation->GetFrame(), c.fps, 1.0f) << c.pick;
        EXPECT_EQ(explosion.animation->GetMode(), k_Animation_Forward);
    }
}

TEST_F(Explosion_Test, WithTheFlashItDrawsRingThenFireballThenParticles) {
    Explosion explosion(200, 150, true, 0, 0, game.get(), &engine);
    for (int frame = 0; frame < 30; ++frame) explosion.Update(MakeFrame());
    const float ring = explosion.ring_scale;
    EXPECT_GT(ring, 0.1f);
    // Thirty frames are half a second, and alpha falls by 100 a second: 255 - 50 = 205.
    EXPECT_NEAR(explosion.alpha, 255.0f - 100.0f * 0.5f, 0.1f);
    // The box reaches 70 px times the ring's scale from the centre, so at scale 0.5 it would run
    // from 165 to 235 across. One left and one bottom edge cover both axes and both signs.
    EXPECT_FLOAT_EQ(explosion.bounding_box.x1, 200 - 70 * ring);
    EXPECT_FLOAT_EQ(explosion.bounding_box.y2, 150 + 70 * ring);

    const size_t live = static_cast<size_t>(explosion.particles->LiveCount());
    // Without a live particle the sum below would hold even if particles were never drawn.
    ASSERT_GT(live, 0u);
    ASSERT_EQ(QuadsDrawn(explosion), 2 + live);
    EXPECT_NEAR(QuadWidth(engine.quads[0]), k_Sprite_Size * ring, 0.01f);
    // The fireball grows with the ring but starts ahead of it by 1.2: at ring scale 0.5 it is 256
    // * 1.7 = 435.2 px wide.
    EXPECT_NEAR(QuadWidth(engine.quads[1]), 256.0f * (ring + 1.2f), 0.01f);
    // Both sides drop the fraction, so an alpha of 204.99 is compared as 204 and rounding noise
    // does no harm.
    EXPECT_EQ(QuadAlpha(engine.quads[0]), static_cast<uint32_t>(explosion.alpha));
    EXPECT_EQ(QuadAlpha(engine.quads[1]), static_cast<uint32_t>(explosion.alpha));
}

TEST_F(Explosion_Test, LivesEightSecondsWithOrWithoutTheFlash) {
    for (bool flash : {true, false}) {
        Explosion explosion(0, 0, flash, 0, 0, game.get(), &engine);
        int frames = 0;
        bool drew_only_particles = true;
        // The bound of 1000 frames, more than twice the expected life, ends the loop if the
        // explosion never finishes.
        while (explosion.Update(MakeFrame()) && frames < 1000) {
            ++frames;
            const size_t drawn = QuadsDrawn(explosion);
            const size_t live = static_cast<size_t>(explosion.particles->LiveCount());
            // One frame with an extra quad makes this false for good. Without the flash the count
            // must therefore match in every frame, while with it a single differing frame is
            // enough.
            drew_only_particles = drew_only_particles && drawn == live;
        }
        // The update that returns false is not counted in the loop, hence the added one: about 480
        // updates of a sixtieth of a second.
        EXPECT_NEAR((frames + 1) * k_Dt, 8.0f, k_Dt) << flash;
        EXPECT_EQ(drew_only_particles, !flash);
        // At 30 or 32 frames a second, frame 63 is reached after about two seconds, so the single
        // forward pass is long over by the eighth.
        if (!flash) {
            // Unseen, the fireball still plays and the alpha and box stay as they were.
            EXPECT_EQ(explosion.animation->GetFrame(), 63);
            EXPECT_EQ(explosion.alpha, 255.0f);
            EXPECT_TRUE(explosion.bounding_box.clean);
        }
    }
}

TEST_F(Explosion_Test, ParticleOverridesOfZeroKeepThePresetOthersAreWrittenEveryFrame) {
    // The system is fired at the end of the first update, so the first particles come in the second.
    Explosion kept(0, 0, false, 0, 0, game.get(), &engine);
    kept.Update(MakeFrame());
    EXPECT_EQ(QuadsDrawn(kept), 0u);
    kept.Update(MakeFrame());
    ASSERT_GT(QuadsDrawn(kept), 0u);
    EXPECT_NEAR(QuadWidth(engine.quads[0]), k_Sprite_Size * k_Preset_Size, 0.01f);
    EXPECT_EQ(kept.particles->info.particle_life_max, k_Preset_Life);

    Explosion enlarged(0, 0, false, 3.0f, 5.0f, game.get(), &engine);
    enlarged.Update(MakeFrame());
    enlarged.Update(MakeFrame());
    ASSERT_GT(QuadsDrawn(enlarged), 0u);
    // The very first particles are three times the size.
    EXPECT_NEAR(QuadWidth(engine.quads[0]), k_Sprite_Size * 3.0f, 0.01f);
    // Spoils both fields from outside: had the overrides been applied just once, at construction
    // or firing, these values would survive the next update.
    enlarged.particles->info.size_start = 1.0f;
    enlarged.particles->info.particle_life_max = 1.0f;
    enlarged.Update(MakeFrame());
    EXPECT_EQ(enlarged.particles->info.size_start, 3.0f);
    EXPECT_EQ(enlarged.particles->info.particle_life_max, 5.0f);
}

}  // namespace
