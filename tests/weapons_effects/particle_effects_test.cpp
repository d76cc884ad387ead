// The small world effects: how long each lives, how long it emits, what it draws each frame.

#include "weapons_effects/particle_effects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/weapons_effects/effects_fixture.h"
#include "weapons_effects/explosion.h"

namespace {

// Steps the effects frame by frame on a scripted engine and checks their position, life, drawn
// quads and the values they write into their particle systems. The tests hold most effects
// themselves and call Update directly, so time passes only as they step it; hosts and the puffs of
// a trail live in the level. QuadsDrawn leaves the frame's quads in engine.quads for the checks
// after it, so it has to run first. An effect ends when Update answers false, while IsDead can be
// true long before that.
class Particle_Effects : public Effects_Fixture {};

// A row says how to build an effect, how to reach its particle system and which two times to
// expect. An effect outlasts its last particle: Hit_Particles draws for about 1 / 2 + 0.5 = 1 s
// but updates for 2 s.
struct Particle_Case {
    const char* name;
    std::function<std::unique_ptr<World_Object>(Game*, Engine*)> make;
    // Needed because the particle system is a member of the concrete types, while the loop holds a
    // World_Object.
    Particle_System* (*particles)(World_Object*);
    float life;           // seconds until Update answers false
    float emission_rate;  // how fast the system's lifetime shrinks per second
};

// The downcast is unchecked, so T must be the type that the row's make builds. The result is
// borrowed and valid only while the effect lives.
template <class T>
Particle_System* ParticlesOf(World_Object* object) {
    return static_cast<T*>(object)->particles.get();
}

// With the preset's 1 s system lifetime an effect emits for 1 / rate seconds; its last particles
// fade 0.5 s later. Without a ring every quad drawn is a live particle.
TEST_F(Particle_Effects, LifeEmissionAndQuadsOfTheParticleOnlyEffects) {
    const std::vector<Particle_Case> cases = {
        {"Hit_Particles", [](Game* g, Engine*) { return std::make_unique<Hit_Particles>(10, 20, g); },
         ParticlesOf<Hit_Particles>, 2.0f, 2.0f},
        {"Smoke_Puff", [](Game* g, Engine*) { return std::make_unique<Smoke_Puff>(10, 20, g); },
         ParticlesOf<Smoke_Puff>, 2.0f, 3.0f},
        {"Explosion",
         [](Game* g, Engine* e) { return std::make_unique<Explosion>(10, 20, false, 0, 0, g, e); },
         ParticlesOf<Explosion>, 8.0f, 0.5f},
    };
    for (const Particle_Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<World_Object> effect = c.make(game.get(), &engine);
        Particle_System* particles = c.particles(effect.get());
        // Number of the update about to run. It rises only after an update that answers true, so
        // after the loop it names the one that answered false.
        int frames = 1;
        // Stays negative if nothing is drawn, which makes the last check fail.
        float last_drawn = -1.0f;
        // The cap, over 16 s at 60 fps, keeps an effect that does not end from hanging the test.
        while (effect->Update(MakeFrame()) && frames < 1000) {
            const size_t drawn = QuadsDrawn(*effect);
            ASSERT_EQ(drawn, static_cast<size_t>(particles->LiveCount()));
            if (drawn > 0) last_drawn = frames * k_Dt;
            ++frames;
        }
        EXPECT_NEAR(frames * k_Dt, c.life, 1.5f * k_Dt);
        // Smoke_Puff gives 1 / 3 + 0.5 = 0.83 s and Explosion 1 / 0.5 + 0.5 = 2.5 s, well before
        // either object ends.
        EXPECT_NEAR(last_drawn, 1.0f / c.emission_rate + k_Preset_Life, 3 * k_Dt);
    }
}

TEST_F(Particle_Effects, HitParticlesAreSmallSlowAndShortAfterTheirFirstFrame) {
    engine.Add_File("parts2.px", Preset(2.0f));
    Hit_Particles sparks(50, 60, game.get());
    // Fired at the end of the first update, the system emits from the second on, with the values
    // written in the first.
    sparks.Update(MakeFrame());
    EXPECT_EQ(QuadsDrawn(sparks), 0u);
    EXPECT_EQ(sparks.particles->info.speed_max, 10.0f);
    EXPECT_EQ(sparks.particles->info.size_start, 1.0f);
    EXPECT_EQ(sparks.particles->info.particle_life_max, 0.5f);
    sparks.Update(MakeFrame());
    // The assert also guards the read of quads[0] below.
    ASSERT_EQ(QuadsDrawn(sparks), 1u);
    EXPECT_NEAR(QuadWidth(engine.quads[0]), k_Sprite_Size * 1.0f, 0.01f);
    EXPECT_EQ(sparks.x, 50.0f);
    // Dead on its second frame, though the table above has the same effect updating for 2 s: the
    // flag does not mean that it is finished.
    EXPECT_TRUE(sparks.IsDead());
}

// The alpha rises by 6500 and falls by 5500 per second. The fall starts in the very frame that
// reaches the cap, 255 - 91.67 = 163.33, and the fifth frame would come to 71.67 - 91.67 = -20,
// which ends as 0.
TEST_F(Particle_Effects, MuzzleFlashFadesInAndOutWhileItsLayersTurnApart) {
    Muzzle_Flash flash(300, 200, 0.4f, game.get());
    EXPECT_EQ(flash.alpha, 0.0f);
    // At 60 fps: 108.3, 216.7, capped at 255 and at once less 91.7, then 71.7; gone in frame five.
    const std::vector<float> alphas = {108.33f, 216.67f, 163.33f, 71.67f};
    for (size_t frame = 0; frame < alphas.size(); ++frame) {
        ASSERT_TRUE(flash.Update(MakeFrame()));
        EXPECT_NEAR(flash.alpha, alphas[frame], 0.05f) << frame;
        ASSERT_EQ(QuadsDrawn(flash), 3u);
        for (const Quad& quad : engine.quads) {
            // The vertex colour holds a whole number, so the fraction is cut: 108.33 is drawn as
            // 108.
            EXPECT_EQ(QuadAlpha(quad), static_cast<uint32_t>(flash.alpha));
        }
    }
    EXPECT_NEAR(flash.rotation_2, 4 * 5.0f * k_Dt, 1e-4f);
    EXPECT_FLOAT_EQ(flash.rotation_1, -flash.rotation_2);
    // The middle layer is unrotated: its top edge is level, while the first layer's is not.
    EXPECT_FLOAT_EQ(engine.quads[1].v[0].y, engine.quads[1].v[1].y);
    EXPECT_NE(engine.quads[0].v[0].y, engine.quads[0].v[1].y);
    EXPECT_NEAR(QuadWidth(engine.quads[1]), k_Sprite_Size * 0.4f, 0.01f);
    EXPECT_FALSE(flash.Update(MakeFrame()));
    EXPECT_EQ(flash.alpha, 0.0f);
    EXPECT_TRUE(flash.IsDead());
}

}  // namespace

