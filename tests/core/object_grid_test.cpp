// The level's search for what a box may meet, against a plain look at the whole world list: the same
// objects in the same order, as objects come, move, die and go, in their own steps and between walks.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "tests/core/level_fixture.h"

namespace {

// A world object that wanders about in its steps, some of them searching as they go.
class Drifter : public World_Object {
public:
    Drifter(std::mt19937* random_in, bool met_in, Level* level_in, std::vector<std::string>* failures_in)
        : World_Object(Object_Kind::Enemy, "<Drifter>"),
          random(random_in),
          met(met_in),
          level(level_in),
          failures(failures_in) {}

    bool IsMetByShots() const override { return met; }
    bool IsDead() const override { return dead; }

    bool Update(const Frame&) override {
        ++steps;
        if (Roll(0.6f)) {
            Wander(this);
        }
        if (Roll(0.1f)) {
            dead = !dead;
        }
        if (searcher) {
            for (int i = 0; i < 3; ++i) {
                Search();
            }
        }
        if (Roll(0.05f) && Room()) {
            Spawn(Roll(0.5f))->bounding_box = RandomBox();
        }
        return !Roll(0.05f);
    }

    float Uniform(float low, float high) { return std::uniform_real_distribution<float>(low, high)(*random); }
    bool Roll(float chance) { return Uniform(0, 1) < chance; }

    // Mostly ordinary boxes on and round the screen, some far away, huge, flat, inverted, never set
    // or not finite.
    Rect RandomBox(float size = 80) {
        const float pick = Uniform(0, 1);
        if (pick < 0.03f) return Rect();
        if (pick < 0.05f) return Rect(std::numeric_limits<float>::quiet_NaN(), 0, 10, 10);
        if (pick < 0.07f) return Rect(-std::numeric_limits<float>::infinity(), 0, 10, 10);
        const float x = pick < 0.12f ? Uniform(-1e6f, 1e6f) : Uniform(-700, 1800);
        const float y = pick < 0.12f ? Uniform(-1e6f, 1e6f) : Uniform(-700, 1500);
        const float w = pick < 0.15f ? Uniform(500, 3000) : Uniform(0, size);
        const float h = pick < 0.15f ? Uniform(500, 3000) : Uniform(0, size);
        if (pick < 0.18f) return Rect(x + w, y + h, x, y);  // the wrong way round
        return Rect(x, y, x + w, y + h);
    }
    // The crowd stays within bounds, however the spawns fall out.
    bool Room() const { return level->world.size() < 200; }
    static void Wander(World_Object* object) {
        auto* drifter = static_cast<Drifter*>(object);
        drifter->bounding_box = drifter->RandomBox();
    }

    Drifter* Spawn(bool spawned_met) {
        auto spawned = std::make_unique<Drifter>(random, spawned_met, level, failures);
        spawned->searcher = Roll(0.3f);
        spawned->searches = searches;
        spawned->finds = finds;
        Drifter* kept = spawned.get();
        level->AddObject(std::move(spawned));
        return kept;
    }

    // One search, checked against every object of the world in list order, read after the search so
    // that the objects its visits added are there too.
    void Search() {
        const Rect box = RandomBox(400);
        const auto meets = [&box](const World_Object& object) {
            return object.IsMetByShots() && !object.IsDead() && box.Intersects(&object.bounding_box);
        };
        std::vector<const World_Object*> found;
        level->ForEachCandidate(box, [&](World_Object& object) {
            if (meets(object)) {
                found.push_back(&object);
                // What a hit leaves behind: sometimes right where the search looks.
                if (Roll(0.1f) && Room()) {
                    Spawn(true)->bounding_box = box;
                }
            }
            return true;
        });
        std::vector<const World_Object*> expected;
        for (const auto& object : level->world) {
            if (meets(*object)) {
                expected.push_back(object.get());
            }
        }
        if (found != expected) {
            failures->push_back("search at step " + std::to_string(steps) + ": " +
                                std::to_string(found.size()) + " found, " + std::to_string(expected.size()) +
                                " expected");
        }
        ++*searches;
        *finds += found.empty() ? 0 : 1;
    }

