#pragma once
// A game with a running level on the fake engine, whose sprite script declares the sprites and
// textures the effects draw with, and small particle presets with known values. Effects are run
// frame by frame at a fixed dt, and the quads they draw are counted.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "core/game.h"
#include "core/level.h"
#include "core/window.h"
#include "core/world_object.h"
#include "engine_toolkit/particle_info.h"
#include "tests/support/fake_game_fixture.h"

// A world object whose tag, kind, jam rule and life the test sets.
class Target_Double : public World_Object {
public:
    Target_Double(std::string object_tag, Object_Kind object_kind = Object_Kind::Enemy)
        : World_Object(object_kind, std::move(object_tag)) {
        hit_points = max_hit_points = 100;
        jam_resistance = 5.0f;
        bounding_box = Rect(-10, -10, 10, 10);
    }
    bool IsDead() const override { return dead; }
    // Like the ships' rule: with no resistance left the ship is disabled at once.
    void Jam(Engine*, Game*) override {
        ++jams;
        if (jam_resistance <= 0) {
            disabled = true;
        }
    }
    void MoveTo(float to_x, float to_y) {
        x = to_x;
        y = to_y;
        bounding_box = Rect(x - 10, y - 10, x + 10, y + 10);
    }

    bool dead = false;
    int jams = 0;
};

class Effects_Fixture : public Fake_Game_Fixture<> {
protected:
    static constexpr float k_Dt = 1.0f / 60.0f;
    // Every preset emits 60 particles a second for a second; each particle lives 0.5 s at size 1.
    static constexpr int k_Preset_Emission = 60;
    static constexpr float k_Preset_Size = 1.0f;
    static constexpr float k_Preset_Life = 0.5f;
    static constexpr float k_Sprite_Size = 64.0f;

    void SetUp() override {
        Fake_Game_Fixture::SetUp();
        engine.Add_Texture("fx.png", 512, 512);
        std::string script = "Texture \"fx_texture\" { filename = \"fx.png\" }\n";
        // Four fireball sheets, each its own file, so a test can tell which one an animation uses.
        for (int sheet = 1; sheet <= 4; ++sheet) {
            const std::string file = "fire" + std::to_string(sheet) + ".png";
            engine.Add_Texture(file, 2048, 2048);
            script += "Texture \"" + FireballTexture(sheet) + "\" { filename = \"" + file + "\" }\n";
        }
        for (const char* name : {"ring_wave_sprite", "emp_wave_sprite", "particle_sprite", "particle2_sprite",
                                 "beam_flash_sprite"}) {
            script += std::string("Sprite \"") + name +
                      "\" { texture = \"fx_texture\" rect = 0, 0, 64, 64 hotspot = 32, 32 }\n";
        }
        engine.Add_File(k_Level_Sprite_Script, script);
        for (const char* preset : {"p3.px", "p6.px", "parts2.px", "parts4.px", "parts5.px", "parts9.px"}) {
            engine.Add_File(preset, Preset());
        }
        Build_Game();
        Make_Level();
    }

    static std::string FireballTexture(int sheet) {
        return sheet == 1 ? "explosion_bg_texture" : "explosion_bg" + std::to_string(sheet) + "_texture";
    }

    static std::string Preset(float size = k_Preset_Size) {
        Particle_Info info;
        info.emission = k_Preset_Emission;
        info.lifetime = 1.0f;
        info.particle_life_min = info.particle_life_max = k_Preset_Life;
        info.size_start = info.size_end = size;
        info.colour_start = info.colour_end = Particle_Colour{1, 1, 1, 1};
        uint8_t bytes[k_Particle_Info_Size];
        Particle_Info_Write(info, bytes);
        return std::string(reinterpret_cast<const char*>(bytes), sizeof bytes);
    }

    Frame MakeFrame(float dt = k_Dt) { return Frame{dt, &engine, game.get(), &pointer_over_ui}; }

    // Updates until the object asks to go; the number of updates, or -1 past the limit.
    template <class T>
    int FramesToEnd(T& object, int limit = 2000, float dt = k_Dt) {
        for (int frame = 1; frame <= limit; ++frame) {
            if (!object.Update(MakeFrame(dt))) {
                return frame;
            }
        }
        return -1;
    }

    // The quads one Render draws.
    template <class T>
    size_t QuadsDrawn(T& object) {
        engine.quads.clear();
        object.Render(MakeFrame());
        return engine.quads.size();
    }

    static float QuadWidth(const Quad& quad) { return quad.v[1].x - quad.v[0].x; }
    static uint32_t QuadAlpha(const Quad& quad) { return quad.v[0].col >> 24; }

    // The shared Add and Count_Kind_Of, under the names the effects tests know.
    template <class T>
    T* AddToWorld(std::unique_ptr<T> object) {
        return Add(std::move(object));
    }
    template <class T>
    int CountInWorld() const {
        return Count_Kind_Of<T>();
    }

    // One frame of the level's own walk, with every object of the world list.
    void WalkWorld(float dt = k_Dt) {
        const Frame frame = MakeFrame(dt);
        game->level->world.Walk([&](World_Object& object) { return object.Update(frame); });
    }

    // The first object of that class in the world list, or null.
    template <class T>
    T* FindInWorld() const {
        for (const auto& object : game->level->world) {
            if (T* found = dynamic_cast<T*>(object.get())) {
                return found;
            }
        }
        return nullptr;
    }

    bool pointer_over_ui = false;
};
