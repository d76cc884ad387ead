// Shots and beams from the generated data set, drawn headless on the real engine: one frame of each
// kind is saved under the build's shots folder, and the picture shows each where it flies.

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "core/game.h"
#include "core/level.h"
#include "enemies/enemy_missile.h"
#include "engine_toolkit/engine.h"
#include "harness/harness_game_world.h"
#include "weapons_effects/beams.h"
#include "weapons_effects/enemy_shots.h"
#include "weapons_effects/gauss.h"
#include "weapons_effects/player_shots.h"

namespace fs = std::filesystem;

namespace {

// A turret stand-in: beams need only its position and facing.
class Post : public World_Object {
public:
    Post(float at_x, float at_y, float facing) : World_Object(Object_Kind::Player_Unit, "<Player_Turret>") {
        x = at_x;
        y = at_y;
        angle = facing;
    }
};

struct Pixel {
    int r, g, b;
};

// The brightest pixel within `radius` of (x, y), by its sum.
Pixel Brightest(SDL_Surface* image, int x, int y, int radius) {
    Pixel best{0, 0, 0};
    SDL_LockSurface(image);
    for (int py = y - radius; py <= y + radius; ++py) {
        for (int px = x - radius; px <= x + radius; ++px) {
            if (px < 0 || py < 0 || px >= image->w || py >= image->h) continue;
            const Uint8* at = static_cast<const Uint8*>(image->pixels) + py * image->pitch +
                              px * image->format->BytesPerPixel;
            Uint32 value = 0;
            SDL_memcpy(&value, at, image->format->BytesPerPixel);
            Uint8 r = 0, g = 0, b = 0;
            SDL_GetRGB(value, image->format, &r, &g, &b);
            if (r + g + b > best.r + best.g + best.b) best = {r, g, b};
        }
    }
    SDL_UnlockSurface(image);
    return best;
}

class Shots_Frame : public ::testing::Test {
protected:
    Settings settings_ = Default_Settings();  // outlives the world's Game
    Harness_World world_;
};

TEST_F(Shots_Frame, EveryShotAndBeamDrawsWhereItFlies) {
    Harness_World_Options options;
    options.use_seed = false;
    options.sound = false;
    options.data.pack = true;
    ASSERT_TRUE(world_.Start(options)) << world_.Error();
    Engine* engine = world_.engine();

    settings_.sound_on = false;
    std::string picture;
    {
        Game& game = world_.Build_Game(settings_);
        game.level = std::make_unique<Level>(1, &game, engine);
        game.level_running = true;
        Level& level = *game.level;
        // Shots in a row across the middle, each flying slowly to the right (heading -pi/2), so
        // their trails stream out behind them to the left.
        constexpr float k_Right = -1.5707964f;
        level.AddObject(std::make_unique<Green_Laser>(120, 300, 1, 30, k_Right, nullptr, engine, &game));
        level.AddObject(std::make_unique<Red_Laser>(240, 300, 1, 30, k_Right, nullptr, engine, &game));
        level.AddObject(std::make_unique<Plasma_Ball>(380, 300, 1, 30, k_Right, nullptr, engine, &game));
        level.AddObject(std::make_unique<Missile>(520, 300, 1, 30, k_Right, nullptr, engine, &game));
        level.AddObject(std::make_unique<Enemy_Missile>(660, 300, 1, 30, k_Right, nullptr, engine, &game));
        level.AddObject(std::make_unique<Emp_Ball>(800, 300, 1, 30, k_Right, nullptr, engine, &game));
        level.AddObject(std::make_unique<Gauss_Bullet>(880, 460, 1, 600, k_Right, nullptr, engine, &game));
        level.AddObject(std::make_unique<Gauss_Trail>(700, 460, k_Right, &game));
        // Two turrets at the bottom, beams reaching up (heading pi).
        auto laser_post = std::make_unique<Post>(300, 740, 3.14159265f);
        auto jammer_post = std::make_unique<Post>(700, 740, 3.14159265f);
        level.AddObject(
            std::make_unique<Laser_Beam>(300, 715, 3, 2.1f, 3.14159265f, laser_post.get(), engine, &game));
        level.AddObject(
            std::make_unique<Jammer_Beam>(700, 710, 3.14159265f, jammer_post.get(), engine, &game));
        level.AddObject(std::move(laser_post));
        level.AddObject(std::move(jammer_post));

        for (int frame = 0; frame < 20; ++frame) {
            const Frame step = game.MakeFrame(engine, 1.0f / 60.0f);
            level.world.Walk([&](World_Object& object) { return object.Update(step); });
        }
        ASSERT_EQ(level.world.size(), 12u) << "nothing has left the field yet";
        picture = world_.Draw("shots_and_beams.png", 0xFF000000, Harness_World::Pass::Level);
    }
    world_.Stop();

    SDL_Surface* image = IMG_Load(picture.c_str());
    ASSERT_NE(image, nullptr) << picture;
    // The bolts in their own colours, a little right of where they started.
    const Pixel green = Brightest(image, 130, 300, 10);
    EXPECT_GT(green.g, green.r + 40);
    const Pixel red = Brightest(image, 250, 300, 10);
    EXPECT_GT(red.r, red.g + 40);
    // Every other shot shows something bright where it is.
    for (const int x : {390, 530, 670, 810})
        EXPECT_GT(Brightest(image, x, 300, 12).r + Brightest(image, x, 300, 12).g, 150) << x;
    // Both beams reach far up the screen; the empty sky between them stays dark.
    const Pixel laser_beam = Brightest(image, 300, 400, 4);
    const Pixel jammer_beam = Brightest(image, 700, 400, 4);
    EXPECT_GT(laser_beam.r + laser_beam.g + laser_beam.b, 300);
    EXPECT_GT(jammer_beam.g + jammer_beam.b, 300);
    const Pixel sky = Brightest(image, 500, 650, 6);
    EXPECT_LT(sky.r + sky.g + sky.b, 60);
    // The gauss streak lies along its line.
    EXPECT_GT(Brightest(image, 720, 460, 6).b + Brightest(image, 720, 460, 6).g, 100);
    SDL_FreeSurface(image);
}

}  // namespace
