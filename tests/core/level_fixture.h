#pragma once
// A game with a level, on the fake engine, for the level and wave tests. The screens the level opens
// and the kinds the waves spawn are filled in by the fixture and recorded, so a test sees exactly
// what was asked for.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/game.h"
#include "core/level.h"
#include "core/music_player.h"
#include "core/screen_hooks.h"
#include "core/spawn_table.h"
#include "core/tags.h"
#include "core/wave.h"
#include "core/window.h"
#include "core/world_object.h"
#include "tests/support/fake_game_fixture.h"

// A world object whose life the test steers.
class Test_Object : public World_Object {
public:
    Test_Object(Object_Kind object_kind, std::string object_tag, int* destroyed_count = nullptr)
        : World_Object(object_kind, std::move(object_tag)), destroyed(destroyed_count) {}
    ~Test_Object() override {
        if (destroyed != nullptr) {
            ++*destroyed;
        }
    }
    bool Update(const Frame&) override {
        ++updates;
        if (on_update) {
            on_update();
        }
        return keep;
    }
    void Render(const Frame&) override {
        if (render_log != nullptr) {
            render_log->push_back(name);
        }
    }
    bool IsDead() const override { return dead; }

    int updates = 0;
    bool keep = true;
    bool dead = false;
    std::string name;
    std::vector<std::string>* render_log = nullptr;
    std::function<void()> on_update;
    int* destroyed;
};

// An element that stands in the element list for a screen the fixture opened.
class Test_Element : public Window {
public:
    explicit Test_Element(std::string element_tag) : Window(std::move(element_tag)) {}
};

struct Popup_Call {
    std::string text;
    std::string font;
    float x, y, seconds;
    int red, green, blue;
    std::string tag;
};

class Level_Fixture : public Fake_Game_Fixture<> {
protected:
    void SetUp() override {
        Fake_Game_Fixture::SetUp();
        Screen_Hooks& hooks = Screen_Table();
        hooks.popup_message = [this](float x, float y, const std::string& text, const std::string& font,
                                     float seconds, int red, int green, int blue, float, float,
                                     const std::string& tag, Game*, Engine*) -> std::unique_ptr<Window> {
            popups.push_back(Popup_Call{text, font, x, y, seconds, red, green, blue, tag});
            return std::make_unique<Test_Element>(tag);
        };
        hooks.static_background = [this](int index, float, float, const std::string& tag, Game*,
                                         Engine*) -> std::unique_ptr<Window> {
            backgrounds.push_back(index);
            return std::make_unique<Test_Element>(tag);
        };
        hooks.level_complete = [this](const std::string&, int, float, float, Game*,
                                      Engine*) -> std::unique_ptr<Window> {
            ++completes;
            return nullptr;
        };
        hooks.level_fail = [this](int, const std::string&, float, float, Game*,
                                  Engine*) -> std::unique_ptr<Window> {
            ++fails;
            return nullptr;
        };
        engine.Add_File("win_short", "wav");
        engine.Add_File("boss_arrive", "wav");
        engine.Add_File("bonus_map_arrive", "wav");
        engine.Add_File(k_Music_Script,
                        "Stream \"silence\" { filename = \"silence.ogg\" }\n"
                        "Stream \"boss_theme\" { filename = \"boss_theme.ogg\" }\n");
        engine.Add_File("silence.ogg", "ogg");
        engine.Add_File("boss_theme.ogg", "ogg");
    }

    // The game, with a level that has not read any script yet.
    void MakeGame() {
        Build_Game();
        Make_Level();
    }

    // A kind whose spawns are recorded and come out as Test_Objects with the given tag and kind.
    void RegisterKind(const std::string& name, const std::string& tag, Object_Kind kind) {
        Spawn_Kinds().Register(
            name,
            [this, tag, kind](const Spawn_Request& request, Game*, Engine*) -> std::unique_ptr<World_Object> {
                spawns.push_back(request);
                return std::make_unique<Test_Object>(kind, tag);
            });
    }

    Music_Player* AddMusicPlayer() {
        auto player = std::make_unique<Music_Player>(k_Tag_Music_Player, 0.0f, 0.0f, game.get(), &engine);
        game->music_player = player.get();
        game->AddElement(std::move(player));
        return game->music_player.Get();
    }

    int CountSpawns(const std::string& name) const {
        int count = 0;
        for (const Spawn_Request& request : spawns) count += request.name == name;
        return count;
    }

    // The last play of the named effect, or null.
    const Fake_Engine::Played* LastPlayed(const std::string& effect_name) const {
        for (auto it = engine.played.rbegin(); it != engine.played.rend(); ++it) {
            if (it->effect != 0 && engine.Effect_Name(it->effect) == effect_name) {
                return &*it;
            }
        }
        return nullptr;
    }

    bool HasPopup(const std::string& text) const {
        for (const Popup_Call& popup : popups) {
            if (popup.text == text) {
                return true;
            }
        }
        return false;
    }

    // The names of the settings record's fields.
    bool &window_toggle_pending = settings.window_toggle_pending, &windowed = settings.windowed;
    bool &easy = settings.easy, &hard = settings.hard;
    bool& campaign_completed = settings.campaign_completed;
    bool& campaign_completed_twice = settings.campaign_completed_twice;
    bool &sound_on = settings.sound_on, &music_on = settings.music_on, &english = settings.english_flag;
    int &sound_volume = settings.sound_volume, &music_volume = settings.music_volume;

    std::vector<Popup_Call> popups;
    std::vector<int> backgrounds;
    std::vector<Spawn_Request> spawns;
    int completes = 0;
    int fails = 0;
};