namespace {

class Smoke_Effects : public Effects_Fixture {
protected:
    // The level owns the host. The pointer returned is borrowed and dangles after
    // DestroyAllObjects.
    Target_Double* AddHost(float at_x, float at_y) {
        auto host = std::make_unique<Target_Double>("<Bomber>");
        host->MoveTo(at_x, at_y);
        return AddToWorld(std::move(host));
    }
};

TEST_F(Smoke_Effects, SmokeFollowsTheMountAtTheAngleOfThePreviousFrame) {
    Target_Double* host = AddHost(100, 100);
    Smoke smoke(host, 10, 20, 0.7f, game.get());
    EXPECT_EQ(smoke.tag, "<Smoke>");
    ASSERT_TRUE(smoke.Update(MakeFrame()));
    EXPECT_FLOAT_EQ(smoke.x, 120.0f);  // 20 right and 10 up at angle 0
    EXPECT_FLOAT_EQ(smoke.y, 90.0f);
    EXPECT_EQ(smoke.particles->info.size_start, 0.7f);

    host->MoveTo(200, 100);
    host->angle = 1.5707964f;
    ASSERT_TRUE(smoke.Update(MakeFrame()));
    EXPECT_FLOAT_EQ(smoke.x, 220.0f);  // still last frame's angle
    EXPECT_FLOAT_EQ(smoke.y, 90.0f);
    // The new angle is stored in this update, yet the position above still used the old one, so a
    // turn shows one frame late.
    EXPECT_EQ(smoke.particles->info.direction, host->angle);
    ASSERT_TRUE(smoke.Update(MakeFrame()));
    // A quarter turn changes the mount's offset from (20, -10) to (10, 20), hence 200 + 10 and 100
    // + 20.
    EXPECT_NEAR(smoke.x, 210.0f, 1e-3f);
    EXPECT_NEAR(smoke.y, 120.0f, 1e-3f);
    EXPECT_EQ(QuadsDrawn(smoke), static_cast<size_t>(smoke.particles->LiveCount()));
    EXPECT_FALSE(smoke.IsDead());
    // Shots pass through smoke: its box holds nothing, not even the origin.
    const Rect around_origin(-50, -50, 50, 50);
    EXPECT_FALSE(around_origin.Intersects(&smoke.bounding_box));
    EXPECT_FALSE(smoke.bounding_box.Intersects(&around_origin));
}

TEST_F(Smoke_Effects, SmokeStaysWhereItsHostWasLastSeenAndGoesTwoSecondsLater) {
    enum class Ending { Host_Dead, Host_Destroyed, Set_Dying_By_Host };
    for (Ending ending : {Ending::Host_Dead, Ending::Host_Destroyed, Ending::Set_Dying_By_Host}) {
        SCOPED_TRACE(static_cast<int>(ending));
        game->level->DestroyAllObjects();
        Target_Double* host = AddHost(100, 100);
        Smoke smoke(host, 0, 0, 1.0f, game.get());
        // Ten frames build up some particles, so the count checked below has something to fall
        // from.
        for (int frame = 0; frame < 10; ++frame) smoke.Update(MakeFrame());
        host->MoveTo(150, 100);
        if (ending == Ending::Host_Dead) host->dead = true;
        if (ending == Ending::Host_Destroyed) game->level->DestroyAllObjects();
        if (ending == Ending::Set_Dying_By_Host) smoke.dying = true;

        ASSERT_TRUE(smoke.Update(MakeFrame()));
        EXPECT_TRUE(smoke.IsDead());
        // A dead host that still exists is read once more, so its move to 150 counts. If it is
        // destroyed, or the smoke is already dying, the position from before the move stays.
        const float stayed_x = ending == Ending::Host_Dead ? 150.0f : 100.0f;
        EXPECT_FLOAT_EQ(smoke.x, stayed_x);
        int live = smoke.particles->LiveCount();
        // Shows that dying smoke no longer follows. A destroyed host must not be touched, as its
        // pointer dangles.
        if (ending != Ending::Host_Destroyed) host->MoveTo(300, 300);
        int frames = 1;
        while (smoke.Update(MakeFrame()) && frames < 1000) {
            ASSERT_LE(smoke.particles->LiveCount(), live) << "no new smoke once dying";
            live = smoke.particles->LiveCount();
            ++frames;
        }
        EXPECT_FLOAT_EQ(smoke.x, stayed_x);
        // The update before the loop is part of the two seconds too, hence frames + 1.
        EXPECT_NEAR((frames + 1) * k_Dt, 2.0f, 1.5f * k_Dt);
    }
}

TEST_F(Smoke_Effects, TrailPuffsAroundItsHostFromTheFirstUpdateUntilTheHostIsDead) {
    Target_Double* host = AddHost(100, 200);
    Smoke_Trail trail(host, 20.0f);
    // The countdown, then y, then x.
    engine.Script_Random_Float({0.26f, 195.0f, 110.0f});
    ASSERT_TRUE(trail.Update(MakeFrame()));
    ASSERT_EQ(CountInWorld<Smoke_Puff>(), 1);
    const Smoke_Puff* puff = FindInWorld<Smoke_Puff>();
    ASSERT_NE(puff, nullptr);
    EXPECT_EQ(puff->x, 110.0f);
    EXPECT_EQ(puff->y, 195.0f);
    EXPECT_EQ(QuadsDrawn(trail), 0u);

    // The next puff waits the drawn 0.26 s: it comes in the 17th frame.
    for (int frame = 2; frame <= 16; ++frame) trail.Update(MakeFrame());
    // 0.26 s is 15.6 frames: the countdown drawn in frame 1 still runs after 15 more frames and is
    // over after 16.
    EXPECT_EQ(CountInWorld<Smoke_Puff>(), 1);
    trail.Update(MakeFrame());
    EXPECT_EQ(CountInWorld<Smoke_Puff>(), 2);

    host->dead = true;
    EXPECT_FALSE(trail.Update(MakeFrame()));
    EXPECT_EQ(CountInWorld<Smoke_Puff>(), 2);

    // Built while the host exists and updated after it is destroyed, so this trail meets a host
    // that is gone, not one marked dead.
    Smoke_Trail orphan(host, 20.0f);
    game->level->DestroyAllObjects();
    EXPECT_FALSE(orphan.Update(MakeFrame()));
}

TEST_F(Smoke_Effects, TrailEndsWithItsLife) {
    // The host stays alive, so only the trail's own life of 1 s can end it, after about 60
    // updates.
    Smoke_Trail trail(AddHost(0, 0), 1.0f);
    EXPECT_NEAR(FramesToEnd(trail) * k_Dt, 1.0f, 1.5f * k_Dt);
}

struct Flash_Case {
    const char* name;
    std::function<std::unique_ptr<Ring_Flash>(bool, Game*)> make;
    uint32_t ring_rgb;
    // Lost per second, and only while a ring is shown.
    float alpha_loss;
    float emission_rate;
    float first_size;
};

TEST_F(Particle_Effects, RingFlashesLiveFourSecondsAndDrawTheirRingOverTheParticles) {
    const std::vector<Flash_Case> cases = {
        {"Bonus_Flash", [](bool f, Game* g) { return std::make_unique<Bonus_Flash>(40, 50, f, g); }, 0x00FFFF,
         100.0f, 0.8f, k_Preset_Size},
        {"Emp_Flash", [](bool f, Game* g) { return std::make_unique<Emp_Flash>(40, 50, f, g); }, 0x0064FF,
         100.0f, 0.8f, k_Preset_Size},
        {"Energy_Flash", [](bool f, Game* g) { return std::make_unique<Energy_Flash>(40, 50, f, g); },
         0x0064FF, 300.0f, 3.8f, 0.2f},
    };
    for (const Flash_Case& c : cases) {
        for (bool show : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (show ? " with ring" : " without ring"));
            std::unique_ptr<Ring_Flash> flash = c.make(show, game.get());
            EXPECT_TRUE(flash->IsDead());
            int frames = 1;
            float last_particles = -1;
            while (flash->Update(MakeFrame()) && frames < 1000) {
                const size_t live = static_cast<size_t>(flash->particles->LiveCount());
                // A shown ring adds exactly one quad, also after the last particle has faded.
                ASSERT_EQ(QuadsDrawn(*flash), live + (show ? 1 : 0));
                // The ring is the frame's first quad and the particles follow, so the last quad is
                // a particle with or without a ring.
                if (frames == 2) {
                    EXPECT_NEAR(QuadWidth(engine.quads.back()), k_Sprite_Size * c.first_size, 0.01f);
                }
                if (show) {
                    const Quad& ring = engine.quads.front();
                    EXPECT_EQ(ring.v[0].col & 0xFFFFFF, c.ring_rgb);
                    EXPECT_EQ(QuadAlpha(ring), static_cast<uint32_t>(flash->alpha));
                    EXPECT_NEAR(QuadWidth(ring), k_Sprite_Size * flash->ring_scale, 0.01f);
                }
                // Half a second in, the alpha is 255 - 100 x 0.5 = 205, or 255 - 300 x 0.5 = 105
                // for Energy_Flash. Without a ring it is still full and the box has not been set.
                if (frames == 30) {
                    EXPECT_NEAR(flash->alpha, show ? std::max(255.0f - c.alpha_loss * 0.5f, 0.0f) : 255.0f,
                                0.1f);
                    EXPECT_EQ(flash->bounding_box.clean, !show);
                    if (show) {
                        EXPECT_FLOAT_EQ(flash->bounding_box.x2, 40 + 70 * flash->ring_scale);
                    }
                }
                if (live > 0) last_particles = frames * k_Dt;
                ++frames;
            }
            EXPECT_NEAR(frames * k_Dt, 4.0f, 1.5f * k_Dt);
            // 1 / 0.8 + 0.5 = 1.75 s, or 1 / 3.8 + 0.5 = 0.76 s for Energy_Flash; showing the ring
            // changes neither.
            EXPECT_NEAR(last_particles, 1.0f / c.emission_rate + k_Preset_Life, 3 * k_Dt);
        }
    }
}

}  // namespace
