#pragma once
// A running level on the fake engine for the player units: the sprites they draw declared in small
// scripts, the sounds they play as files, the spawn and placement tables filled with stand-ins that
// record what was asked of them.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/game.h"
#include "core/level.h"
#include "core/place_point.h"
#include "core/spawn_table.h"
#include "core/window.h"
#include "core/world_object.h"
#include "player/unit_protocols.h"
#include "tests/support/fake_game_fixture.h"

// A unit built by the spawn table's stand-in constructors.
class Stub_Unit : public World_Object {
public:
    Stub_Unit(std::string unit_tag, float at_x, float at_y)
        : World_Object(Object_Kind::Player_Unit, unit_tag) {
        x = at_x;
        y = at_y;
        hit_points = 10;
    }
};

// The button being placed: it only records its Close.
class Stub_Button : public Window {
public:
    void Close(Game* game) override {
        ++closes;
        Window::Close(game);
    }
    int closes = 0;
};

// An element the stand-in constructors make for the effects, recording its request.
class Stub_Element : public Window {
public:
    explicit Stub_Element(const Spawn_Request& made) : Window(made.tag), request(made) {}
    Spawn_Request request;
};

class Player_Fixture : public Fake_Game_Fixture<> {
protected:
    static constexpr float k_Dt = 1.0f / 64.0f;

    void SetUp() override {
        Fake_Game_Fixture::SetUp();
        Unit_Panel_Table() = Unit_Panel_Hooks{};
        for (const char* sound : {"unit_place", "mine", "asteroid_place", "wall_place", "generator",
                                  "unit_energize", "lose_short", "large_explosion", "small_explosion"}) {
            engine.Add_File(sound, "wav");
        }
        engine.Add_File(k_Interface_Script,
                        "Sprite \"place_point_sprite\" { rect = 0, 0, 20, 20 hotspot = 10, 10 }\n"
                        "Sprite \"place_point_mouseover_sprite\" { rect = 0, 0, 20, 20 hotspot = 10, 10 }\n"
                        "Sprite \"energy_cell_sprite\" { rect = 0, 0, 8, 8 hotspot = 4, 4 }\n");
        engine.Add_File(k_Level_Sprite_Script,
                        "Sprite \"player_base_sprite\" { rect = 0, 0, 100, 100 hotspot = 50, 50 }\n"
                        "Sprite \"generator_sprite\" { rect = 0, 0, 40, 40 hotspot = 20, 20 }\n"
                        "Sprite \"player_turret_sprite\" { rect = 0, 0, 40, 40 hotspot = 20, 20 }\n"
                        "Sprite \"beam_red_sprite\" { rect = 0, 0, 15, 400 }\n");
        Placement_Table().placed_unit = [this](Game*) {
            return placing ? Placed_Unit{&button, unit_tag} : Placed_Unit{};
        };
        Spawn_Kinds().RegisterElement(k_Spawn_Place_Effect,
                                      [this](const Spawn_Request& request, Game*, Engine*) {
                                          element_requests.push_back(request);
                                          return std::make_unique<Stub_Element>(request);
                                      });
    }

    void TearDown() override {
        Fake_Game_Fixture::TearDown();
        Unit_Panel_Table() = Unit_Panel_Hooks{};
    }

    void MakeGame(int width = 800, int height = 600) {
        Build_Game(width, height);
        Make_Level();
        Add_Endless_Wave();
    }

    // One frame of the whole game with the pointer at (x, y); the left button goes down in it when
    // `click` is set.
    void RunFrame(float x, float y, bool click = false) {
        engine.Set_Mouse(x, y);
        if (click) {
            engine.Press_Key(KEY_LBUTTON);
        }
        game->Update(&engine, k_Dt);
        engine.Next_Frame();
        engine.Release_Key(KEY_LBUTTON);
    }

    Place_Point* AddCell(int x, int y) {
        game->placement_grid.push_back(std::make_unique<Place_Point>(x, y, 0, 0, "", &engine, game.get()));
        return game->placement_grid.back().get();
    }

    // Starts placing the unit, as a click on its button does.
    void StartPlacing(const std::string& tag) {
        unit_tag = tag;
        placing = true;
        game->placement_mode = true;
        game->ShowPlacePoints(&engine);
    }

    int PlayedCount(const std::string& effect_name) const {
        int count = 0;
        for (const Fake_Engine::Played& play : engine.played) {
            count += play.effect != 0 && engine.Effect_Name(play.effect) == effect_name;
        }
        return count;
    }

    Stub_Button button;
    std::string unit_tag;
    bool placing = false;
    std::vector<Spawn_Request> element_requests;
};
