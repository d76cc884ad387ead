#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine_toolkit/particle_info.h"
#include "engine_toolkit/particle_system.h"
#include "tests/support/fake_engine.h"

namespace {

void PutU32(std::string& bytes, size_t offset, uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        bytes[offset + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    }
}

void PutFloat(std::string& bytes, size_t offset, float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    PutU32(bytes, offset, bits);
}

// A preset written by hand at the file's offsets: every float field holds its own offset plus 0.5,
// so a field read from the wrong place shows at once.
std::string HandMadePreset() {
    std::string bytes(k_Particle_Info_Size, '\0');
    PutU32(bytes, 4, 0x01020304);
    for (size_t offset = 8; offset < k_Particle_Info_Size; offset += 4) {
        if (offset != 28) {
            PutFloat(bytes, offset, static_cast<float>(offset) + 0.5f);
        }
    }
    bytes[28] = 1;
    return bytes;
}

TEST(ParticleInfoTest, ReadsEveryFieldAtItsOffset) {
    const std::string bytes = HandMadePreset();
    Particle_Info info;
    ASSERT_TRUE(Particle_Info_Read(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &info));
    EXPECT_EQ(info.emission, 0x01020304);
    const struct {
        const char* name;
        float value;
        int offset;
    } fields[] = {
        {"lifetime", info.lifetime, 8},
        {"particle_life_min", info.particle_life_min, 12},
        {"particle_life_max", info.particle_life_max, 16},
        {"direction", info.direction, 20},
        {"spread", info.spread, 24},
        {"speed_min", info.speed_min, 32},
        {"speed_max", info.speed_max, 36},
        {"gravity_min", info.gravity_min, 40},
        {"gravity_max", info.gravity_max, 44},
        {"radial_accel_min", info.radial_accel_min, 48},
        {"radial_accel_max", info.radial_accel_max, 52},
        {"tangential_accel_min", info.tangential_accel_min, 56},
        {"tangential_accel_max", info.tangential_accel_max, 60},
        {"size_start", info.size_start, 64},
        {"size_end", info.size_end, 68},
        {"size_variation", info.size_variation, 72},
        {"spin_start", info.spin_start, 76},
        {"spin_end", info.spin_end, 80},
        {"spin_variation", info.spin_variation, 84},
        {"colour_start.r", info.colour_start.r, 88},
        {"colour_start.g", info.colour_start.g, 92},
        {"colour_start.b", info.colour_start.b, 96},
        {"colour_start.a", info.colour_start.a, 100},
        {"colour_end.r", info.colour_end.r, 104},
        {"colour_end.g", info.colour_end.g, 108},
        {"colour_end.b", info.colour_end.b, 112},
        {"colour_end.a", info.colour_end.a, 116},
        {"colour_variation", info.colour_variation, 120},
        {"alpha_variation", info.alpha_variation, 124},
    };
    for (const auto& f : fields) {
        EXPECT_EQ(f.value, f.offset + 0.5f) << f.name;
    }
    EXPECT_TRUE(info.relative);
}

TEST(ParticleInfoTest, WriteGivesBackTheSameBytes) {
    const std::string bytes = HandMadePreset();
    Particle_Info info;
    ASSERT_TRUE(Particle_Info_Read(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &info));
    uint8_t out[k_Particle_Info_Size];
    std::memset(out, 0xAB, sizeof out);
    Particle_Info_Write(info, out);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(out), sizeof out), bytes);
}

TEST(ParticleInfoTest, IgnoredAndPaddingBytesDoNotMatter) {
    std::string bytes = HandMadePreset();
    bytes[0] = bytes[1] = bytes[2] = bytes[3] = '\x7F';
    bytes[29] = bytes[30] = bytes[31] = '\x55';
    bytes[28] = 0;
    bytes += "trailing bytes are not part of the block";
    Particle_Info info;
    ASSERT_TRUE(Particle_Info_Read(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &info));
    EXPECT_FALSE(info.relative);
    EXPECT_EQ(info.emission, 0x01020304);
    EXPECT_EQ(info.spread, 24.5f);
    EXPECT_EQ(info.speed_min, 32.5f);
}

TEST(ParticleInfoTest, ShortOrMissingBlockGivesTheDefault) {
    const std::string bytes = HandMadePreset();
    for (const size_t size : {size_t(0), size_t(4), k_Particle_Info_Size - 1}) {
        Particle_Info info;
        info.emission = 77;
        EXPECT_FALSE(Particle_Info_Read(reinterpret_cast<const uint8_t*>(bytes.data()), size, &info)) << size;
        EXPECT_EQ(info.emission, 0) << size;
        EXPECT_EQ(info.lifetime, 0.0f) << size;
    }
    Particle_Info info;
    EXPECT_FALSE(Particle_Info_Read(nullptr, 128, &info));
    EXPECT_EQ(info.emission, 0);
}

