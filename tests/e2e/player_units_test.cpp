// The player's units on the real engine and the generated data set: the base with its gun and every
// unit kind placed around it find their sprites, records and weapons, pick targets of their own and
// fire; one frame is saved under the build folder's shots/ for a look.

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/game.h"
#include "core/level.h"
#include "core/place_point.h"
#include "core/spawn_table.h"
#include "engine_toolkit/engine.h"
#include "engine_toolkit/sprite.h"
#include "harness/harness_game_world.h"
#include "player/asteroid.h"
#include "player/base_drone.h"
#include "player/base_turret.h"
#include "player/extra_turret.h"
#include "player/friendly_ship.h"
#include "player/player_base.h"
#include "player/player_mines.h"
#include "player/register_kinds.h"
#include "player/wall.h"
#include "tests/support/harness_media.h"
#include "tests/support/kind_tables.h"
#include "weapons_effects/npc_weapon.h"
#include "weapons_effects/turret_weapon.h"

namespace fs = std::filesystem;

namespace {

// Sets up one level with the base, its gun and the other player units, adds two enemies that
// neither move nor shoot, and lets them fight for 75 frames. Place puts each object into the
// level, first moving it to a free grid cell through Claim_Near when asked. The level has to be
// loaded before anything is placed, because the units and targets take their sprites and records
// from it. Data lookups are checked before the first frame, targets and shots after the last, and
// the saved picture and the log once the world has stopped.
constexpr float k_Dt = Harness_World::k_Dt;

// A fighter that holds still and takes everything, so the units have something to shoot at.
class Target_Ship : public World_Object {
public:
    // Reads its sprite from game->level, so the level must exist and be loaded before a target is
    // made.
    Target_Ship(float at_x, float at_y, Game* game) : World_Object(Object_Kind::Enemy, "<Fighter>", 2) {
        x = at_x;
        y = at_y;
        angle = 3.14159f;
        // Far more than 75 frames of fire should take away, so the targets last and the guns keep
        // something to aim at.
        hit_points = max_hit_points = 1e9f;
        sprites[0] = game->level->level_sprites.GetSprite("fighter_sprite");
    }
    bool Update(const Frame&) override {
        if (sprites[0] != nullptr) {
            // The bounds are worked out anew on each update from the current position and angle;
            // before the first update they have not been set here.
            sprites[0]->GetTransformedBounds(x, y, angle, 1, 1, &bounding_box);
        }
        return true;
    }
    void Render(const Frame&) override {
        if (sprites[0] != nullptr) {
            // Full white, so a tint left on the sprite by an earlier draw does not carry over.
            sprites[0]->SetColor(0xFFFFFFFF);
            sprites[0]->RenderTransformed(x, y, angle, 1, 1);
        }
    }
    bool IsDead() const override { return hit_points <= 0; }
};

// The free cell nearest to the point, claimed for the unit.
Place_Point* Claim_Near(Game& game, World_Object* unit) {
    Place_Point* best = nullptr;
    int best_distance = 0;
    for (const auto& cell : game.placement_grid) {
        const int d = World_Object::Distance(unit->x, unit->y, cell->x, cell->y);
        // best_distance means nothing until a cell has been chosen, hence the null test first. On
        // a tie the earlier cell stays.
        if (!cell->taken && (best == nullptr || d < best_distance)) {
            best = cell.get();
            best_distance = d;
        }
    }
    if (best != nullptr) {
        // The unit moves onto the cell before claiming it, so its position and the cell's agree.
        // With no free cell the unit stays where it was built and null is returned.
        unit->x = best->x;
        unit->y = best->y;
        ClaimPlacePoint(unit, best);
    }
    return best;
}

// With on_cell false the unit keeps its constructor position and claims nothing. Otherwise that
// position is only a wish, and the nearest free cell decides. The level owns the unit afterwards;
// the returned pointer keeps the concrete type for later checks.
template <class T>
T* Place(Game& game, std::unique_ptr<T> unit, bool on_cell = true) {
    T* raw = unit.get();
    if (on_cell) {
        Claim_Near(game, raw);
    }
    game.level->AddObject(std::move(unit));
    return raw;
}

class Player_Units : public ::testing::Test {
protected:
    void TearDown() override {
        // The test stops the world itself on its normal path; this call covers an ASSERT that
        // leaves it early.
        world_.Stop();
        Reset_Kind_Tables();
    }
    Settings settings_ = Default_Settings();  // outlives the world's Game
    Harness_World world_;
};

}  // namespace

