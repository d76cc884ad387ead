#pragma once
// The first two screens: the maker's logo, which fades in slowly with its sound, stays two
// seconds and fades out, and then the main menu or, while texts are off, the language choice.

#include <array>
#include <string>

#include "core/window.h"
#include "interface/pictures_ahead.h"
#include "interface/screen_controller.h"
#include "interface/window_button.h"

constexpr const char* k_Logo_Script = "TResources/Resource_Scripts/logo.txt";

class Logo : public Window {
public:
    // The Game adds one at start with 0, 0 and "<Logo>".
    Logo(float appear_delay, float close_delay, std::string tag, Game* game, Engine* engine);

    void Render(const Frame& frame) override;
    bool Update(const Frame& frame) override;
    void Close(Game* game) override;

    float display_time = 2.0f;

private:
    // The logo has gone: the menu (with the music player) or the language choice, and the cursor.
    void OpenNext(const Frame& frame);

    // The menu that follows at once opens with its picture decoded during the logo's seconds.
    Pictures_Ahead menu_ahead_;
};

class Language_Selection : public Screen_Controller {
public:
    // The logo passes "<Language_Selection>", 0, 0.
    Language_Selection(std::string tag, float appear_delay, float close_delay, Game* game, Engine* engine);

    // English, German, French, Spanish.
    std::array<Object_Ref<Window_Button>, 4> buttons;

private:
    void Open(const Frame& frame) override;
    void Act(const Frame& frame) override;
    void Choose(int language, const Frame& frame);
};

// The one music player of the game, kept by the Game; the first screen to open the menu makes it.
void Open_Music_Player(Game* game, Engine* engine);
