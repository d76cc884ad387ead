// The bonus column and an upgrade panel on the real engine with the generated data set: both are
// drawn headless and saved under the build folder's shots/ for a look.

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "bonuses_upgrades/bonus_bar.h"
#include "bonuses_upgrades/upgrade_panel.h"
#include "core/game.h"
#include "core/level.h"
#include "core/tags.h"
#include "engine_toolkit/engine.h"
#include "harness/harness_temp_dir.h"
#include "platform/sdl_engine.h"
#include "player/player_base.h"
#include "player/player_turret.h"

namespace fs = std::filesystem;

namespace {

// The build passes this path in as a macro, so the tests find the data set whatever folder they
// are started from.
const fs::path k_Run_Dir = STARVAULT_RUN_DIR;
// The harness clock and the frames stepped by hand share this step, so 60 frames make one second.
constexpr float k_Dt = 1.0f / 60.0f;

// Lit pixels in the box around (x, y).
int Lit_Around(SDL_Surface* image, int x, int y, int radius) {
    int lit = 0;
    SDL_LockSurface(image);
    // Both loops are clamped to the image, so a box that runs over an edge is cut short instead of
    // reading outside the pixels.
    for (int py = std::max(y - radius, 0); py <= std::min(y + radius, image->h - 1); ++py) {
        for (int px = std::max(x - radius, 0); px <= std::min(x + radius, image->w - 1); ++px) {
            const Uint8* at = static_cast<const Uint8*>(image->pixels) + py * image->pitch +
                              px * image->format->BytesPerPixel;
            // The value starts at zero because a format of fewer than four bytes fills only part
            // of it.
            Uint32 value = 0;
            SDL_memcpy(&value, at, image->format->BytesPerPixel);
            Uint8 r = 0, g = 0, b = 0;
            SDL_GetRGB(value, image->format, &r, &g, &b);
            // One channel above 60 is enough: (61, 0, 0) counts and (60, 60, 60) does not, which
            // keeps faint traces on the black background out of the count.
            lit += r > 60 || g > 60 || b > 60;
        }
    }
    SDL_UnlockSurface(image);
    return lit;
}

// Gives each test its own copy of the data set and a 1024 x 768 engine without sound. A test
// builds a Game, moves it on with Run, draws it with Shoot, and then measures the saved picture
// with Lit_Around. The Game lives in an inner block, so it is gone before TearDown releases the
// engine.
class Bonuses_Upgrades : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(fs::exists(k_Run_Dir / "TResources")) << "the data set has not been built";
        fs::copy(k_Run_Dir / "TResources", fs::path(dir_.Path()) / "TResources", fs::copy_options::recursive);
        // The .px files beside the folder come along too, except setup.px, so the copy starts
        // without that one.
        for (const auto& entry : fs::directory_iterator(k_Run_Dir))
            if (entry.path().extension() == ".px" && entry.path().filename() != "setup.px")
                fs::copy_file(entry.path(), fs::path(dir_.Path()) / entry.path().filename());
        // The pictures go beside the run folder and not into the temporary one, where they can be
        // looked at after the test.
        shots_dir_ = k_Run_Dir.parent_path() / "shots";
        fs::create_directories(shots_dir_);
        Harness_Options options;
        options.frame_time = k_Dt;
        options.frame_limit = 1;
        // The harness options go in before the engine is created, and the screen and sound states
        // are set before System_Initiate starts it.
        Sdl_Engine::Harness_Install(options);
        engine_ = Engine_Create(k_Engine_Version);
        ASSERT_NE(engine_, nullptr);
        engine_->System_SetStateInt(ENGINE_SCREENWIDTH, 1024);
        engine_->System_SetStateInt(ENGINE_SCREENHEIGHT, 768);
        engine_->System_SetStateBool(ENGINE_WINDOWED, true);
        engine_->System_SetStateBool(ENGINE_USESOUND, false);
        ASSERT_TRUE(engine_->System_Initiate()) << engine_->System_GetErrorMessage();
        settings_ = Default_Settings();
        settings_.sound_on = false;
        settings_.screen_width = 1024;
        settings_.screen_height = 768;
    }
    void TearDown() override {
        // TearDown also runs after a failed assertion in SetUp, when the engine may not have been
        // created yet.
        if (engine_ != nullptr) {
            engine_->System_Shutdown();
            engine_->Release();
        }
        Sdl_Engine::Harness_Remove();
    }
    // Steps the objects first and the interface elements after them, both on the same Frame. The
    // level's own Update is not called from here.
    void Run(Game& game, int frames) {
        for (int i = 0; i < frames; ++i) {
            const Frame frame = game.MakeFrame(engine_, k_Dt);
            game.level->world.Walk([&](World_Object& object) { return object.Update(frame); });
            game.elements.Walk([&](Window& element) { return element.Update(frame); });
        }
    }
    std::string Shoot(Game& game, const char* name) {
        const std::string picture = (shots_dir_ / name).string();
        // An old picture is removed first, so a snapshot that fails cannot pass on the file of an
        // earlier run.
        fs::remove(picture);
        engine_->Gfx_BeginScene();
        engine_->Gfx_Clear(0xFF000000);
        game.Render(engine_, k_Dt);
        // The snapshot is taken while the scene is still open, after everything has been drawn on
        // opaque black.
        engine_->System_Snapshot(picture.c_str());
        engine_->Gfx_EndScene();
        return picture;
    }

    Harness_Temp_Dir dir_;
    fs::path shots_dir_;
    Engine* engine_ = nullptr;
    Settings settings_;
};