TEST_F(Player_Units, EveryUnitKindAroundTheBaseFindsItsDataAndFights) {
    Harness_World_Options options;
    options.seed = 5;
    ASSERT_TRUE(world_.Start(options)) << world_.Error();
    Engine* engine = world_.engine();

    settings_.english_flag = true;
    settings_.screen_width = 1024;
    settings_.screen_height = 768;
    // Starts from an empty table, so only the kinds registered on the next line are known when the
    // level loads.
    Spawn_Kinds().Clear();
    RegisterPlayerKinds();
    // Declared outside the block because the path is still needed after the game reference has
    // gone out of scope and the world has stopped.
    std::string file;
    {
        Game& game = world_.Build_Game(settings_);
        ASSERT_TRUE(game.BuildPlacementGrid(engine));
        game.level = std::make_unique<Level>(1, &game, engine);
        // The level's records: the friendly ships, the base drone and every weapon.
        ASSERT_TRUE(game.level->Load("level_1", &game, engine));
        game.level->world.Clear();  // the script's own asteroids: this test places its own
        game.level_running = true;

        // The base stands at exactly (512, 384) and holds no cell. It comes first because the gun
        // and the drone are both given a pointer to it.
        auto* base = Place(game, std::make_unique<Player_Base>(512.0f, 384.0f, 3, &game, engine), false);
        base->base_turret = std::make_unique<Base_Turret>("<Base_Laser_Gun>", base, &game, engine);
        base->laser_gun = true;
        auto* turret = static_cast<Base_Turret*>(base->base_turret.get());

        // Collects the units whose first sprite is checked in one loop. The base and the targets
        // are left out, and the base's gun is checked by itself.
        std::vector<World_Object*> units;
        units.push_back(Place(game, std::make_unique<Asteroid>(352.0f, 256.0f, &game, engine)));
        units.push_back(Place(game, std::make_unique<Wall>(448.0f, 224.0f, "<Wall_A>", &game, engine)));
        units.push_back(Place(game, std::make_unique<Wall>(576.0f, 224.0f, "<Wall_B>", &game, engine)));
        units.push_back(Place(game, std::make_unique<Player_Mine>(672.0f, 256.0f, &game, engine)));
        auto* extra = Place(game, std::make_unique<Extra_Turret>(352.0f, 512.0f, &game, engine));
        units.push_back(extra);
        units.push_back(
            Place(game, std::make_unique<Player_Magnet_Mine>(690.0f, 520.0f, &game, engine), false));
        units.push_back(Place(game, std::make_unique<Base_Mine>(610.0f, 470.0f, &game, engine), false));
        auto* drone = Place(
            game, std::make_unique<Base_Drone>(450.0f, 470.0f, base, "<Base_Drone>", &game, engine), false);
        units.push_back(drone);
        std::vector<Friendly_Ship*> ships;
        const float ship_spots[3][2] = {{200, 160}, {830, 160}, {512, 640}};
        // Kinds count from 1 and the spots from 0, so kind 3 stands at ship_spots[2], which is
        // (512, 640).
        for (int kind = 1; kind <= 3; ++kind) {
            ships.push_back(Place(game,
                                  std::make_unique<Friendly_Ship>(kind, ship_spots[kind - 1][0],
                                                                  ship_spots[kind - 1][1], &game, engine),
                                  false));
            units.push_back(ships.back());
        }
        Place(game, std::make_unique<Target_Ship>(300.0f, 90.0f, &game), false);
        Place(game, std::make_unique<Target_Ship>(780.0f, 330.0f, &game), false);

        // Every kind finds its look in the data set, and every gun its record.
        for (World_Object* unit : units) {
            EXPECT_NE(unit->sprites[0], nullptr) << unit->tag;
        }
        EXPECT_NE(extra->sprites[1], nullptr);
        EXPECT_NE(turret->sprites[0], nullptr);
        // A burst count above zero is taken as the sign that the weapon's record was found.
        EXPECT_GT(turret->weapon1->burst_count, 0);
        EXPECT_GT(extra->weapon->burst_count, 0);
        EXPECT_GT(drone->weapon->burst_count, 0);
        EXPECT_GT(drone->hit_points, 0);
        for (size_t i = 0; i < ships.size(); ++i) {
            // Ships were added in kind order, so index i is kind i + 1, and each kind carries as
            // many turrets as its number: one, two, then three. An ASSERT, since the loop below
            // would pass unnoticed on an empty turret list.
            ASSERT_EQ(ships[i]->turrets.size(), i + 1) << Friendly_Ship::KeyOf(static_cast<int>(i) + 1);
            EXPECT_GT(ships[i]->hit_points, 0);
            EXPECT_TRUE(ships[i]->travelling);
            for (const auto& gun : ships[i]->turrets) {
                EXPECT_NE(gun->sprites[0], nullptr);
                EXPECT_GT(gun->weapon->burst_count, 0);
            }
        }

        bool base_turret_fired = false;
        for (int frame_number = 0; frame_number < 75; ++frame_number) {
            const Frame frame = game.MakeFrame(engine, k_Dt);
            // Steps the objects and then the windows directly, without Game::Update, so the test
            // itself decides what advances in each frame.
            game.level->world.Walk([&](World_Object& object) { return object.Update(frame); });
            game.elements.Walk([&](Window& element) { return element.Update(frame); });
            // Remembers a trigger seen in any frame; the gun may well not be firing on the last
            // one.
            base_turret_fired = base_turret_fired || turret->weapon1->trigger;
        }

        // They chose their own targets and fought.
        EXPECT_TRUE(extra->has_target);
        EXPECT_TRUE(turret->has_target);
        EXPECT_TRUE(base_turret_fired);
        for (Friendly_Ship* ship : ships) {
            for (const auto& gun : ship->turrets) {
                EXPECT_TRUE(gun->has_target) << ship->ship_kind;
            }
        }
        int shots = 0;
        // Counts shots still in the level after the last frame, whoever fired them.
        for (const auto& object : game.level->world) shots += object->kind == Object_Kind::Shot;
        EXPECT_GT(shots, 0);

        // Drawn while the game and its level still exist, ahead of the Stop below.
        file = world_.Draw("player_units.png");
    }
    world_.Stop();

    ASSERT_TRUE(fs::exists(file));
    // INT_MAX as the far corner takes in the whole picture whatever its size. A file that exists
    // but is almost entirely dark fails here.
    EXPECT_GT(Harness_Media::Lit_Pixels(file, 0, 0, INT_MAX, INT_MAX, 40), 2000);
    // A lookup that failed may show only as a log line, so each line is searched for both
    // messages, and a hit is printed with the failure.
    for (const std::string& line : Harness_Log_Lines()) {
        EXPECT_EQ(line.find("no unit record"), std::string::npos) << line;
        EXPECT_EQ(line.find("no look"), std::string::npos) << line;
    }
}
