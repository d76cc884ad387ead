/*
 * Shows a staggered column of text over a background and goes back to the main menu when its
 * button is pressed. Open creates the elements under one shared tag, which lets Act take them down
 * with a single close by that tag. Act works through the reference to the button that Open stored
 * and does nothing until the button reports a press.
 */
#include "interface/credits.h"

#include <utility>

#include "core/game.h"
#include "core/tags.h"
#include "interface/main_menu.h"
#include "interface/static_background.h"
#include "interface/text_label.h"

namespace {

constexpr float k_Background_Close_Delay = 0.8f;

// A line's y is half the screen height plus its offset: at a height of 768 the first stands at 384
// - 350 = 34 and the last at 384 + 250 = 634. The delays rise by 0.1 s a line, from 1.0 to 2.4, so
// the column fills from top to bottom.
struct Credit_Line {
    int offset;  // from the screen's middle
    const char* text;
    const char* font;
    bool heading;  // light cyan, else white
    float appear_delay;
};
constexpr Credit_Line k_Lines[] = {
    {-350, "Quillfen teAm", "font_big", false, 1.0f},  {-300, "ProgrAmming", "font_small", true, 1.1f},
    {-270, "GrAphics", "font_small", true, 1.2f},      {-240, "Music", "font_small", true, 1.3f},
    {-210, "Sound effects", "font_small", true, 1.4f}, {-170, "Ondrick", "font_normal", false, 1.5f},
    {-100, "GAme design", "font_small", true, 1.6f},   {-70, "Scripting", "font_small", true, 1.7f},
    {-40, "GAme bAlAnce", "font_small", true, 1.8f},   {0, "Tarvelle", "font_normal", false, 1.9f},
    {70, "Resources", "font_big", false, 2.0f},        {120, "Font", "font_small", true, 2.1f},
    {160, "Vesmoor", "font_normal", false, 2.2f},      {210, "Icons", "font_small", true, 2.3f},
    {250, "Pallit", "font_normal", false, 2.4f},
};

}  // namespace

Credits::Credits(std::string tag_in, float appear_delay, float close_delay, Game*, Engine*)
    : Screen_Controller(std::move(tag_in), appear_delay, close_delay) {}

void Credits::Open(const Frame& frame) {
    Game* game = frame.game;
    game->AddElement(std::make_unique<Static_Background>(
        k_Briefing_Background, 0.0f, k_Background_Close_Delay, k_Tag_Credits, game, frame.engine));
    if (game->settings.english_flag) {
        const float x = static_cast<float>(game->screen_width / 2);
        const int middle = game->screen_height / 2;
        for (const Credit_Line& line : k_Lines) {
            const int red = line.heading ? 155 : 255;
            game->AddElement(std::make_unique<Text_Label>(x, static_cast<float>(middle + line.offset),
                                                          line.text, line.font, red, 255, 255,
                                                          line.appear_delay, 0.0f, k_Tag_Credits, game));
        }
        // At 2.0 s the button comes in before the last four lines, so the player need not wait for
        // the whole column.
        back = static_cast<Menu_Item*>(game->AddElement(std::make_unique<Menu_Item>(
            static_cast<float>(game->screen_width) - 40.0f, static_cast<float>(game->screen_height - 60),
            "BAck", 2.0f, 0.0f, k_Tag_Credits, game)));
    }
}

void Credits::Act(const Frame& frame) {
    Menu_Item* item = back.Get();
    if (item == nullptr || !item->IsPressed()) {
        return;
    }
    Game* game = frame.game;
    game->CloseByTag(k_Tag_Refusal_Message);
    // This tag covers the background, the lines and the button; an element added to this screen
    // needs it too, or it would stay behind under the main menu.
    game->CloseByTag(k_Tag_Credits);
    game->AddElement(
        std::make_unique<Main_Menu>(k_Tag_Main_Menu, k_Hand_Over_Appear_Delay, 0.0f, game, frame.engine));
    Play_Menu_Click(frame.engine, game);
    item->clicked = false;
}