TEST_F(Bonuses_Upgrades, TheBonusColumnShowsEachRunningBonus) {
    std::string picture;
    {
        Game game(engine_, settings_);
        game.level = std::make_unique<Level>(1, &game, engine_);
        ASSERT_TRUE(game.level->Load("level_1", &game, engine_));
        // Drops whatever the loaded level put into the world, so the picture holds only the
        // objects added below.
        game.level->world.Clear();
        game.level_running = true;
        game.level->AddObject(std::make_unique<Player_Base>(512.0f, 384.0f, 3, &game, engine_));
        game.level->AddObject(std::make_unique<Player_Turret>(400.0f, 500.0f, &game, engine_));
        auto bar = std::make_unique<Bonus_Bar>(984.0f, 100.0f, 0.0f, 0.0f, k_Tag_Game_Panel, &game);
        // The raw pointer is taken before the move hands the bar to the game, and is good only
        // while the game keeps the bar.
        Bonus_Bar* column = bar.get();
        game.bonus_bar = column;
        game.AddElement(std::move(bar));
        Run(game, 40);
        for (const char* kind : {"<Bonus_ROF>", "<Bonus_Shield>", "<Bonus_Plasma>", "<Bonus_Hack_Device>"}) {
            column->AddBonus(kind, &game, engine_);
        }
        // One second is the time allowed for each indicator to finish appearing, which the loop
        // below checks.
        Run(game, 60);
        for (const auto& indicator : column->indicators) {
            EXPECT_NE(indicator->icon, nullptr) << indicator->kind;
            EXPECT_FALSE(indicator->appearing) << indicator->kind;
        }
        picture = Shoot(game, "bonus_column.png");
    }
    SDL_Surface* image = IMG_Load(picture.c_str());
    ASSERT_NE(image, nullptr) << picture;
    // The icons stand 70 pixels apart, with centres at y = 100, 170, 240 and 310. The seconds are
    // read to their left, around x = 929 and 9 pixels higher.
    for (int i = 0; i < 4; ++i) {
        EXPECT_GT(Lit_Around(image, 984, 100 + 70 * i, 20), 40) << "icon " << i;
        EXPECT_GT(Lit_Around(image, 929, 83 + 70 * i + 8, 14), 5) << "seconds " << i;
    }
    EXPECT_LT(Lit_Around(image, 984, 100 + 70 * 4 + 20, 10), 5);  // nothing below the fourth
    SDL_FreeSurface(image);
}

TEST_F(Bonuses_Upgrades, AnOpenUpgradePanelShowsItsBoxesAroundTheBase) {
    std::string picture;
    {
        Game game(engine_, settings_);
        game.level = std::make_unique<Level>(1, &game, engine_);
        ASSERT_TRUE(game.level->Load("level_1", &game, engine_));
        game.level->world.Clear();
        game.level_running = true;  // the level is drawn behind the arrange phase
        game.upgrade_phase = true;
        game.upgrade_points = 60;
        game.UnlockAllUpgradeItems(engine_);
        // The lock is set after UnlockAllUpgradeItems and before the panel is built, so the panel
        // meets one locked item among the unlocked.
        for (const auto& item : game.upgrade_items) {
            if (item->tag == "<Cruiser_Shipyard_Upgrade>") item->locked = true;  // one locked box
        }
        auto base = std::make_unique<Player_Base>(512.0f, 384.0f, 3, &game, engine_);
        Player_Base* unit = base.get();
        game.level->AddObject(std::move(base));
        Run(game, 40);
        // The panel is centred on the base, at (512, 384), and the offsets in spots below are
        // measured from that point.
        auto panel = std::make_unique<Upgrade_Panel>(unit, unit->x, unit->y, 0.0f, 0.0f,
                                                     k_Tag_Base_Upgrade_Panel, &game, engine_);
        Upgrade_Panel* shop = panel.get();
        game.AddElement(std::move(panel));
        Run(game, 10);
        // Survival's catalogue: one box per chain, the top tier, and every base item.
        ASSERT_EQ(shop->boxes.size(), 12u);
        for (const auto& box : shop->boxes) {
            EXPECT_NE(box->item->tag, "<HP_Upgrade>");
            EXPECT_NE(box->item->tag, "<Base_Drones_Upgrade>");
        }
        picture = Shoot(game, "upgrade_panel.png");
    }
    SDL_Surface* image = IMG_Load(picture.c_str());
    ASSERT_NE(image, nullptr) << picture;
    // Twelve offsets for the twelve boxes asserted above. With the base at (512, 384), {410, 0}
    // looks around (922, 384), and the locked box has to be lit like the others.
    const int spots[][2] = {{-150, 0},   {150, 0},    {0, -150}, {0, 150}, {-130, -130}, {130, 130},
                            {130, -130}, {-130, 130}, {-280, 0}, {280, 0}, {410, 0},     {-410, 0}};
    for (const auto& spot : spots) {
        EXPECT_GT(Lit_Around(image, 512 + spot[0], 384 + spot[1], 30), 60) << spot[0] << "," << spot[1];
    }
    EXPECT_GT(Lit_Around(image, 512, 768 - 50 + 8, 12), 5);  // the slot count at the bottom
    SDL_FreeSurface(image);
}

}  // namespace
