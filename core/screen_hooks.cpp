/*
 * Opens the game's screens without knowing their classes. Each Open_ function passes its hook's
 * member pointer, a bit and a name to the Open template, which calls the hook and gives the
 * finished element to the Game. All of them share the one Screen_Table, which also remembers the
 * misses already reported. The level complete pictures take a shorter path that neither logs nor
 * adds an element.
 */
#include "core/screen_hooks.h"

#include "core/game.h"
#include "core/window.h"

namespace {

// Masks for reported_missing. Each hook that goes through Open needs a bit of its own, or one
// screen's miss would silence another's: after Logo and Fader are missed the field holds 1 + 16 =
// 17. The pictures hook has no bit, as its absence is not logged.
enum Hook_Bit : unsigned {
    k_Hook_Logo = 1u << 0,
    k_Hook_InGame_Menu = 1u << 1,
    k_Hook_Level_Complete = 1u << 2,
    k_Hook_Level_Fail = 1u << 3,
    k_Hook_Fader = 1u << 4,
    k_Hook_Static_Background = 1u << 5,
    k_Hook_Popup_Message = 1u << 6,
};

// Every opener: builds the screen through its hook and appends it to the Game's element list. A hook
// that nobody filled opens nothing, and only its first miss is logged, so a missing screen cannot
// flood the log frame after frame.
template <class Hook, class... Args>
Window* Open(Hook Screen_Hooks::*member, Hook_Bit bit, const char* screen, Game* game, Engine* engine,
             Args&&... args) {
    Screen_Hooks& table = Screen_Table();
    const Hook& hook = table.*member;
    if (!hook) {
        if ((table.reported_missing & bit) == 0) {
            // Marked even without an engine to log through, so that miss is not reported later
            // either. Assigning a fresh Screen_Hooks to the table clears the marks along with the
            // hooks.
            table.reported_missing |= bit;
            if (engine != nullptr) {
                engine->System_Log("no %s screen is built in; it does not open", screen);
            }
        }
        return nullptr;
    }
    // The hook runs before the game is tested: with a null game the screen is still built, then
    // destroyed on return.
    std::unique_ptr<Window> element = hook(std::forward<Args>(args)...);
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
    // Game and engine are passed twice: first for Open's own use, the list and the log, then at
    // the end as the hook's arguments. The arguments after the first pair must follow the order of
    // the hook's signature; numbers convert silently, so two swapped ones would still compile.
    return Open(&Screen_Hooks::logo, k_Hook_Logo, "Logo", game, engine, appear_delay, close_delay, tag, game,
                engine);
}

Window* Open_InGame_Menu(Game* game, Engine* engine, const std::string& tag, float appear_delay,
                         float close_delay) {
    return Open(&Screen_Hooks::in_game_menu, k_Hook_InGame_Menu, "InGame_Menu", game, engine, tag,
                appear_delay, close_delay, game, engine);
}

Window* Open_Level_Complete(Game* game, Engine* engine, const std::string& tag, int level_number,
                            float appear_delay, float close_delay) {
    return Open(&Screen_Hooks::level_complete, k_Hook_Level_Complete, "Level_Complete", game, engine, tag,
                level_number, appear_delay, close_delay, game, engine);
}

Window* Open_Level_Fail(Game* game, Engine* engine, int level_id, const std::string& tag, float appear_delay,
                        float close_delay) {
    // The level id comes before the tag here, while the level complete hook takes its tag first.
    return Open(&Screen_Hooks::level_fail, k_Hook_Level_Fail, "Level_Fail", game, engine, level_id, tag,
                appear_delay, close_delay, game, engine);
}

Window* Open_Fader(Game* game, Engine* engine, float fade_in_rate, float fade_out_rate,
                   const std::string& tag) {
    return Open(&Screen_Hooks::fader, k_Hook_Fader, "Fader", game, engine, fade_in_rate, fade_out_rate, tag,
                game, engine);
}

Window* Open_Static_Background(Game* game, Engine* engine, int index, float appear_delay, float close_delay,
                               const std::string& tag) {
    return Open(&Screen_Hooks::static_background, k_Hook_Static_Background, "Static_Background", game, engine,
                index, appear_delay, close_delay, tag, game, engine);
}

// A shared_ptr to void still destroys the pictures as their real type, so the caller can hold them
// without knowing what they are.
std::shared_ptr<void> Prepare_Level_Complete_Pictures(Game* game, Engine* engine) {
    const Screen_Hooks& hooks = Screen_Table();
    return hooks.level_complete_pictures ? hooks.level_complete_pictures(game, engine) : nullptr;
}

Window* Open_Popup_Message(Game* game, Engine* engine, float x, float y, const std::string& text,
                           const std::string& font_name, float seconds, int red, int green, int blue,
                           float appear_delay, float close_delay, const std::string& tag) {
    // The time on show stands before the colour, apart from the two delays, though all three are
    // floats.
    return Open(&Screen_Hooks::popup_message, k_Hook_Popup_Message, "Popup_Message", game, engine, x, y, text,
                font_name, seconds, red, green, blue, appear_delay, close_delay, tag, game, engine);
}