    std::mt19937* random;
    bool met;
    bool dead = false;
    bool searcher = false;
    int steps = 0;
    int* searches = &own_searches;
    int* finds = &own_finds;  // searches that found something
    int own_searches = 0, own_finds = 0;
    Level* level;
    std::vector<std::string>* failures;
};

class Object_Grid_Test : public Level_Fixture {
protected:
    void SetUp() override {
        Level_Fixture::SetUp();
        MakeGame();
    }
    Frame At() { return game->MakeFrame(&engine, 1.0f / 60.0f); }
};

TEST_F(Object_Grid_Test, SearchesDuringWalksOfferWhatTheWholeListWouldInItsOrder) {
    std::mt19937 random(20261215);
    std::vector<std::string> failures;
    int searches = 0, finds = 0;
    std::vector<Object_Ref<>> drifters;
    for (int i = 0; i < 120; ++i) {
        auto drifter = std::make_unique<Drifter>(&random, i % 4 != 0, &level(), &failures);
        drifter->searcher = i % 5 == 0;
        drifter->searches = &searches;
        drifter->finds = &finds;
        drifter->bounding_box = drifter->RandomBox();
        drifters.push_back(drifter.get());
        level().AddObject(std::move(drifter));
    }
    for (int walk = 0; walk < 150; ++walk) {
        const Frame frame = At();
        level().world.Walk([&](World_Object& object) { return object.Update(frame); });
        // Between walks boxes change too (a unit's drawing sets its mouse box).
        for (const Object_Ref<>& ref : drifters) {
            if (World_Object* object = ref.Get(); object != nullptr && random() % 8 == 0) {
                Drifter::Wander(object);
            }
        }
        if (level().world.size() < 60) {
            auto drifter = std::make_unique<Drifter>(&random, true, &level(), &failures);
            drifter->searcher = true;
            drifter->searches = &searches;
            drifter->finds = &finds;
            drifters.push_back(drifter.get());
            level().AddObject(std::move(drifter));
        }
    }
    EXPECT_GT(searches, 1000);
    EXPECT_GT(finds, searches / 4) << "the searches must find something to compare";
    EXPECT_TRUE(failures.empty()) << failures.size() << " searches differ; first: " << failures.front();
}

TEST_F(Object_Grid_Test, OutsideAWalkEveryObjectIsOfferedInListOrder) {
    std::vector<std::string> failures;
    std::mt19937 random(7);
    std::vector<const World_Object*> expected;
    for (int i = 0; i < 5; ++i) {
        auto drifter = std::make_unique<Drifter>(&random, i % 2 == 0, &level(), &failures);
        drifter->bounding_box = Rect(1000.0f * i, 0, 1000.0f * i + 10, 10);
        expected.push_back(drifter.get());
        level().AddObject(std::move(drifter));
    }
    std::vector<const World_Object*> offered;
    level().ForEachCandidate(Rect(0, 0, 1, 1), [&](World_Object& object) {
        offered.push_back(&object);
        return true;
    });
    EXPECT_EQ(offered, expected);
}

TEST_F(Object_Grid_Test, ASearchStopsWhenTheVisitSaysSo) {
    std::vector<std::string> failures;
    std::mt19937 random(3);
    Drifter* searcher = nullptr;
    for (int i = 0; i < 4; ++i) {
        auto drifter = std::make_unique<Drifter>(&random, true, &level(), &failures);
        drifter->bounding_box = Rect(100, 100, 140, 140);
        if (i == 0) searcher = drifter.get();
        level().AddObject(std::move(drifter));
    }
    int visits = 0;
    level().world.Walk([&](World_Object& object) {
        if (&object == searcher) {
            level().ForEachCandidate(Rect(110, 110, 120, 120), [&](World_Object&) { return ++visits < 2; });
        }
        return true;
    });
    EXPECT_EQ(visits, 2);
}

}  // namespace
