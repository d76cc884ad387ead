#pragma once
// A Game on the fake engine, with the settings record it reads, an empty screen table and small
// elements that record what the Game does to them.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/game.h"
#include "core/screen_hooks.h"
#include "core/window.h"
#include "tests/support/fake_game_fixture.h"

// An element that writes "<name>:update", "<name>:render", "<name>:clicked" and "<name>:gone"
// into a shared log, and does what the test gives it to do.
class Probe_Element : public Window {
public:
    Probe_Element(std::vector<std::string>* log, std::string name, Draw_Layer layer = 1, std::string tag = {})
        : Window(std::move(tag), 0.0f, 0.0f, layer), log_(log), name_(std::move(name)) {}
    ~Probe_Element() override {
        log_->push_back(name_ + ":gone");
        if (on_gone) {
            on_gone();
        }
    }

    bool Update(const Frame& frame) override {
        log_->push_back(name_ + ":update");
        if (over_pointer) {
            *frame.pointer_over_ui = true;
        }
        if (on_update) {
            on_update(frame.game);
        }
        return keep;
    }
    void Render(const Frame&) override { log_->push_back(name_ + ":render"); }
    void OnClicked(Game* game) override {
        (void)game;
        log_->push_back(name_ + ":clicked");
    }

    bool keep = true;           // what Update returns
    bool over_pointer = false;  // Update sets the pointer-over-element flag
    std::function<void(Game*)> on_update;
    std::function<void()> on_gone;

private:
    std::vector<std::string>* log_;
    std::string name_;
};

// What the hooks were asked to open, in order.
struct Opened_Screen {
    std::string screen;
    std::string tag;
    int number = 0;  // level number or id
    float a = 0, b = 0;
    std::string text, font;
    float x = 0, y = 0, seconds = 0;
    int red = 0, green = 0, blue = 0;
};

class Game_Fixture : public Fake_Game_Fixture<> {
protected:
    // The probes write into the logs below as they go, so the Game goes first.
    ~Game_Fixture() override { game.reset(); }

    Game* Make_Game(int width = 1024, int height = 768) { return Build_Game(width, height); }

    Probe_Element* Add_Probe(const std::string& name, Draw_Layer layer = 1, const std::string& tag = {}) {
        return static_cast<Probe_Element*>(
            game->AddElement(std::make_unique<Probe_Element>(&log, name, layer, tag)));
    }

    // Every screen hook records its call in `opened` and opens a probe with the tag it was given.
    void Fill_Screen_Table() {
        Screen_Hooks& hooks = Screen_Table();
        hooks.logo = [this](float appear, float close, const std::string& tag, Game*, Engine*) {
            return Record(Screen("Logo", tag, 0, appear, close));
        };
        hooks.in_game_menu = [this](const std::string& tag, float appear, float close, Game*, Engine*) {
            return Record(Screen("InGame_Menu", tag, 0, appear, close));
        };
        hooks.level_complete = [this](const std::string& tag, int number, float appear, float close, Game*,
                                      Engine*) {
            return Record(Screen("Level_Complete", tag, number, appear, close));
        };
        hooks.level_fail = [this](int id, const std::string& tag, float appear, float close, Game*, Engine*) {
            return Record(Screen("Level_Fail", tag, id, appear, close));
        };
        hooks.fader = [this](float in_rate, float out_rate, const std::string& tag, Game*, Engine*) {
            return Record(Screen("Fader", tag, 0, in_rate, out_rate));
        };
        hooks.popup_message = [this](float x, float y, const std::string& text, const std::string& font,
                                     float seconds, int red, int green, int blue, float appear, float close,
                                     const std::string& tag, Game*, Engine*) {
            Opened_Screen screen = Screen("Popup_Message", tag, 0, appear, close);
            screen.text = text;
            screen.font = font;
            screen.x = x;
            screen.y = y;
            screen.seconds = seconds;
            screen.red = red;
            screen.green = green;
            screen.blue = blue;
            return Record(screen);
        };
    }

    std::vector<std::string> Opened_Names() const {
        std::vector<std::string> names;
        for (const Opened_Screen& screen : opened) {
            names.push_back(screen.screen);
        }
        return names;
    }

    // The names of the settings record's fields.
    bool &window_toggle_pending = settings.window_toggle_pending, &windowed = settings.windowed;
    bool &easy = settings.easy, &hard = settings.hard;
    bool& campaign_completed = settings.campaign_completed;
    bool& campaign_completed_twice = settings.campaign_completed_twice;
    bool &sound_on = settings.sound_on, &music_on = settings.music_on, &english_flag = settings.english_flag;
    int &sound_volume = settings.sound_volume, &music_volume = settings.music_volume;
    int& total_score = settings.total_score;
    float& total_game_time = settings.total_game_time;
    int& total_enemies_killed = settings.total_enemies_killed;
    int& current_level = settings.current_level;
    std::vector<std::string> log;
    std::vector<Opened_Screen> opened;
    std::vector<std::string> screen_log;  // what the opened screens record

private:
    static Opened_Screen Screen(const std::string& name, const std::string& tag, int number, float a,
                                float b) {
        Opened_Screen screen;
        screen.screen = name;
        screen.tag = tag;
        screen.number = number;
        screen.a = a;
        screen.b = b;
        return screen;
    }
    std::unique_ptr<Window> Record(const Opened_Screen& screen) {
        opened.push_back(screen);
        return std::make_unique<Probe_Element>(&screen_log, screen.screen, 1, screen.tag);
    }
};
