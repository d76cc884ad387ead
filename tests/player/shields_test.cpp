// The base's shield bubbles: fade in, last their time sending rings, fade out, go.

#include "player/shields.h"

#include <gtest/gtest.h>

#include "tests/player/player_fixture.h"

namespace {

class Shields_Test : public Player_Fixture {
protected:
    void SetUp() override {
        Player_Fixture::SetUp();
        MakeGame();
        game->stats.shield_bonus_time = 2.0f;
        game->stats.energy_refill_countdown = 1000;
    }

    int Rings() const {
        int count = 0;
        for (const auto& element : game->elements) count += element->tag == "<Click_Effect>";
        return count;
    }
};

TEST_F(Shields_Test, ABubbleFadesInLastsItsLifeFadesOutAndGoes) {
    struct Case {
        const char* name;
        bool reflect;
        int rings;
    };
    for (const Case& c : {Case{"shield", false, 2}, Case{"reflect shield", true, 3}}) {
        SCOPED_TRACE(c.name);
        game->elements.Clear();
        std::unique_ptr<Shield_Bubble> made;
        if (c.reflect) {
            made = std::make_unique<Reflect_Shield>(400, 300, game.get(), &engine);
        } else {
            made = std::make_unique<Shield>(400, 300, game.get(), &engine);
        }
        EXPECT_EQ(made->tag, c.reflect ? "<Reflect_Shield>" : "<Shield>");
        Object_Ref<Shield_Bubble> bubble = made.get();
        game->level->AddObject(std::move(made));

        // About a quarter second of fading in: dead to shots, standing still, its life untouched.
        for (int i = 0; i < 16; ++i) RunFrame(0, 0);
        EXPECT_TRUE(bubble.Get()->IsDead());
        EXPECT_EQ(bubble.Get()->angle, 0.0f);
        EXPECT_EQ(bubble.Get()->life, 2.0f);
        RunFrame(0, 0);
        EXPECT_FALSE(bubble.Get()->IsDead());

        // Two seconds of life, with no rings before the first three seconds have passed.
        for (int i = 0; i < 2 * 64 - 1; ++i) RunFrame(0, 0);
        EXPECT_FALSE(bubble.Get()->leaving);
        EXPECT_EQ(Rings(), 0);
        RunFrame(0, 0);
        EXPECT_TRUE(bubble.Get()->leaving);
        EXPECT_TRUE(bubble.Get()->IsDead());
        EXPECT_EQ(bubble.Get()->hit_points, 1000.0f);

        // Fading out for a quarter second, then gone 0.1 s later.
        for (int i = 0; i < 21; ++i) RunFrame(0, 0);
        EXPECT_TRUE(bubble);
        RunFrame(0, 0);
        EXPECT_FALSE(bubble);
    }
}

TEST_F(Shields_Test, RingsComeEveryThreeSecondsAndALongerLifeKeepsTheOneBubble) {
    for (bool reflect : {false, true}) {
        game->elements.Clear();
        game->level->DestroyAllObjects();
        if (reflect) {
            game->level->AddObject(std::make_unique<Reflect_Shield>(400, 300, game.get(), &engine));
        } else {
            game->level->AddObject(std::make_unique<Shield>(400, 300, game.get(), &engine));
        }
        auto* bubble = static_cast<Shield_Bubble*>(game->level->world.begin()->get());
        for (int i = 0; i < 17 + 64; ++i) RunFrame(0, 0);
        // Collected again: 20 s from now.
        bubble->life = 20.0f;
        for (int i = 0; i < 2 * 64 + 1; ++i) RunFrame(0, 0);
        EXPECT_EQ(Rings(), reflect ? 3 : 2);
        EXPECT_FALSE(bubble->leaving);
        EXPECT_EQ(game->level->world.size(), 1u);
        EXPECT_NEAR(bubble->angle, 3.0f, 0.05f);
        EXPECT_NEAR(bubble->second_angle, reflect ? 0.0f : -3.0f, 0.05f);
    }
}

}  // namespace
