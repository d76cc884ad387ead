// Every effect from the generated data set, on the real engine headless: each is placed in the
// middle of an empty level, run for a moment and drawn through the game's own render pass, and the
// frame is saved under the build folder's shots/ for a look.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/game.h"
#include "core/level.h"
#include "core/tags.h"
#include "engine_toolkit/engine.h"
#include "harness/harness_game_world.h"
#include "tests/support/harness_media.h"
#include "weapons_effects/explosion.h"
#include "weapons_effects/floating_text.h"
#include "weapons_effects/particle_effects.h"
#include "weapons_effects/rings.h"
#include "weapons_effects/shock_waves.h"

namespace fs = std::filesystem;

namespace {

// The time step given to MakeFrame and added to each shot's clock, so a shot runs for about its
// seconds divided by this many updates.
constexpr float k_Dt = Harness_World::k_Dt;
// Half of the 1024 by 768 screen the test sets up. Lit_Pixels counts around the same point, so an
// effect placed far from it would count as dark.
constexpr float k_Centre_X = 512, k_Centre_Y = 384;
constexpr uint32_t k_Background = 0xFF000000;

// Something for smoke to hang on: it stands still, turned a little, and draws nothing.
class Still_Host : public World_Object {
public:
    // Stands at the centre so that smoke hung on it falls inside the counted square.
    Still_Host() : World_Object(Object_Kind::Other) {
        x = k_Centre_X;
        y = k_Centre_Y;
        angle = 0.5f;
    }
};

struct Shot {
    const char* name;
    // Keep it shorter than the effect's life: the test fails if nothing is left to draw by then.
    float seconds;  // run before the frame is drawn
    std::function<void(Game*, Engine*)> place;
};

// Builds an effect in place and hands it to the level, which owns it from then on. game->level
// must be set already.
template <class T, class... Args>
void World(Game* game, Args&&... args) {
    game->level->AddObject(std::make_unique<T>(std::forward<Args>(args)...));
}

// The same for effects that live in the game's own element list. These do not go with the level,
// so the test clears them separately.
template <class T, class... Args>
void Element(Game* game, Args&&... args) {
    game->AddElement(std::make_unique<T>(std::forward<Args>(args)...));
}

// Built once, on the first call. The lambdas capture nothing and get the game and engine when
// called, so the table holds no pointer into a finished run.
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
             // Taken before the move, since host is null after it. The level owns the host and the
             // smoke gets only this plain pointer.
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
             Element<Score_Text>(g, k_Centre_X, k_Centre_Y, "font_normal", 150, k_Tag_Score_Text, g);
             // 60 pixels off the score so the two texts stay apart, and still inside the counted
             // square.
             Element<Float_Message>(g, k_Centre_X, k_Centre_Y + 60, "font_big", "Jammed", k_Tag_Score_Text,
                                    g);
         }},
        {"pulse_effect", 1.0f,
         [](Game* g, Engine*) {
             Element<Pulse_Effect>(g, k_Centre_X, k_Centre_Y, 0, 200, 255, k_Tag_Click_Effect, g);
         }},
        {"place_effect", 0.3f,
         [](Game* g, Engine*) {
             Element<Place_Effect>(g, k_Centre_X, k_Centre_Y, 200, 200, 55, k_Tag_Click_Effect, g);
         }},
        {"click_effect", 0.5f,
         [](Game* g, Engine* e) {
             // One click effect for each value of the flag, side by side at x 412 and 612, both
             // within the counted 362 to 662.
             Element<Click_Effect>(g, k_Centre_X - 100, k_Centre_Y, 255, 255, 255, true, k_Tag_Click_Effect,
                                   g, e);
             Element<Click_Effect>(g, k_Centre_X + 100, k_Centre_Y, 255, 255, 255, false, k_Tag_Click_Effect,
                                   g, e);
         }},
    };
    return shots;
}

// Pixels within the square of the given half size about the centre that are not background.
int Lit_Pixels(const std::string& file, int half) {
    const int x = static_cast<int>(k_Centre_X), y = static_cast<int>(k_Centre_Y);
    // With a half size of 150 this covers x 362 to 662 and y 234 to 534 of the saved picture.
    return Harness_Media::Lit_Pixels(file, x - half, y - half, x + half, y + half, 8);
}

class Effects_Shots : public ::testing::Test {
protected:
    Settings settings_ = Default_Settings();  // outlives the world's Game
    // Declared after settings_ because members are destroyed in reverse order: the world goes
    // first.
    Harness_World world_;
};

}  // namespace

// One engine and one game serve all the shots. Each shot gets a new level and leaves both lists
// empty, so no effect shows up in the next picture.
TEST_F(Effects_Shots, EveryEffectDrawsFromTheDataSet) {
    Harness_World_Options options;
    options.seed = 11;
    ASSERT_TRUE(world_.Start(options)) << world_.Error();
    Engine* engine = world_.engine();

    settings_.english_flag = true;
    settings_.screen_width = 1024;
    settings_.screen_height = 768;
    {
        Game& game = world_.Build_Game(settings_);
        for (const Shot& shot : Shots()) {
            SCOPED_TRACE(shot.name);
            // Must come before place, which adds to game->level.
            game.level = std::make_unique<Level>(1, &game, engine);
            game.level_running = true;
            shot.place(&game, engine);
            for (float t = 0; t < shot.seconds; t += k_Dt) {
                const Frame frame = game.MakeFrame(engine, k_Dt);
                // Walks the objects directly rather than through Level::Update, so only their own
                // updates run. Both lists get the same frame.
                game.level->world.Walk([&](World_Object& object) { return object.Update(frame); });
                game.elements.Walk([&](Window& element) { return element.Update(frame); });
            }
            // An effect sits in one list or the other, so it is enough that either still holds
            // something.
            ASSERT_FALSE(game.level->world.empty() && game.elements.empty()) << "the effect ended early";

            const std::string file = world_.Draw(std::string(shot.name) + ".png", k_Background);
            ASSERT_TRUE(fs::exists(file)) << shot.name;
            // A low bar, 20 of some 90,000 pixels: it shows that something was drawn, not that it
            // looks right. Being an EXPECT, it lets the remaining shots run.
            EXPECT_GT(Lit_Pixels(file, 150), 20) << file;

            game.elements.Clear();
            game.level.reset();
        }
    }
    // The block above ends first, so the game reference cannot be used after the stop.
    world_.Stop();
}