// The random numbers one new particle draws, in the order it draws them.
struct Draws {
    float life = 10;
    float along = 0;
    float jitter_x = 0, jitter_y = 0;
    float spread = 0;
    float speed = 0;
    float gravity = 0, radial = 0, tangential = 0;
    float size = 1;
    float spin = 0;
    float r = 1, g = 1, b = 1, a = 1;
};

std::vector<float> Script(const std::vector<Draws>& particles) {
    std::vector<float> values;
    for (const Draws& d : particles) {
        values.insert(values.end(), {d.life, d.along, d.jitter_x, d.jitter_y, d.spread, d.speed, d.gravity,
                                     d.radial, d.tangential, d.size, d.spin, d.r, d.g, d.b, d.a});
    }
    return values;
}

class ParticleSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine.Add_Texture("particles.png", 64, 64);
        sprite = std::make_unique<Sprite>(Sprite_Texture::Picture(engine.Texture_Load("particles.png")), 0, 0,
                                          16, 16);
        // Long-lived, still particles of the sprite's own size and full white unless a test says otherwise.
        preset.emission = 100;
        preset.lifetime = -1;
        preset.particle_life_min = preset.particle_life_max = 10;
        preset.size_start = preset.size_end = 1;
        preset.colour_start = preset.colour_end = {1, 1, 1, 1};
    }

    std::unique_ptr<Particle_System> Make() {
        uint8_t bytes[k_Particle_Info_Size];
        Particle_Info_Write(preset, bytes);
        engine.Add_File("test.px", std::string(reinterpret_cast<const char*>(bytes), sizeof bytes));
        return std::make_unique<Particle_System>("test.px", sprite.get());
    }

    // Draws the system and returns the quads it drew.
    std::vector<Quad> Rendered(Particle_System& ps) {
        engine.quads.clear();
        ps.Render();
        return engine.quads;
    }

    Fake_Engine engine;
    std::unique_ptr<Sprite> sprite;
    Particle_Info preset;
};

TEST_F(ParticleSystemTest, LoadsThePresetAndGivesTheBufferBack) {
    preset.emission = 42;
    preset.speed_max = 3.5f;
    const int resources_before = engine.Live_Resources();
    auto ps = Make();
    EXPECT_EQ(ps->info.emission, 42);
    EXPECT_EQ(ps->info.speed_max, 3.5f);
    EXPECT_EQ(ps->GetSprite(), sprite.get());
    EXPECT_EQ(engine.Live_Resources(), resources_before);
    EXPECT_EQ(ps->LiveCount(), 0);
    ps->Update(1.0f);
    EXPECT_EQ(ps->LiveCount(), 0) << "a new system is stopped";
}

TEST_F(ParticleSystemTest, EmissionRoundsHalvesToEvenAndCarriesTheRemainder) {
    const struct {
        int emission;
        float dt;
        std::vector<int> added;
    } cases[] = {
        {100, 0.016f, {2, 1, 2, 1, 2}},  // 1.6 -> 2 leaves -0.4, 1.2 -> 1 leaves 0.2, ...
        {5, 0.5f, {2, 3, 2, 3}},         // 2.5 -> 2 leaves 0.5, 3.0 -> 3
        {1, 0.5f, {0, 1, 0, 1}},         // 0.5 -> 0 leaves 0.5, 1.0 -> 1
    };
    for (const auto& c : cases) {
        preset.emission = c.emission;
        auto ps = Make();
        ps->Fire();
        std::vector<int> added;
        int last = 0;
        for (size_t frame = 0; frame < c.added.size(); ++frame) {
            ps->Update(c.dt);
            added.push_back(ps->LiveCount() - last);
            last = ps->LiveCount();
        }
        EXPECT_EQ(added, c.added) << c.emission << " per second, dt " << c.dt;
    }
}

TEST_F(ParticleSystemTest, EmissionAveragesTheRateOverALongRun) {
    auto ps = Make();
    ps->Fire();
    for (int frame = 0; frame < 125; ++frame) {
        ps->Update(0.016f);
    }
    EXPECT_NEAR(ps->LiveCount(), 100 * 125 * 0.016f, 1.0f);
}

TEST_F(ParticleSystemTest, CapOfFiveHundredDropsWhatDoesNotFit) {
    preset.emission = 37500;  // 600 in a frame of 0.016 s
    auto ps = Make();
    ps->Fire();
    ps->Update(0.016f);
    EXPECT_EQ(ps->LiveCount(), k_Max_Particles);
    EXPECT_EQ(Rendered(*ps).size(), size_t(k_Max_Particles));

    // The hundred that did not fit are not owed later.
    ps->Stop(true);
    ps->info.emission = 0;
    ps->Fire();
    ps->Update(0.016f);
    EXPECT_EQ(ps->LiveCount(), 0);
}

