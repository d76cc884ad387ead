// Every effect from the generated data set, on the real engine headless: each is placed in the
// middle of an empty level, run for a moment and drawn through the game's own render pass, and the
// frame is saved under the build folder's shots/ for a look.

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/game.h"
#include "core/level.h"
#include "engine_toolkit/engine.h"
#include "platform/sdl_engine.h"
#include "tests/support/harness_temp_dir.h"
#include "weapons_effects/explosion.h"
#include "weapons_effects/floating_text.h"
#include "weapons_effects/particle_effects.h"
#include "weapons_effects/rings.h"
#include "weapons_effects/shock_waves.h"

namespace fs = std::filesystem;

namespace {

const fs::path k_Run_Dir = STARVAULT_RUN_DIR;
constexpr float k_Dt = 1.0f / 60.0f;
constexpr float k_Centre_X = 512, k_Centre_Y = 384;
constexpr uint32_t k_Background = 0xFF000000;

// Something for smoke to hang on: it stands still, turned a little, and draws nothing.
class Still_Host : public World_Object {
public:
    Still_Host() : World_Object(Object_Kind::Other) {
        x = k_Centre_X;
        y = k_Centre_Y;
        angle = 0.5f;
    }
};

struct Shot {
    const char* name;
    float seconds;  // run before the frame is drawn
    std::function<void(Game*, Engine*)> place;
};

template <class T, class... Args>
void World(Game* game, Args&&... args) {
    game->level->AddObject(std::make_unique<T>(std::forward<Args>(args)...));
}

template <class T, class... Args>
void Element(Game* game, Args&&... args) {
    game->AddElement(std::make_unique<T>(std::forward<Args>(args)...));
}

const std::vector<Shot>& Shots() {
    static const std::vector<Shot> shots = {
        {"explosion", 0.4f,
         [](Game* g, Engine* e) { World<Explosion>(g, k_Centre_X, k_Centre_Y, true, 0.0f, 0.0f, g, e); }},
        {"explosion_no_flash", 0.4f,
         [](Game* g, Engine* e) { World<Explosion>(g, k_Centre_X, k_Centre_Y, false, 3.0f, 5.0f, g, e); }},
        {"hit_particles", 0.1f, [](Game* g, Engine*) { World<Hit_Particles>(g, k_Centre_X, k_Centre_Y, g); }},
        {"smoke", 1.0f,
         [](Game* g, Engine*) {
             auto host = std::make_unique<Still_Host>();
             World_Object* raw = host.get();
             g->level->AddObject(std::move(host));
             World<Smoke>(g, raw, 20.0f, 0.0f, 1.0f, g);
         }},
        {"smoke_trail", 1.5f,
         [](Game* g, Engine*) {
             auto host = std::make_unique<Still_Host>();
             World_Object* raw = host.get();
             g->level->AddObject(std::move(host));
             World<Smoke_Trail>(g, raw, 20.0f);
         }},
        {"smoke_puff", 0.2f, [](Game* g, Engine*) { World<Smoke_Puff>(g, k_Centre_X, k_Centre_Y, g); }},
        {"bonus_flash", 0.5f,
         [](Game* g, Engine*) { World<Bonus_Flash>(g, k_Centre_X, k_Centre_Y, true, g); }},
        {"emp_flash", 0.5f, [](Game* g, Engine*) { World<Emp_Flash>(g, k_Centre_X, k_Centre_Y, true, g); }},
        {"energy_flash", 0.2f,
         [](Game* g, Engine*) { World<Energy_Flash>(g, k_Centre_X, k_Centre_Y, true, g); }},
        {"muzzle_flash", 0.05f,
         [](Game* g, Engine*) { World<Muzzle_Flash>(g, k_Centre_X, k_Centre_Y, 0.4f, g); }},
        {"emp_wave", 0.6f, [](Game* g, Engine*) { World<Emp_Wave>(g, k_Centre_X, k_Centre_Y, g); }},
        {"ring_wave", 0.5f, [](Game* g, Engine*) { World<Ring_Wave>(g, k_Centre_X, k_Centre_Y, g); }},
        {"score_text", 0.5f,
         [](Game* g, Engine*) {
             Element<Score_Text>(g, k_Centre_X, k_Centre_Y, "font_normal", 150, k_Score_Text_Tag, g);
             Element<Float_Message>(g, k_Centre_X, k_Centre_Y + 60, "font_big", "Jammed", k_Score_Text_Tag,
                                    g);
         }},
        {"pulse_effect", 1.0f,
         [](Game* g, Engine*) {
             Element<Pulse_Effect>(g, k_Centre_X, k_Centre_Y, 0, 200, 255, k_Click_Effect_Tag, g);
         }},
        {"place_effect", 0.3f,
         [](Game* g, Engine*) {
             Element<Place_Effect>(g, k_Centre_X, k_Centre_Y, 200, 200, 55, k_Click_Effect_Tag, g);
         }},
        {"click_effect", 0.5f,
         [](Game* g, Engine* e) {
             Element<Click_Effect>(g, k_Centre_X - 100, k_Centre_Y, 255, 255, 255, true, k_Click_Effect_Tag,
                                   g, e);
             Element<Click_Effect>(g, k_Centre_X + 100, k_Centre_Y, 255, 255, 255, false, k_Click_Effect_Tag,
                                   g, e);
         }},
    };
    return shots;
}

void Copy_Run_Folder(const fs::path& to) {
    fs::copy(k_Run_Dir / "TResources", to / "TResources", fs::copy_options::recursive);
    for (const auto& entry : fs::directory_iterator(k_Run_Dir))
        if (entry.path().extension() == ".px" && entry.path().filename() != "data.px" &&
            entry.path().filename() != "setup.px")
            fs::copy_file(entry.path(), to / entry.path().filename());
}

// Pixels within the square of the given half size about the centre that are not background.
int Lit_Pixels(const fs::path& file, int half) {
    SDL_Surface* loaded = IMG_Load(file.string().c_str());
    if (loaded == nullptr) return -1;
    SDL_Surface* picture = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    int lit = 0;
    for (int y = static_cast<int>(k_Centre_Y) - half; y < k_Centre_Y + half; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(picture->pixels) +
                                                            y * picture->pitch);
        for (int x = static_cast<int>(k_Centre_X) - half; x < k_Centre_X + half; ++x) {
            const uint32_t p = row[x];
            lit += ((p >> 16) & 0xFF) > 8 || ((p >> 8) & 0xFF) > 8 || (p & 0xFF) > 8;
        }
    }
    SDL_FreeSurface(picture);
    return lit;
}

