// The ground rings: growth, fade and end of each, when they are drawn, and closing them by tag.

#include "weapons_effects/rings.h"
#include "core/tags.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/spawn_table.h"
#include "engine_toolkit/sprite.h"
#include "tests/weapons_effects/effects_fixture.h"
#include "weapons_effects/register_kinds.h"

namespace {

// Checks three kinds of ground ring against a table of growth, fade and end times, then closing by
// tag, visibility and creation through the spawn table. The fixture points the game's interface
// sprites at its own members, so a test can tell by address which sprite a ring took. Tests step a
// ring by hand with MakeFrame and count its frames times k_Dt as elapsed time, sixty frames to the
// second. What a ring draws is read from engine.quads right after QuadsDrawn.
class Rings : public Effects_Fixture {
protected:
    void SetUp() override {
        Effects_Fixture::SetUp();
        // Set before a test makes any ring, because a ring takes its sprite pointer from here and
        // keeps it.
        game->interface_sprites.pulse_effect_sprite = &pulse_sprite;
        game->interface_sprites.unit_place_effect_sprite = &place_sprite;
        game->interface_sprites.u_arrow_sprite = &up_arrow_sprite;
        game->interface_sprites.arrow_sprite = &arrow_sprite;
    }
    void TearDown() override {
        // The elements go first and the sprite pointers next, because both may refer to sprites
        // that are members of this fixture and die with it, while the game belongs to the base.
        game->elements.Clear();
        game->interface_sprites = Interface_Sprites{};
        Effects_Fixture::TearDown();
    }

    Sprite pulse_sprite{Sprite_Texture::Untextured(), 0, 0, 64, 64};
    Sprite place_sprite{Sprite_Texture::Untextured(), 0, 0, 32, 32};
    Sprite up_arrow_sprite{Sprite_Texture::Untextured(), 0, 0, 16, 16};
    Sprite arrow_sprite{Sprite_Texture::Untextured(), 0, 0, 8, 8};
};

struct Ring_Case {
    const char* name;
    // A factory rather than a ring, since every test needs a fresh one and the constructors
    // differ: only Click_Effect takes the arrow flag and the engine.
    std::function<std::unique_ptr<Ground_Ring>(Game*, Engine*)> make;
    Draw_Layer layer;
    // Scale expected after 60 frames, which is one second of growth from nothing.
    float growth;
    // Alpha lost in the first second, before the clamp at 0.
    float alpha_loss;
    float end_time;     // seconds until Update answers false
    size_t quads;       // drawn per frame
    float closed_time;  // seconds from a close until it is gone
};

// Closing speeds up the fade of the first two by 2000 a second: 255 / (200 + 2000) is 0.116 s,
// about 7 frames, and 255 / (700 + 2000) is 0.094 s, under 6. The click ring takes 255 / 200 =
// 1.275 s. All share one tag, so the same CloseByTag call works for every row.
std::vector<Ring_Case> RingCases() {
    return {
        {"Pulse_Effect",
         [](Game* g, Engine*) {
             return std::make_unique<Pulse_Effect>(100, 200, 10, 20, 30, k_Tag_Click_Effect, g);
         },
         k_Element_Layer_Ground_Rings, 2.0f, 200.0f, 7.5f, 1, 255.0f / 2200.0f},
        {"Place_Effect",
         [](Game* g, Engine*) {
             return std::make_unique<Place_Effect>(100, 200, 10, 20, 30, k_Tag_Click_Effect, g);
         },
         k_Element_Layer_Ground_Rings, 5.0f, 700.0f, 3.0f, 1, 255.0f / 2700.0f},
        // Closed fresh, the glow still falls only 200 a second in all.
        {"Click_Effect",
         [](Game* g, Engine* e) {
             return std::make_unique<Click_Effect>(100, 200, 10, 20, 30, true, k_Tag_Click_Effect, g, e);
         },
         k_Element_Layer_Interface, 1.0f, 100.0f, 6.0f, 2, 255.0f / 200.0f},
    };
}

TEST_F(Rings, EachGrowsFadesAndEndsAtItsOwnRate) {
    for (const Ring_Case& c : RingCases()) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<Ground_Ring> ring = c.make(game.get(), &engine);
        EXPECT_EQ(ring->draw_layer, c.layer);
        EXPECT_EQ(ring->alpha, 255.0f);
        // Starts at 1 so that the update that answers false is counted too; inside the loop it
        // equals the number of updates made so far. The cap of 2000, some 33 s, keeps a ring that
        // never ends from hanging the test and makes the end time check fail instead.
        int frames = 1;
        while (ring->Update(MakeFrame()) && frames < 2000) {
            // Has to stop the test on a mismatch, because back() below needs at least one quad.
            ASSERT_EQ(QuadsDrawn(*ring), c.quads);
            // The last quad is the growing one in every row; for the click ring the glow comes
            // before it and fades by its own value.
            const Quad& grown = engine.quads.back();
            // Alpha is truncated into the top byte, and the colour 10, 20, 30 is 0x0A141E. An
            // alpha of 55 would give 0x370A141E. The ring's own alpha is used, as rounding over
            // many frames could tip a fixed number to the next byte.
            EXPECT_EQ(grown.v[0].col, (static_cast<uint32_t>(ring->alpha) << 24) + 0x0A141E);
            if (frames == 60) {
                EXPECT_NEAR(ring->scale, c.growth, 1e-3f);
                // The place ring would be at 255 - 700 = -445 by now, so 0 is expected.
                EXPECT_NEAR(ring->alpha, std::max(255.0f - c.alpha_loss, 0.0f), 0.05f);
            }
            ++frames;
        }
        EXPECT_NEAR(frames * k_Dt, c.end_time, 1.5f * k_Dt);
        // The pointer is never over a ring.
        EXPECT_EQ(ring->mouse_rect.x1, ring->mouse_rect.x2);
    }
}