TEST_F(ParticleSystemTest, LifetimeEndsEmissionWhileParticlesLiveOn) {
    preset.emission = 10;
    preset.lifetime = 1;
    preset.particle_life_min = preset.particle_life_max = 2.5f;
    auto ps = Make();
    ps->Fire();
    ps->Update(0.5f);
    EXPECT_EQ(ps->LiveCount(), 5);
    ps->Update(0.5f);  // the lifetime is over before this frame emits
    EXPECT_EQ(ps->LiveCount(), 5);
    ps->Update(1.0f);
    EXPECT_EQ(ps->LiveCount(), 5);
    EXPECT_EQ(Rendered(*ps).size(), 5u);
    ps->Update(1.0f);  // age 2.5: their life is over
    EXPECT_EQ(ps->LiveCount(), 0);
    EXPECT_TRUE(Rendered(*ps).empty());
}

TEST_F(ParticleSystemTest, FiringEveryFrameNeverRunsOut) {
    preset.emission = 10;
    preset.lifetime = 1;
    auto ps = Make();
    for (int frame = 1; frame <= 6; ++frame) {
        ps->Fire();
        ps->Update(0.5f);
        EXPECT_EQ(ps->LiveCount(), 5 * frame);
    }
}

TEST_F(ParticleSystemTest, StopWithAndWithoutKill) {
    preset.particle_life_min = preset.particle_life_max = 1;
    auto ps = Make();
    ps->Fire();
    ps->Update(0.1f);
    ASSERT_EQ(ps->LiveCount(), 10);

    ps->Stop(false);
    ps->Update(0.5f);
    EXPECT_EQ(ps->LiveCount(), 10) << "no new ones, the old ones live on";
    ps->Update(0.5f);
    EXPECT_EQ(ps->LiveCount(), 0);

    ps->Fire();
    ps->Update(0.1f);
    ASSERT_EQ(ps->LiveCount(), 10);
    ps->Stop(true);
    EXPECT_EQ(ps->LiveCount(), 0);
    EXPECT_TRUE(Rendered(*ps).empty());
    ps->Update(0.1f);
    EXPECT_EQ(ps->LiveCount(), 0);
}

TEST_F(ParticleSystemTest, ADyingParticleIsReplacedByTheLastOne) {
    preset.emission = 3;
    auto ps = Make();
    engine.Script_Random_Float(
        Script({{.life = 0.5f, .jitter_x = 1}, {.life = 5, .jitter_x = 2}, {.life = 0.2f, .jitter_x = 3}}));
    ps->Fire();
    ps->Update(1.0f);
    ASSERT_EQ(ps->LiveCount(), 3);
    ps->Stop(false);
    ps->Update(0.6f);
    ASSERT_EQ(ps->LiveCount(), 1);
    const std::vector<Quad> quads = Rendered(*ps);
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_FLOAT_EQ(quads[0].v[0].x, 2);
}

// Slots come in blocks of sixteen from a pool all systems share: a system holds as many as its live
// particles fill and gives them all back once none is alive, and blocks given back are used again.
TEST_F(ParticleSystemTest, BlocksAreHeldAsSlotsFillAndGivenBackWhenNoneIsAlive) {
    const auto held = Particle_System::PoolHeldBlocks;
    const size_t held_before = held();
    preset.emission = 1000;
    preset.particle_life_min = preset.particle_life_max = 1;
    auto ps = Make();
    EXPECT_EQ(held(), held_before) << "a system that never emitted holds nothing";
    ps->Fire();
    ps->Update(0.016f);  // 16
    EXPECT_EQ(ps->LiveCount(), 16);
    EXPECT_EQ(held(), held_before + 1);
    ps->Update(0.001f);  // 17
    EXPECT_EQ(held(), held_before + 2);
    ps->info.emission = 37500;
    ps->Update(0.016f);
    EXPECT_EQ(ps->LiveCount(), k_Max_Particles);
    EXPECT_EQ(held(), held_before + 32) << "500 slots in 32 blocks";
    ps->Stop(false);
    ps->Update(0.5f);
    EXPECT_EQ(held(), held_before + 32) << "kept while some live";
    ps->Update(0.6f);
    EXPECT_EQ(ps->LiveCount(), 0);
    EXPECT_EQ(held(), held_before) << "all back once the last one died";

    ps->Fire();
    ps->Update(0.016f);
    ps->Stop(true);
    EXPECT_EQ(held(), held_before) << "a kill gives them back at once";

    // Many small systems, made twice: the second time the pool has the blocks already.
    const auto make_many = [&] {
        std::vector<std::unique_ptr<Particle_System>> systems;
        preset.emission = 1000;
        for (int i = 0; i < 100; ++i) {
            systems.push_back(Make());
            systems.back()->Fire();
            systems.back()->Update(0.02f);  // 20 each: two blocks
        }
        return systems;
    };
    auto systems = make_many();
    EXPECT_EQ(held(), held_before + 200);
    const size_t made = Particle_System::PoolBlocks();
    systems.clear();
    EXPECT_EQ(held(), held_before) << "destroyed systems give their blocks back";
    systems = make_many();
    EXPECT_EQ(Particle_System::PoolBlocks(), made);
    EXPECT_EQ(systems[99]->LiveCount(), 20);
}