class Effects_Shots : public ::testing::Test {
protected:
    void TearDown() override { Sdl_Engine::Harness_Remove(); }
    Harness_Temp_Dir dir_;
};

}  // namespace

TEST_F(Effects_Shots, EveryEffectDrawsFromTheDataSet) {
    ASSERT_TRUE(fs::exists(k_Run_Dir / "TResources")) << "the data set has not been built";
    Copy_Run_Folder(dir_.Path());
    const fs::path shots_dir = k_Run_Dir.parent_path() / "shots";
    fs::create_directories(shots_dir);

    Harness_Options options;
    options.frame_time = k_Dt;
    options.use_seed = true;
    options.seed = 11;
    options.frame_limit = 1;
    Sdl_Engine::Harness_Install(options);
    Engine* engine = Engine_Create(k_Engine_Version);
    ASSERT_NE(engine, nullptr);
    engine->System_SetStateInt(ENGINE_SCREENWIDTH, 1024);
    engine->System_SetStateInt(ENGINE_SCREENHEIGHT, 768);
    engine->System_SetStateBool(ENGINE_WINDOWED, true);
    ASSERT_TRUE(engine->System_Initiate()) << engine->System_GetErrorMessage();

    Settings settings = Default_Settings();
    settings.english_flag = true;
    settings.screen_width = 1024;
    settings.screen_height = 768;
    {
        Game game(engine, settings);
        for (const Shot& shot : Shots()) {
            SCOPED_TRACE(shot.name);
            game.level = std::make_unique<Level>(1, &game, engine);
            game.level_running = true;
            shot.place(&game, engine);
            for (float t = 0; t < shot.seconds; t += k_Dt) {
                const Frame frame = game.MakeFrame(engine, k_Dt);
                game.level->world.Walk([&](World_Object& object) { return object.Update(frame); });
                game.elements.Walk([&](Window& element) { return element.Update(frame); });
            }
            ASSERT_FALSE(game.level->world.empty() && game.elements.empty()) << "the effect ended early";

            const fs::path file = shots_dir / (std::string(shot.name) + ".png");
            fs::remove(file);
            engine->System_Snapshot(file.string().c_str());
            engine->Gfx_BeginScene();
            engine->Gfx_Clear(k_Background);
            game.Render(engine, k_Dt);
            engine->Gfx_EndScene();
            ASSERT_TRUE(fs::exists(file));
            EXPECT_GT(Lit_Pixels(file, 150), 20) << file;

            game.elements.Clear();
            game.level.reset();
        }
    }
    engine->System_Shutdown();
    engine->Release();
}