TEST_F(Rings, CloseByTagFadesThemOutQuickly) {
    for (const Ring_Case& c : RingCases()) {
        SCOPED_TRACE(c.name);
        // The ring must be among the game's elements for CloseByTag to reach it. The game owns it
        // from here, and the raw pointer is good until the Clear below.
        auto* ring = static_cast<Ground_Ring*>(game->AddElement(c.make(game.get(), &engine)));
        ring->Update(MakeFrame());
        game->CloseByTag(k_Tag_Click_Effect);
        int frames = 1;
        while (ring->Update(MakeFrame()) && frames < 2000) ++frames;
        EXPECT_NEAR(frames * k_Dt, c.closed_time, 1.5f * k_Dt);
        game->elements.Clear();
    }
}

TEST_F(Rings, ClickEffectDrawsItsGlowUnderTheArrowAndPicksTheArrow) {
    Click_Effect up(100, 200, 255, 255, 255, true, k_Tag_Click_Effect, game.get(), &engine);
    EXPECT_EQ(up.sprite, &up_arrow_sprite);
    for (int frame = 0; frame < 60; ++frame) up.Update(MakeFrame());
    ASSERT_EQ(QuadsDrawn(up), 2u);
    // The glow keeps a fixed scale of 0.8, 12.8 px wide, while the arrow has grown to about 16 px
    // by this frame, so the two widths prove the drawing order.
    EXPECT_NEAR(QuadWidth(engine.quads[0]), 16 * 0.8f, 1e-3f);
    EXPECT_EQ(QuadAlpha(engine.quads[0]), static_cast<uint32_t>(up.highlight));
    EXPECT_NEAR(QuadWidth(engine.quads[1]), 16 * up.scale, 1e-3f);
    EXPECT_NEAR(up.highlight, 155.0f, 0.05f);
    // Both alphas are out after 2.55 s, long before it closes itself.
    for (int frame = 0; frame < 100; ++frame) up.Update(MakeFrame());
    EXPECT_EQ(up.alpha, 0.0f);
    EXPECT_EQ(up.highlight, 0.0f);
    EXPECT_FALSE(up.closing);

    Click_Effect side(0, 0, 255, 255, 255, false, k_Tag_Click_Effect, game.get(), &engine);
    EXPECT_EQ(side.sprite, &arrow_sprite);
}

TEST_F(Rings, PulseIsSeenOnlyWhileTheLevelRunsTheOthersAlways) {
    Pulse_Effect pulse(0, 0, 1, 2, 3, "", game.get());
    Place_Effect place(0, 0, 1, 2, 3, "", game.get());
    Click_Effect click(0, 0, 1, 2, 3, false, "", game.get(), &engine);
    // Each state is tried alone: won is put back before failed is set, and the level is dropped
    // last because the earlier steps write to it. A pulse has to cope with having no level at all.
    game->level->won = true;
    EXPECT_EQ(QuadsDrawn(pulse), 0u);
    game->level->won = false;
    game->level->failed = true;
    EXPECT_EQ(QuadsDrawn(pulse), 0u);
    game->level.reset();
    EXPECT_EQ(QuadsDrawn(pulse), 0u);
    EXPECT_EQ(QuadsDrawn(place), 1u);
    EXPECT_EQ(QuadsDrawn(click), 2u);
    // Unseen, a pulse still grows until it ends.
    EXPECT_NEAR(FramesToEnd(pulse) * k_Dt, 7.5f, 1.5f * k_Dt);
}

TEST_F(Rings, AWavesBonusArrivesWithItsPlaceRing) {
    // The kinds have to be registered before the spawn table can make a place ring from its name.
    RegisterWeaponsEffectsKinds();
    Spawn_Request ring;
    ring.name = k_Spawn_Place_Effect;
    ring.x = 120;
    ring.y = 80;
    ring.red = 200;
    ring.green = 200;
    ring.blue = 55;
    ring.tag = k_Tag_Click_Effect;
    std::unique_ptr<Window> element = Spawn_Kinds().SpawnElement(ring, game.get(), &engine);
    auto* place = dynamic_cast<Place_Effect*>(element.get());
    ASSERT_NE(place, nullptr);
    EXPECT_EQ(place->X(), 120.0f);
    EXPECT_EQ(place->Y(), 80.0f);
    EXPECT_EQ(place->tag, k_Tag_Click_Effect);
    EXPECT_EQ(place->sprite, &place_sprite);
    place->Update(MakeFrame());
    ASSERT_EQ(QuadsDrawn(*place), 1u);
    // The mask drops the alpha, which the update has already lowered; 200, 200, 55 is 0xC8, 0xC8,
    // 0x37.
    EXPECT_EQ(engine.quads[0].v[0].col & 0xFFFFFF, 0xC8C837u);
}

}  // namespace