// A particle dying in the first block is replaced by the last one from the second, whole.
TEST_F(ParticleSystemTest, AParticleFromTheNextBlockTakesADyingOnesSlot) {
    preset.emission = 20;
    std::vector<Draws> draws(20);
    for (int i = 0; i < 20; ++i) {
        draws[i].jitter_x = static_cast<float>(i);
        draws[i].life = i < 4 ? 0.5f : 5.0f;  // the first four die first
        draws[i].size = 1.0f + static_cast<float>(i) / 100.0f;
    }
    engine.Script_Random_Float(Script(draws));
    auto ps = Make();
    ps->Fire();
    ps->Update(1.0f);
    ASSERT_EQ(ps->LiveCount(), 20);
    ps->Stop(false);
    ps->Update(0.6f);
    ASSERT_EQ(ps->LiveCount(), 16);
    std::vector<std::pair<float, float>> seen;  // left edge and width of each drawn particle
    for (const Quad& q : Rendered(*ps)) {
        seen.emplace_back(q.v[0].x, q.v[2].x - q.v[0].x);
    }
    std::sort(seen.begin(), seen.end());
    ASSERT_EQ(seen.size(), 16u);
    for (int i = 4; i < 20; ++i) {
        // Its own size at birth, grown towards the end size for 0.6 of its 5 s.
        const float born = 1.0f + static_cast<float>(i) / 100.0f;
        EXPECT_NEAR(seen[i - 4].first, static_cast<float>(i), 1e-4f);
        EXPECT_NEAR(seen[i - 4].second, 16.0f * (born + (1.0f - born) * 0.6f / 5.0f), 1e-3f);
    }
}

// Particles die and are born across blocks while others live on, in a system that moves them and one
// that only ages them: each drawn particle is where its own draws put it, with its own size and fall,
// however the slots have passed from one particle to the next.
TEST_F(ParticleSystemTest, ParticlesKeepTheirOwnPartsThroughDeathsAndBirths) {
    for (const bool pulled : {false, true}) {
        SCOPED_TRACE(pulled ? "pulled" : "unpulled");
        preset.emission = 40;
        auto ps = Make();
        // Particle k stands at x = k, is born at size 1 + k / 1000 (shrinking to 1 over its life)
        // and, pulled, falls at k + 1 px/s^2. Every third of the first forty dies in the second
        // update; of the twenty-four born then, every other one dies in the third.
        struct Born {
            float life, age;
        };
        std::vector<Born> born;
        std::vector<Draws> draws;
        const auto emit = [&](int count, const auto& life_of) {
            for (int n = 0; n < count; ++n) {
                const int id = static_cast<int>(born.size());
                born.push_back({life_of(id), 0});
                draws.push_back({.life = born.back().life,
                                 .jitter_x = static_cast<float>(id),
                                 .gravity = pulled ? static_cast<float>(id + 1) : 0.0f,
                                 .size = 1 + static_cast<float>(id) / 1000});
            }
        };
        emit(40, [](int id) { return id % 3 == 0 ? 0.5f : 5.0f; });
        emit(24, [](int id) { return id % 2 == 0 ? 0.5f : 5.0f; });
        engine.Script_Random_Float(Script(draws));
        ps->Fire();
        ps->Update(1.0f);
        ASSERT_EQ(ps->LiveCount(), 40);
        ps->Update(0.6f);
        ASSERT_EQ(ps->LiveCount(), 26 + 24);
        ps->info.emission = 0;
        ps->Update(0.6f);
        ASSERT_EQ(ps->LiveCount(), 26 + 12);

        std::vector<int> seen(born.size(), 0);
        for (const Quad& q : Rendered(*ps)) {
            const int id = static_cast<int>(std::lround(q.v[0].x));
            ASSERT_GE(id, 0);
            ASSERT_LT(id, static_cast<int>(born.size()));
            ++seen[static_cast<size_t>(id)];
            const bool first = id < 40;
            const float age = first ? 1.2f : 0.6f;
            ASSERT_LT(age, born[static_cast<size_t>(id)].life) << id << " should have died";
            const float size = 1 + static_cast<float>(id) / 1000;
            const float drawn = size + (1 - size) / born[static_cast<size_t>(id)].life * age;
            EXPECT_NEAR(q.v[0].x, static_cast<float>(id), 1e-4f);
            EXPECT_NEAR(q.v[2].x - q.v[0].x, 16 * drawn, 1e-3f) << id;
            // Two steps of 0.6 s since its birth fall 0.36 + 0.72 of the pull, one step 0.36.
            const float fall = pulled ? static_cast<float>(id + 1) * (first ? 1.08f : 0.36f) : 0.0f;
            EXPECT_NEAR(q.v[0].y, fall, 1e-3f * (1 + fall)) << id;
        }
        for (size_t id = 0; id < born.size(); ++id) {
            const bool lives = born[id].life > (id < 40 ? 1.2f : 0.6f);
            EXPECT_EQ(seen[id], lives ? 1 : 0) << id;
        }
    }
}

