/*
 * Fills the table behind Screen_Table() with factory lambdas, so a caller that knows only the
 * hooks can open a screen without its class. Nothing is built here: a lambda runs when its hook is
 * called, and a new screen goes to the caller as a unique_ptr. The hook for the level-complete
 * pictures differs: it builds no screen and passes on the result of the preparation.
 */
#include "interface/register_kinds.h"

#include <memory>

#include "core/screen_hooks.h"
#include "interface/fader.h"
#include "interface/ingame_menu.h"
#include "interface/level_complete.h"
#include "interface/level_fail.h"
#include "interface/logo.h"
#include "interface/popup_message.h"
#include "interface/static_background.h"

void RegisterInterfaceKinds() {
    // Has to be a reference: a copy would be filled and then dropped, leaving the shared table as
    // it was.
    Screen_Hooks& hooks = Screen_Table();
    hooks.logo = [](float appear_delay, float close_delay, const std::string& tag, Game* game,
                    Engine* engine) {
        return std::make_unique<Logo>(appear_delay, close_delay, tag, game, engine);
    };
    // Fader takes no engine, so the hook's last parameter is accepted and left unnamed.
    hooks.fader = [](float fade_in_rate, float fade_out_rate, const std::string& tag, Game* game, Engine*) {
        return std::make_unique<Fader>(fade_in_rate, fade_out_rate, tag, game);
    };
    hooks.in_game_menu = [](const std::string& tag, float appear_delay, float close_delay, Game* game,
                            Engine* engine) {
        return std::make_unique<InGame_Menu>(tag, appear_delay, close_delay, game, engine);
    };
    hooks.static_background = [](int index, float appear_delay, float close_delay, const std::string& tag,
                                 Game* game, Engine* engine) {
        return std::make_unique<Static_Background>(index, appear_delay, close_delay, tag, game, engine);
    };
    hooks.popup_message = [](float x, float y, const std::string& text, const std::string& font_name,
                             float seconds, int red, int green, int blue, float appear_delay,
                             float close_delay, const std::string& tag, Game* game, Engine*) {
        return std::make_unique<Popup_Message>(x, y, text, font_name, seconds, red, green, blue, appear_delay,
                                               close_delay, tag, game);
    };
    hooks.level_complete = [](const std::string& tag, int level_number, float appear_delay, float close_delay,
                              Game* game, Engine* engine) {
        return std::make_unique<Level_Complete>(tag, level_number, appear_delay, close_delay, game, engine);
    };
    hooks.level_complete_pictures = [](Game*, Engine* engine) {
        return Prepare_Level_Complete_Pictures_Ahead(engine);
    };
    // The level number comes before the tag here, the reverse of level_complete. Both delays are
    // floats, so swapping them would still compile.
    hooks.level_fail = [](int level_id, const std::string& tag, float appear_delay, float close_delay,
                          Game* game, Engine* engine) {
        return std::make_unique<Level_Fail>(level_id, tag, appear_delay, close_delay, game, engine);
    };
}
