#include "core/screen_hooks.h"

#include "core/game.h"
#include "core/window.h"

namespace {

enum Hook_Bit : unsigned {
    k_Hook_Logo = 1u << 0,
    k_Hook_InGame_Menu = 1u << 1,
    k_Hook_Level_Complete = 1u << 2,
    k_Hook_Level_Fail = 1u << 3,
    k_Hook_Fader = 1u << 4,
    k_Hook_Static_Background = 1u << 5,
    k_Hook_Popup_Message = 1u << 6,
};

// True when the hook can be called; otherwise the first miss is logged.
template <class Hook>
bool Ready(const Hook& hook, Hook_Bit bit, const char* screen, Engine* engine) {
    if (hook) {
        return true;
    }
    Screen_Hooks& table = Screen_Table();
    if ((table.reported_missing & bit) == 0) {
        table.reported_missing |= bit;
        if (engine != nullptr) {
            engine->System_Log("no %s screen is built in; it does not open", screen);
        }
    }
    return false;
}

Window* Add(Game* game, std::unique_ptr<Window> element) {
    if (game == nullptr) {
        return nullptr;
    }
    return game->AddElement(std::move(element));
}

}  // namespace

Screen_Hooks& Screen_Table() {
    static Screen_Hooks table;
    return table;
}

Window* Open_Logo(Game* game, Engine* engine, float appear_delay, float close_delay, const std::string& tag) {
    const auto& hook = Screen_Table().logo;
    if (!Ready(hook, k_Hook_Logo, "Logo", engine)) {
        return nullptr;
    }
    return Add(game, hook(appear_delay, close_delay, tag, game, engine));
}

Window* Open_InGame_Menu(Game* game, Engine* engine, const std::string& tag, float appear_delay,
                         float close_delay) {
    const auto& hook = Screen_Table().in_game_menu;
    if (!Ready(hook, k_Hook_InGame_Menu, "InGame_Menu", engine)) {
        return nullptr;
    }
    return Add(game, hook(tag, appear_delay, close_delay, game, engine));
}

Window* Open_Level_Complete(Game* game, Engine* engine, const std::string& tag, int level_number,
                            float appear_delay, float close_delay) {
    const auto& hook = Screen_Table().level_complete;
    if (!Ready(hook, k_Hook_Level_Complete, "Level_Complete", engine)) {
        return nullptr;
    }
    return Add(game, hook(tag, level_number, appear_delay, close_delay, game, engine));
}

Window* Open_Level_Fail(Game* game, Engine* engine, int level_id, const std::string& tag, float appear_delay,
                        float close_delay) {
    const auto& hook = Screen_Table().level_fail;
    if (!Ready(hook, k_Hook_Level_Fail, "Level_Fail", engine)) {
        return nullptr;
    }
    return Add(game, hook(level_id, tag, appear_delay, close_delay, game, engine));
}

Window* Open_Fader(Game* game, Engine* engine, float fade_in_rate, float fade_out_rate,
                   const std::string& tag) {
    const auto& hook = Screen_Table().fader;
    if (!Ready(hook, k_Hook_Fader, "Fader", engine)) {
        return nullptr;
    }
    return Add(game, hook(fade_in_rate, fade_out_rate, tag, game, engine));
}

Window* Open_Static_Background(Game* game, Engine* engine, int index, float appear_delay, float close_delay,
                               const std::string& tag) {
    const auto& hook = Screen_Table().static_background;
    if (!Ready(hook, k_Hook_Static_Background, "Static_Background", engine)) {
        return nullptr;
    }
    return Add(game, hook(index, appear_delay, close_delay, tag, game, engine));
}

Window* Open_Popup_Message(Game* game, Engine* engine, float x, float y, const std::string& text,
                           const std::string& font_name, float seconds, int red, int green, int blue,
                           float appear_delay, float close_delay, const std::string& tag) {
    const auto& hook = Screen_Table().popup_message;
    if (!Ready(hook, k_Hook_Popup_Message, "Popup_Message", engine)) {
        return nullptr;
    }
    return Add(game, hook(x, y, text, font_name, seconds, red, green, blue, appear_delay, close_delay, tag,
                          game, engine));
}