// Each system knows the one updated after it, so that it can ask for that one's particles; a system
// that goes leaves no link to itself behind.
TEST_F(ParticleSystemTest, EachSystemKnowsTheOneUpdatedAfterIt) {
    preset.emission = 0;
    auto a = Make(), b = Make(), c = Make();
    const auto update = [](std::initializer_list<Particle_System*> systems) {
        for (Particle_System* system : systems) system->Update(0.1f);
    };
    update({a.get(), b.get(), c.get()});
    EXPECT_EQ(a->Follower(), b.get());
    EXPECT_EQ(b->Follower(), c.get());
    EXPECT_EQ(c->Follower(), nullptr) << "none came after it yet";

    update({c.get(), b.get(), a.get()});
    EXPECT_EQ(c->Follower(), b.get());
    EXPECT_EQ(b->Follower(), a.get());
    EXPECT_EQ(a->Follower(), nullptr) << "its follower came before it this time";

    b.reset();
    EXPECT_EQ(c->Follower(), nullptr) << "the one that went";
    update({c.get(), a.get()});
    EXPECT_EQ(c->Follower(), a.get());
    a.reset();  // the one updated last
    auto d = Make();
    update({d.get()});
    EXPECT_EQ(c->Follower(), nullptr);
    EXPECT_EQ(d->Follower(), nullptr);
    update({c.get(), d.get(), c.get()});
    EXPECT_EQ(c->Follower(), d.get());
    EXPECT_EQ(d->Follower(), c.get());
}

TEST_F(ParticleSystemTest, NewParticlesFollowTheirDraws) {
    preset.emission = 1;
    preset.direction = 0;
    preset.spread = 1.0f;
    auto ps = Make();
    ps->MoveTo(100, 50, false);
    // spread draw 0.5 of a spread of 1: straight up.
    engine.Script_Random_Float(
        Script({{.life = 10, .jitter_x = 1.5f, .jitter_y = -2, .spread = 0.5f, .speed = 10}}));
    ps->Fire();
    ps->Update(1.0f);
    ASSERT_EQ(ps->LiveCount(), 1);
    std::vector<Quad> quads = Rendered(*ps);
    EXPECT_FLOAT_EQ(quads[0].v[0].x, 101.5f);
    EXPECT_FLOAT_EQ(quads[0].v[0].y, 48);

    ps->Stop(false);
    ps->Update(0.5f);
    quads = Rendered(*ps);
    EXPECT_NEAR(quads[0].v[0].x, 101.5f, 1e-4f);
    EXPECT_NEAR(quads[0].v[0].y, 43, 1e-4f);
}

TEST_F(ParticleSystemTest, RelativeDirectionTrailsTheEmittersMovement) {
    preset.emission = 1;
    preset.relative = true;
    auto ps = Make();
    ps->Fire();
    ps->MoveTo(10, 0, false);  // moving right: direction 0 points back along the path
    engine.Script_Random_Float(Script({{.along = 1, .speed = 10}}));
    ps->Update(1.0f);
    ASSERT_EQ(ps->LiveCount(), 1);
    ps->Stop(false);
    ps->Update(0.5f);
    const std::vector<Quad> quads = Rendered(*ps);
    EXPECT_NEAR(quads[0].v[0].x, 5, 1e-4f);
    EXPECT_NEAR(quads[0].v[0].y, 0, 1e-4f);
}

// The pull is measured from the emitter, also as it stands after a move that took the particles
// along.
TEST_F(ParticleSystemTest, AccelerationsActAboutTheEmitter) {
    const struct {
        const char* name;
        bool move;
        float x, y;  // where the emitter is moved to, taking the particle along
    } cases[] = {{"emitter still", false, 0, 0}, {"emitter moved", true, 100, 50}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        preset.emission = 1;
        auto ps = Make();
        // Two pixels right of the emitter, at rest.
        engine.Script_Random_Float(
            Script({{.jitter_x = 2, .speed = 0, .gravity = 10, .radial = 4, .tangential = 6}}));
        ps->Fire();
        ps->Update(1.0f);
        ps->Stop(false);
        if (c.move) ps->MoveTo(c.x, c.y, true);
        ps->Update(0.5f);
        // velocity (4 * 0.5, (6 + 10) * 0.5), then half a second of it
        const std::vector<Quad> quads = Rendered(*ps);
        ASSERT_EQ(quads.size(), 1u);
        EXPECT_NEAR(quads[0].v[0].x, c.x + 2 + 2 * 0.5f, 0.01f);
        EXPECT_NEAR(quads[0].v[0].y, c.y + 8 * 0.5f, 0.01f);
    }
}

