#pragma once
// The hand-over between the core and the screens of the interface library. The core opens the
// logo, the pause menu, popups, the fader, backgrounds and the result screens through this one
// table; the interface library fills it at start-up and tests fill what they check. A hook that
// nobody filled opens nothing, and that is logged once per hook.

#include <functional>
#include <memory>
#include <string>

class Engine;
class Game;
class Window;

struct Screen_Hooks {
    std::function<std::unique_ptr<Window>(float appear_delay, float close_delay, const std::string& tag,
                                          Game* game, Engine* engine)>
        logo;
    std::function<std::unique_ptr<Window>(const std::string& tag, float appear_delay, float close_delay,
                                          Game* game, Engine* engine)>
        in_game_menu;
    // level_number: the next level to play, or 1000 after the survival level.
    std::function<std::unique_ptr<Window>(const std::string& tag, int level_number, float appear_delay,
                                          float close_delay, Game* game, Engine* engine)>
        level_complete;
    std::function<std::unique_ptr<Window>(int level_id, const std::string& tag, float appear_delay,
                                          float close_delay, Game* game, Engine* engine)>
        level_fail;
    // Rates in alpha per second.
    std::function<std::unique_ptr<Window>(float fade_in_rate, float fade_out_rate, const std::string& tag,
                                          Game* game, Engine* engine)>
        fader;
    // index: 0 main menu, 100 briefing, 1 to 25 the level pictures.
    std::function<std::unique_ptr<Window>(int index, float appear_delay, float close_delay,
                                          const std::string& tag, Game* game, Engine* engine)>
        static_background;
    // font_name names one of the Game_Fonts.
    std::function<std::unique_ptr<Window>(float x, float y, const std::string& text,
                                          const std::string& font_name, float seconds, int red, int green,
                                          int blue, float appear_delay, float close_delay,
                                          const std::string& tag, Game* game, Engine* engine)>
        popup_message;

    // The pictures the level complete screen opens with, decoded ahead while a won level counts
    // down to it; whoever holds the result keeps them.
    std::function<std::shared_ptr<void>(Game* game, Engine* engine)> level_complete_pictures;

    // Hooks already reported as missing, one bit each.
    unsigned reported_missing = 0;
};

// The program's one table. Assigning Screen_Hooks{} empties it again.
Screen_Hooks& Screen_Table();

// Each opener builds the screen through its hook and appends it to the Game's element list.
// They return the new element, or null when the hook is empty or built nothing.
Window* Open_Logo(Game* game, Engine* engine, float appear_delay, float close_delay, const std::string& tag);
Window* Open_InGame_Menu(Game* game, Engine* engine, const std::string& tag, float appear_delay,
                         float close_delay);
Window* Open_Level_Complete(Game* game, Engine* engine, const std::string& tag, int level_number,
                            float appear_delay, float close_delay);
Window* Open_Level_Fail(Game* game, Engine* engine, int level_id, const std::string& tag, float appear_delay,
                        float close_delay);
Window* Open_Fader(Game* game, Engine* engine, float fade_in_rate, float fade_out_rate,
                   const std::string& tag);
Window* Open_Static_Background(Game* game, Engine* engine, int index, float appear_delay, float close_delay,
                               const std::string& tag);
// The level complete screen's pictures, asked for ahead (null when no hook is filled: the screen then
// decodes them as it opens, which is all a missing hook costs).
std::shared_ptr<void> Prepare_Level_Complete_Pictures(Game* game, Engine* engine);
Window* Open_Popup_Message(Game* game, Engine* engine, float x, float y, const std::string& text,
                           const std::string& font_name, float seconds, int red, int green, int blue,
                           float appear_delay, float close_delay, const std::string& tag);
