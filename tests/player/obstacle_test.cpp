// Asteroids and walls: where they stand, the boxes shots test, their damage stages and what
// becomes of their cells.

#include <gtest/gtest.h>

#include "player/asteroid.h"
#include "player/wall.h"
#include "tests/player/unit_fixture.h"

namespace {

// Builds asteroids and walls on or off the grid, damages them by setting hit points or calling
// their stage methods, and checks what they leave in the world and in their cells. Random draws
// are scripted before construction, in the order the constructor uses them, so a change in that
// order shifts the values between fields. A broken asteroid keeps its cell taken while a fallen
// wall frees it, and the tests for the two differ on that point.
class Obstacle_Test : public Unit_Fixture {};

TEST_F(Obstacle_Test, AsteroidAtTheOriginTakesTheKthFreeCellInGridOrder) {
    Add_Cell(100, 100);
    Add_Cell(200, 100, true);
    Place_Point* second_free = Add_Cell(300, 100);
    Add_Cell(400, 100);
    // The draw counts free cells only, from 1: (100, 100) is 1, the taken cell is skipped and
    // (300, 100) is 2. A position of (0, 0) is what asks for such a choice.
    engine.Script_Random_Int({2});
    Asteroid asteroid(0, 0, game.get(), &engine);
    EXPECT_EQ(asteroid.x, 300);
    EXPECT_EQ(asteroid.y, 100);
    EXPECT_TRUE(second_free->taken);
    EXPECT_EQ(asteroid.place_point.Get(), second_free);
    EXPECT_EQ(game->stats.asteroid_hp, asteroid.hit_points);
}

TEST_F(Obstacle_Test, AsteroidWithNoFreeCellStaysAtTheOriginWithoutADraw) {
    Add_Cell(100, 100, true);
    // The first draw after placement is the scale, a float: an int drawn for a cell would eat it.
    engine.Script_Random_Int({77});
    engine.Script_Random_Float({0.5f});
    Asteroid asteroid(0, 0, game.get(), &engine);
    EXPECT_EQ(asteroid.x, 0);
    EXPECT_EQ(asteroid.y, 0);
    EXPECT_FALSE(asteroid.place_point);
    EXPECT_EQ(asteroid.spin_direction, 77);  // the scripted int went to the spin, not to a cell
}

TEST_F(Obstacle_Test, AsteroidHitBoxShrinksWithItsScale) {
    Give_Sprite("asteroid_sprite", 100, 100);
    struct Case {
        float scale;
        float box_width;
    };
    // The box is the scaled sprite less a fixed 30 px: 0.5 * 100 - 30 = 20 and 1.0 * 100 - 30 =
    // 70. Halving the scale therefore takes away more than half of the box.
    for (const Case& c : {Case{0.5f, 20.0f}, Case{1.0f, 70.0f}}) {
        // The scale has to come first, as it is the first float the constructor draws.
        engine.Script_Random_Float({c.scale, 0.05f, 230.0f});
        engine.Script_Random_Int({1, 1});
        auto* asteroid = Add(std::make_unique<Asteroid>(400.0f, 300.0f, game.get(), &engine));
        Step();  // appearing ends
        Step();
        EXPECT_NEAR(asteroid->bounding_box.x2 - asteroid->bounding_box.x1, c.box_width, 0.01f) << c.scale;
    }
}

TEST_F(Obstacle_Test, BrokenAsteroidExplodesAndKeepsItsCellTaken) {
    Place_Point* cell = Add_Cell(500, 300);
    auto* asteroid = Add(std::make_unique<Asteroid>(500.0f, 300.0f, game.get(), &engine));
    ClaimPlacePoint(asteroid, cell);
    Step();
    // A shot can take more than is left, so a value below zero must count as broken just as zero
    // does.
    asteroid->hit_points = -5;
    Step();  // dying starts
    EXPECT_TRUE(In_World(asteroid));
    for (int i = 0; i < 6 && In_World(asteroid); ++i) {
        Step();
    }
    EXPECT_FALSE(In_World(asteroid));
    EXPECT_EQ(Count_Kind(Object_Kind::Effect), 1);
    EXPECT_EQ(Count_Played("medium_explosion"), 1);
    // The cell is still taken after the asteroid has left the world, so nothing can be placed
    // there through the grid's free cells.
    EXPECT_TRUE(cell->taken);
}

TEST_F(Obstacle_Test, AsteroidIsHiddenAndStillWhileTheBaseUpgradePanelIsOpen) {
    Give_Sprite("asteroid_sprite", 64, 64);
    engine.quads.clear();
    engine.Script_Random_Float({1.0f, 0.1f, 255.0f});
    engine.Script_Random_Int({1, 1});
    Asteroid asteroid(400, 300, game.get(), &engine);
    const Frame frame = Make_Frame(0.5f);
    asteroid.Render(frame);
    EXPECT_EQ(engine.quads.size(), 1u);
    // Render itself advances the spin: 0.1 per second over a frame of 0.5 s gives 0.05.
    EXPECT_NEAR(asteroid.angle, 0.05f, 1e-5f);

    auto panel = std::make_unique<Window>("<Base_Upgrade_Panel>");
    game->AddElement(std::move(panel));
    asteroid.Render(frame);
    // The quads are not cleared between the two calls, so a count still at 1 means the second drew
    // nothing. The unchanged angle shows that the spin stops as well.
    EXPECT_EQ(engine.quads.size(), 1u);
    EXPECT_NEAR(asteroid.angle, 0.05f, 1e-5f);
}

TEST_F(Obstacle_Test, WallDroppingToFortyPercentShowsBothStages) {
    Give_Sprite("wall_a_sprite", 64, 64);
    Sprite* medium = Give_Sprite("wall_a_md_sprite", 64, 64);
    Give_Sprite("wall_a_ld_sprite", 64, 64);
    auto* wall = Add(std::make_unique<Wall>(300.0f, 200.0f, "<Wall_A>", game.get(), &engine));
    Step();
    // A shot checks each stage on its own, so one hit can call both.
    wall->hit_points = 40;
    wall->OnHpBelow80(&engine, game.get());
    wall->OnHpBelow50(&engine, game.get());
    wall->OnHpBelow50(&engine, game.get());  // a repeated call changes nothing
    EXPECT_TRUE(wall->stage_80);
    EXPECT_TRUE(wall->stage_50);
    // The later stage's sprite must be the one left showing when both are reached by the same hit.
    EXPECT_EQ(wall->sprites[0], medium);
    // Three calls leave two effects: each stage fires once and its flag stops the repeat.
    EXPECT_EQ(Count_Kind(Object_Kind::Effect), 2);
    EXPECT_EQ(Count_Played("small_explosion"), 2);
}

TEST_F(Obstacle_Test, WallStageBlastsSitAtMirroredCorners) {
    struct Case {
        const char* kind;
        float ld_x, ld_y, md_x, md_y;
    };
    // The wall stands at (300, 200) and each blast is 29 px off on both axes. The first goes to
    // (+29, +29) for one kind and (-29, +29) for the other, and the second to the opposite corner.
    for (const Case& c : {Case{"<Wall_A>", 329, 229, 271, 171}, Case{"<Wall_B>", 271, 229, 329, 171}}) {
        // Blasts of the kind before would be counted too. The wall itself is a local object
        // outside the world, so the loop below finds blasts alone.
        level().world.Clear();
        Wall wall(300, 200, c.kind, game.get(), &engine);
        wall.OnHpBelow80(&engine, game.get());
        wall.OnHpBelow50(&engine, game.get());
        std::vector<std::pair<float, float>> blasts;
        for (const auto& object : level().world) {
            blasts.emplace_back(object->x, object->y);
        }
        ASSERT_EQ(blasts.size(), 2u) << c.kind;
        EXPECT_EQ(blasts[0], std::make_pair(c.ld_x, c.ld_y)) << c.kind;
        EXPECT_EQ(blasts[1], std::make_pair(c.md_x, c.md_y)) << c.kind;
    }
}

TEST_F(Obstacle_Test, FallenWallGivesItsCellBack) {
    Place_Point* cell = Add_Cell(300, 200);
    auto* wall = Add(std::make_unique<Wall>(300.0f, 200.0f, "<Wall_B>", game.get(), &engine));
    // Building a wall at a given position claims nothing, so the link that its fall must undo is
    // made here.
    ClaimPlacePoint(wall, cell);
    Step();
    wall->hit_points = 0;
    for (int i = 0; i < 8 && In_World(wall); ++i) {
        Step();
    }
    EXPECT_FALSE(In_World(wall));
    EXPECT_FALSE(cell->taken);
    EXPECT_EQ(Count_Kind(Object_Kind::Effect), 1);
}

TEST_F(Obstacle_Test, WallKindIsKeptToFortyNineCharacters) {
    // An overlong kind is cut, not refused: 200 characters go in and the first 49 stay.
    Wall wall(0, 0, std::string(200, 'x'), game.get(), &engine);
    EXPECT_EQ(wall.wall_kind.size(), 49u);
}

}  // namespace