// Unpulled particles go straight on; the first pulled one turns the others into moved ones from
// where they are, and a pull stays with its particle when that takes a dying one's slot.
TEST_F(ParticleSystemTest, APulledNewcomerLeavesTheOthersWhereTheyAre) {
    preset.emission = 1;
    preset.direction = 1.5707964f;  // along +x
    auto ps = Make();
    ps->Fire();
    engine.Script_Random_Float(Script({{.life = 2.5f, .speed = 10}}));
    ps->Update(1.0f);
    engine.Script_Random_Float(Script({{.life = 10, .jitter_x = -2}}));
    ps->Update(1.0f);
    EXPECT_NEAR(Rendered(*ps)[0].v[0].x, 10, 1e-4f);
    engine.Script_Random_Float(Script({{.life = 10, .jitter_x = 2, .radial = 4}}));
    ps->Update(1.0f);
    ps->Stop(false);
    std::vector<Quad> quads = Rendered(*ps);
    ASSERT_EQ(quads.size(), 3u);
    EXPECT_NEAR(quads[0].v[0].x, 20, 1e-4f);
    EXPECT_NEAR(quads[1].v[0].x, -2, 1e-4f);
    EXPECT_NEAR(quads[2].v[0].x, 2, 1e-4f);

    ps->Update(1.0f);  // the first dies; the pulled one takes its slot
    quads = Rendered(*ps);
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_NEAR(quads[0].v[0].x, 2 + 4, 0.01f);
    EXPECT_NEAR(quads[1].v[0].x, -2, 1e-4f) << "no pull of its own";
    ps->Update(1.0f);
    quads = Rendered(*ps);
    EXPECT_NEAR(quads[0].v[0].x, 6 + 8, 0.05f);  // the fast root is a little short
    EXPECT_NEAR(quads[1].v[0].x, -2, 1e-4f);
}

TEST_F(ParticleSystemTest, MoveToShiftsLiveParticlesOnlyWhenAsked) {
    preset.emission = 1;
    auto ps = Make();
    engine.Script_Random_Float(Script({{}}));
    ps->Fire();
    ps->Update(1.0f);
    ASSERT_EQ(ps->LiveCount(), 1);

    // The live particle and the start of the emission path move along.
    ps->MoveTo(30, 40, true);
    EXPECT_FLOAT_EQ(Rendered(*ps)[0].v[0].x, 30);
    EXPECT_FLOAT_EQ(Rendered(*ps)[0].v[0].y, 40);
    engine.Script_Random_Float(Script({{.along = 0}}));
    ps->Update(1.0f);
    ASSERT_EQ(ps->LiveCount(), 2);
    EXPECT_FLOAT_EQ(Rendered(*ps)[1].v[0].x, 30);
    EXPECT_FLOAT_EQ(Rendered(*ps)[1].v[0].y, 40);

    ps->MoveTo(100, 40, false);
    EXPECT_FLOAT_EQ(Rendered(*ps)[0].v[0].x, 30);

    // Running: the next particle lands along the path 30 -> 100.
    engine.Script_Random_Float(Script({{.along = 0.5f}}));
    ps->Update(1.0f);
    ASSERT_EQ(ps->LiveCount(), 3);
    EXPECT_FLOAT_EQ(Rendered(*ps)[2].v[0].x, 65);
}

// A move is made in the next update's pass over the particles; every particle still takes each
// move once: the one that replaces a dying particle, two moves before one update, none after a kill.
TEST_F(ParticleSystemTest, EveryLiveParticleTakesEachMoveOnce) {
    preset.emission = 1;
    auto ps = Make();
    ps->Fire();
    engine.Script_Random_Float(Script({{.life = 1.5f}}));
    ps->Update(1.0f);
    engine.Script_Random_Float(Script({{.life = 10}}));
    ps->Update(1.0f);
    ASSERT_EQ(ps->LiveCount(), 2);

    ps->MoveTo(10, 0, true);
    engine.Script_Random_Float(Script({{}}));
    ps->Update(1.0f);  // the first dies; the second takes its slot
    std::vector<Quad> quads = Rendered(*ps);
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_FLOAT_EQ(quads[0].v[0].x, 10);
    EXPECT_FLOAT_EQ(quads[1].v[0].x, 10);

    ps->MoveTo(15, 0, true);
    ps->MoveTo(25, 0, true);
    EXPECT_FLOAT_EQ(Rendered(*ps)[0].v[0].x, 25);
    EXPECT_FLOAT_EQ(Rendered(*ps)[1].v[0].x, 25);
    ps->MoveTo(40, 0, true);
    ps->MoveTo(50, 0, true);
    engine.Script_Random_Float(Script({{}}));
    ps->Update(1.0f);
    quads = Rendered(*ps);
    ASSERT_EQ(quads.size(), 3u);
    for (const Quad& quad : quads) {
        EXPECT_FLOAT_EQ(quad.v[0].x, 50);
    }

    ps->MoveTo(60, 0, true);
    ps->Stop(true);
    ps->Fire();
    engine.Script_Random_Float(Script({{}}));
    ps->Update(1.0f);
    quads = Rendered(*ps);
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_FLOAT_EQ(quads[0].v[0].x, 60) << "born after the kill, where the emitter stands";
}

TEST_F(ParticleSystemTest, MoveToWhileStoppedJumps) {
    preset.emission = 1;
    auto ps = Make();
    ps->MoveTo(100, 0, false);
    ps->MoveTo(200, 0, false);
    ps->Fire();
    engine.Script_Random_Float(Script({{.along = 0.5f}}));
    ps->Update(1.0f);
    ASSERT_EQ(ps->LiveCount(), 1);
    EXPECT_FLOAT_EQ(Rendered(*ps)[0].v[0].x, 200);
}

TEST_F(ParticleSystemTest, RenderPacksColoursRoundedWithoutClamping) {
    preset.emission = 1;
    auto ps = Make();
    // 0.5 * 255 = 127.5 rounds to 128; 1.5 * 255 = 382.5 rounds to the even 382 and spills into alpha.
    engine.Script_Random_Float(Script({{.r = 1.5f, .g = 0.5f, .b = 0, .a = 0.5f}}));
    ps->Fire();
    ps->Update(1.0f);
    const std::vector<Quad> quads = Rendered(*ps);
    ASSERT_EQ(quads.size(), 1u);
    const uint32_t expected = (128u << 24) + (382u << 16) + (128u << 8) + 0u;
    for (const Vertex& v : quads[0].v) {
        EXPECT_EQ(v.col, expected);
    }
}

TEST_F(ParticleSystemTest, NegativeStartRedKeepsTheSpritesColourAndFadesAlpha) {
    preset.emission = 1;
    preset.colour_start = {-1, 0, 0, 1};
    auto ps = Make();
    sprite->SetColor(0x11223344);
    engine.Script_Random_Float(Script({{.r = -1, .g = 0, .b = 0, .a = 0.5f}}));
    ps->Fire();
    ps->Update(1.0f);
    const std::vector<Quad> quads = Rendered(*ps);
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0].v[0].col, 0x80223344u);
    for (int corner = 0; corner < 4; ++corner) {
        EXPECT_EQ(sprite->GetColor(corner), 0x11223344u) << "colour given back, corner " << corner;
    }
}

TEST_F(ParticleSystemTest, DrawnWithSizeAndSpinTimesAge) {
    preset.emission = 1;
    preset.size_start = preset.size_end = 3;
    preset.spin_start = preset.spin_end = 2;
    sprite->SetHotSpot(8, 8);
    auto ps = Make();
    engine.Script_Random_Float(Script({{.jitter_x = 1, .jitter_y = 1, .size = 3, .spin = 2}}));
    ps->Fire();
    ps->Update(1.0f);
    ps->Stop(false);
    ps->Update(0.5f);  // age 0.5: drawn turned by 1 radian

    const std::vector<Quad> quads = Rendered(*ps);
    ASSERT_EQ(quads.size(), 1u);
    sprite->RenderTransformed(1, 1, 1.0f, 3, 3);
    const Quad& reference = engine.quads.back();
    for (int corner = 0; corner < 4; ++corner) {
        EXPECT_NEAR(quads[0].v[corner].x, reference.v[corner].x, 1e-4f) << corner;
        EXPECT_NEAR(quads[0].v[corner].y, reference.v[corner].y, 1e-4f) << corner;
    }
}

// Size, spin and colour are drawn from the particle's own values at birth and its age, so a changed
// info block and a slot taken over from a dying particle leave them as they were.
TEST_F(ParticleSystemTest, DrawnLookIsTheParticlesOwnWhateverTheInfoBecomes) {
    preset.emission = 2;
    preset.size_start = 1;
    preset.size_end = 3;
    preset.spin_start = 0;
    preset.spin_end = 2;
    preset.colour_start = {0, 0, 0, 1};
    preset.colour_end = {1, 1, 1, 1};
    auto ps = Make();
    engine.Script_Random_Float(Script(
        {{.life = 0.5f, .jitter_x = 7}, {.life = 2, .size = 1, .spin = 0, .r = 0, .g = 0, .b = 0, .a = 1}}));
    ps->Fire();
    ps->Update(1.0f);
    ps->Stop(false);
    ps->info.size_end = 9;
    ps->info.spin_end = 50;
    ps->info.colour_end = {0, 0, 0, 0};
    ps->info.particle_life_min = ps->info.particle_life_max = 0.1f;
    ps->Update(1.0f);  // the first dies; the second, at age 1 of 2, takes its slot

    const std::vector<Quad> quads = Rendered(*ps);
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0].v[0].col, 0xFF808080u) << "half way from black to white";
    sprite->RenderTransformed(0, 0, 1.0f, 2, 0);  // spin 1 at age 1, size 2
    const Quad& reference = engine.quads.back();
    for (int corner = 0; corner < 4; ++corner) {
        EXPECT_NEAR(quads[0].v[corner].x, reference.v[corner].x, 1e-4f) << corner;
        EXPECT_NEAR(quads[0].v[corner].y, reference.v[corner].y, 1e-4f) << corner;
    }
}

TEST_F(ParticleSystemTest, NoSpriteDrawsNothing) {
    uint8_t bytes[k_Particle_Info_Size];
    Particle_Info_Write(preset, bytes);
    engine.Add_File("test.px", std::string(reinterpret_cast<const char*>(bytes), sizeof bytes));
    Particle_System ps("test.px", nullptr);
    ps.Fire();
    ps.Update(0.1f);
    EXPECT_EQ(ps.LiveCount(), 10);
    ps.Render();
    EXPECT_TRUE(engine.quads.empty());
}

TEST_F(ParticleSystemTest, UnreadablePresetIsLoggedAndEmitsNothing) {
    engine.Add_File("short.px", std::string(100, '\x40'));
    const struct { const char* file; } cases[] = {{"short.px"}, {"missing.px"}, {nullptr}};
    for (const auto& c : cases) {
        const size_t lines_before = engine.log_lines.size();
        Particle_System ps(c.file, sprite.get());
        EXPECT_EQ(engine.log_lines.size(), lines_before + 1) << (c.file ? c.file : "null");
        ps.Fire();
        for (int i = 0; i < 10; ++i) {
            ps.Update(0.1f);
        }
        ps.MoveTo(5, 5, true);
        EXPECT_EQ(ps.LiveCount(), 0);
        EXPECT_TRUE(Rendered(ps).empty());
    }
    EXPECT_EQ(engine.Live_Resources(), 1) << "only the sprite's texture is loaded";
}

// Each preset is read once, however many systems are made of it; a system's own changes stay its
// own, and a preset that cannot be read is logged once and emits nothing.
TEST_F(ParticleSystemTest, PresetsAreReadOnceAndSharedByValue) {
    preset.emission = 42;
    preset.speed_max = 3.5f;
    uint8_t bytes[k_Particle_Info_Size];
    Particle_Info_Write(preset, bytes);
    engine.Add_File("trail.px", std::string(reinterpret_cast<const char*>(bytes), sizeof bytes));
    engine.Add_File("short.px", std::string(100, '\x40'));
    const int resources_before = engine.Live_Resources();
    const size_t lines_before = engine.log_lines.size();

    Particle_Presets presets;
    Particle_System first(presets.Get("trail.px"), sprite.get());
    first.info.speed_max = 99;
    Particle_System second(presets.Get("trail.px"), sprite.get());
    EXPECT_EQ(engine.resource_loads["trail.px"], 1);
    EXPECT_EQ(second.info.emission, 42);
    EXPECT_EQ(second.info.speed_max, 3.5f) << "the first system's change is its own";
    const Particle_System from_file("trail.px", sprite.get());
    uint8_t read_alone[k_Particle_Info_Size], shared[k_Particle_Info_Size];
    Particle_Info_Write(from_file.info, read_alone);
    Particle_Info_Write(second.info, shared);
    EXPECT_EQ(std::memcmp(read_alone, shared, sizeof shared), 0) << "the same block as read alone";

    for (const char* unreadable : {"short.px", "missing.px", "short.px", "missing.px"}) {
        Particle_System ps(presets.Get(unreadable), sprite.get());
        ps.Fire();
        ps.Update(1.0f);
        EXPECT_EQ(ps.LiveCount(), 0) << unreadable;
    }
    EXPECT_EQ(engine.log_lines.size(), lines_before + 2) << "one line for each unreadable preset";
    EXPECT_EQ(presets.Count(), 3u);
    EXPECT_EQ(engine.Live_Resources(), resources_before) << "every buffer read is given back";
}

TEST_F(ParticleSystemTest, ReleasesItsEngineReference) {
    const int before = engine.References();
    {
        auto ps = Make();
        EXPECT_EQ(engine.References(), before + 1);
    }
    EXPECT_EQ(engine.References(), before);
}

}  // namespace
